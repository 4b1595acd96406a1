#include "Platform/X11/X11Session.h"

#include "Platform/X11/Processes.h"
#include "Platform/X11/WindowSerials.h"
#include "Platform/X11/XcbReply.h"

#include <QFileInfo>

#include <xcb/xcbext.h> // xcb_poll_for_reply

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <poll.h>

namespace tamso::x11 {

namespace {

constexpr double desktopEntryLifetime = 30.0;
constexpr std::chrono::milliseconds serverTimeDeadline{200};

} // namespace

double monotonicSeconds()
{
    // The coarse clock (a few milliseconds fine) is read without asking the kernel, and every
    // read of the snapshot asks it; the lifetimes it measures are a tenth of a second and more.
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0)
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Session::Session(const QByteArray& displayName, double snapshotLifetime, QStringList dataDirectories,
                 DefaultsStore* settings)
    : m_displayName(displayName)
    , m_snapshotLifetime(snapshotLifetime)
    , m_dataDirectories(dataDirectories.isEmpty() ? defaultDataDirectories() : std::move(dataDirectories))
    , m_serials(std::make_unique<WindowSerials>(settings))
{
    int screenNumber = 0;
    m_connection = xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    if (m_displayName.isEmpty())
        m_displayName = qgetenv("DISPLAY");

    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    const xcb_screen_t* screen = screens.data;
    m_root = screen->root;
    m_resourceMask = setup->resource_id_mask;
    m_screenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    m_lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        m_pixmapFormats.insert(it.data->depth, {it.data->bits_per_pixel, it.data->scanline_pad});
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* v = visuals.data;
            m_visuals.insert(v->visual_id, VisualInfo{depths.data->depth, v->red_mask, v->green_mask, v->blue_mask});
        }
    }
    m_events = xcb_connect(m_displayName.constData(), nullptr);
    if (xcb_connection_has_error(m_events))
        return;
    initialise();
    if (m_ewmhReady) {
        // Known before the first update, so that update confirms it in its own batch.
        const auto check = requestProperty(m_events, m_root, m_ewmh._NET_SUPPORTING_WM_CHECK, 1);
        m_checkNamed = firstWord(takeProperty(m_events, check), XCB_ATOM_WINDOW).value_or(XCB_NONE);
    }
    m_roundTrips.store(0);
    m_usable = m_ewmhReady;
}

Session::~Session()
{
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_events)
        xcb_disconnect(m_events);
}

bool Session::isConnected() const
{
    return m_usable && !xcb_connection_has_error(m_connection) && !xcb_connection_has_error(m_events);
}

X11Counters Session::counters() const
{
    return X11Counters{m_roundTrips.load(), m_imageBytes.load(), m_eventsTaken.load(), m_mostEventsQueued.load()};
}

std::shared_ptr<const ClientSnapshot> Session::snapshot()
{
    if (!isConnected())
        return nullptr;
    if (auto young = youngSnapshot())
        return young;
    std::lock_guard build(m_buildMutex);
    if (auto young = youngSnapshot())
        return young; // another thread brought it up to date while we waited
    std::shared_ptr<const ClientSnapshot> fresh = updateSnapshot();
    std::lock_guard lock(m_cacheMutex);
    m_snapshot = fresh;
    m_goneSinceSnapshot.clear();
    m_snapshotAt = monotonicSeconds();
    return fresh;
}

std::shared_ptr<const ClientSnapshot> Session::youngSnapshot()
{
    std::lock_guard lock(m_cacheMutex);
    if (m_snapshot && monotonicSeconds() - m_snapshotAt < m_snapshotLifetime)
        return m_snapshot;
    return nullptr;
}

std::shared_ptr<const ClientSnapshot> Session::lastSnapshot()
{
    std::lock_guard lock(m_cacheMutex);
    return m_snapshot;
}

bool Session::stillNames(const ClientSnapshot& held, quint32 number)
{
    {
        // Not waited for: an update under way folds the events itself.
        std::unique_lock build(m_buildMutex, std::try_to_lock);
        if (build.owns_lock())
            takeEvents();
    }
    const ClientWindow* window = held.find(number);
    std::lock_guard lock(m_cacheMutex);
    if (!window || m_goneSinceSnapshot.contains(number))
        return false;
    if (m_snapshot.get() == &held)
        return true;
    const ClientWindow* now = m_snapshot ? m_snapshot->find(number) : nullptr;
    return now && now->id == window->id;
}

std::optional<ClientWindow> Session::window(quint32 number, bool fresh)
{
    if (!fresh) {
        if (const auto young = youngSnapshot()) {
            if (const ClientWindow* found = young->find(number))
                return *found;
            return std::nullopt;
        }
    }
    const auto last = lastSnapshot();
    const ClientWindow* known = last ? last->find(number) : nullptr;
    if (!known)
        return std::nullopt;
    // The id may have passed to another window since: the window must still carry the number,
    // and must not have gone since (a window made at its id may carry its mark).
    auto current = fetchWindow(known->id);
    if (!current || current->mark != number || !stillNames(*last, number))
        return std::nullopt;
    current->number = number;
    return current;
}

bool Session::windowManagerSupports(xcb_atom_t atom)
{
    if (!isConnected())
        return false;
    if (m_windowManagerGone)
        return false; // what the one that ended advertised is nobody's to honour
    if (const auto young = youngSnapshot()) {
        if (atom == m_ewmh._NET_ACTIVE_WINDOW)
            return young->supportsActiveWindow;
        if (atom == m_ewmh._NET_RESTACK_WINDOW)
            return young->supportsRestack;
    }
    const auto cookie = requestProperty(m_connection, m_root, m_ewmh._NET_SUPPORTED, maxSupportedWords);
    noteRoundTrip();
    const auto supported = words(takeProperty(m_connection, cookie), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

void Session::invalidateSnapshot()
{
    std::lock_guard lock(m_cacheMutex);
    m_snapshotAt = -1e300;
}

void Session::forgetWindows()
{
    std::lock_guard build(m_buildMutex);
    m_rootDirty = true;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        m_dirty.insert(it.key());
    invalidateSnapshot();
}

std::shared_ptr<const DesktopEntryIndex> Session::desktopEntries()
{
    {
        std::lock_guard lock(m_cacheMutex);
        if (m_entries && monotonicSeconds() - m_entriesTakenAt < desktopEntryLifetime)
            return m_entries;
    }
    auto index = std::make_shared<const DesktopEntryIndex>(m_dataDirectories);
    std::lock_guard lock(m_cacheMutex);
    m_entries = index;
    m_entriesTakenAt = monotonicSeconds();
    return index;
}

AppIdentity Session::identityFor(const std::optional<QString>& gtkApplicationId,
                                 const std::optional<QString>& kdeDesktopFile,
                                 const std::optional<WindowClassHint>& windowClass)
{
    const auto index = desktopEntries();
    const DesktopEntry* entry = nullptr;
    if (gtkApplicationId)
        entry = index->byId(*gtkApplicationId);
    if (!entry && kdeDesktopFile) {
        // Only the file's name is used, as a key of the index; the value never becomes a path.
        QString id = QFileInfo(*kdeDesktopFile).fileName();
        if (id.endsWith(QLatin1String(".desktop")))
            id.chop(8);
        entry = index->byId(id);
    }
    if (!entry && windowClass)
        entry = index->byWindowClass(windowClass->instanceName, windowClass->className);

    AppIdentity identity;
    QString className;
    if (windowClass)
        className = !windowClass->className.isEmpty() ? windowClass->className : windowClass->instanceName;
    if (entry) {
        identity.appId = entry->id;
        identity.iconName = entry->icon;
        if (!entry->name.isEmpty())
            identity.name = entry->name;
    } else if (!className.isEmpty()) {
        identity.appId = className;
    }
    if (!identity.name && !className.isEmpty())
        identity.name = className;
    return identity;
}

bool Session::processAlive(const ClientSnapshot& snapshot, qint32 pid)
{
    {
        std::lock_guard lock(snapshot.identityMutex);
        const auto known = snapshot.alive.constFind(pid);
        if (known != snapshot.alive.constEnd())
            return known.value();
    }
    const bool exists = processExists(pid);
    std::lock_guard lock(snapshot.identityMutex);
    snapshot.alive.insert(pid, exists);
    return exists;
}

AppIdentity Session::identityOf(const ClientSnapshot& snapshot, qint32 pid)
{
    {
        std::lock_guard lock(snapshot.identityMutex);
        const auto known = snapshot.identities.constFind(pid);
        if (known != snapshot.identities.constEnd())
            return known.value();
    }
    // The oldest window with a class speaks for the application, so the answer stays put
    // while its windows change order.
    const ClientWindow* chosen = nullptr;
    for (const ClientWindow* window : snapshot.windowsOf(pid)) {
        const bool better = !chosen || (window->windowClass && !chosen->windowClass)
            || (bool(window->windowClass) == bool(chosen->windowClass) && window->id < chosen->id);
        if (better)
            chosen = window;
    }
    AppIdentity identity;
    if (chosen)
        identity = identityFor(chosen->gtkApplicationId, chosen->kdeDesktopFile, chosen->windowClass);
    if (!identity.name)
        identity.name = processCommandName(pid);
    std::lock_guard lock(snapshot.identityMutex);
    snapshot.identities.insert(pid, identity);
    return identity;
}

void Session::discardEvents()
{
    // Errors of requests sent without a reply end up as events; nobody else reads them.
    std::unique_lock lock(m_eventMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection))
        std::free(event);
}

xcb_timestamp_t Session::serverTime()
{
    if (!isConnected() || m_timeWindow == XCB_NONE || m_timeAtom == XCB_NONE)
        return XCB_CURRENT_TIME;
    xcb_connection_t* c = m_connection;
    std::lock_guard lock(m_eventMutex);
    const auto cookie =
        xcb_change_property_checked(c, XCB_PROP_MODE_APPEND, m_timeWindow, m_timeAtom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    noteRoundTrip();
    // The main thread waits here, so the wait is bounded: a server that does not answer in
    // time costs the timestamp, never the application.
    const auto deadline = std::chrono::steady_clock::now() + serverTimeDeadline;
    std::optional<xcb_timestamp_t> time;
    bool failed = false;
    while (!time && !failed) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Our change is the request the notification carries the sequence number of.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == m_timeWindow
                && notify->atom == m_timeAtom && event->sequence == uint16_t(cookie.sequence))
                time = notify->time;
            std::free(event);
        }
        if (time)
            break;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, cookie.sequence, &reply, &error) && error)
            failed = true; // the window or the atom is not there
        std::free(reply);
        std::free(error);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (failed || xcb_connection_has_error(c) || left.count() <= 0)
            break;
        // Short slices: another thread waiting for a reply may read our event off the socket.
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::min<std::chrono::milliseconds::rep>(left.count(), 10)));
    }
    if (!failed)
        xcb_discard_reply(c, cookie.sequence);
    return time.value_or(XCB_CURRENT_TIME);
}

void Session::requestActivation(xcb_window_t window, xcb_window_t currentActive)
{
    const xcb_timestamp_t time = serverTime();
    invalidateSnapshot();
    sendRootMessage(window, m_ewmh._NET_ACTIVE_WINDOW, {pagerSource, time, currentActive, 0, 0});
}

void Session::sendRootMessage(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5>& data)
{
    if (!isConnected())
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

} // namespace tamso::x11
