#include "Platform/X11/X11Session.h"

#include "Platform/X11/WindowSerials.h"
#include "Platform/X11/XcbReply.h"

#include <QFile>
#include <QFileInfo>

#include <xcb/composite.h>
#include <xcb/res.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace tamso::x11 {

namespace {

constexpr quint32 maxClientListWords = 65536;
constexpr std::size_t maxClientWindows = 4096;
// Window managers put a frame or two between a client and the root; deeper is not followed.
constexpr int maxAncestorDepth = 8;
constexpr quint32 maxAtomListWords = 64;
constexpr quint32 maxSupportedWords = 4096;
constexpr double desktopEntryLifetime = 30.0;
constexpr int maxFrameExtent = 1000;
constexpr std::chrono::milliseconds serverTimeDeadline{200};

xcb_get_property_cookie_t requestProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom, quint32 words)
{
    return xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
}

xcb_get_property_cookie_t requestText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom, int bytes)
{
    return requestProperty(c, window, atom, quint32((bytes + 3) / 4));
}

std::optional<quint32> firstWord(const PropertyReply& reply, xcb_atom_t type)
{
    const auto values = words(reply, type);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

// Host names compare without case, and a qualified name matches its short form.
bool sameHost(QByteArray machine, QByteArray host)
{
    machine = machine.toLower();
    host = host.toLower();
    if (machine == host || machine == "localhost")
        return true;
    const auto shortName = [](const QByteArray& name) {
        return name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    };
    return !host.isEmpty() && shortName(machine) == shortName(host);
}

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

namespace {

// From /proc alone: also answers for a thread, and where process descriptors are missing.
bool procStatExists(qint32 pid)
{
    if (pid <= 0)
        return false;
    // Plain system calls: discovery asks this once for every window it lists.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        if (::access("/proc/self", F_OK) == 0)
            return false;
        return ::kill(pid, 0) == 0 || errno == EPERM; // no /proc: ask the kernel directly
    }
    char buffer[1024];
    const ssize_t length = ::read(file, buffer, sizeof buffer);
    ::close(file);
    if (length <= 0)
        return false;
    // The command name in parentheses may itself hold ')': the state follows the last one.
    const std::string_view line(buffer, std::size_t(length));
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

bool procStatusLeader(qint32 pid)
{
    if (pid <= 0)
        return false;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false; // gone, or no /proc to tell: then nothing may be signalled on its word
    char buffer[4096];
    const ssize_t length = ::read(file, buffer, sizeof buffer - 1);
    ::close(file);
    if (length <= 0)
        return false;
    buffer[length] = 0;
    const char* tgid = std::strstr(buffer, "\nTgid:");
    if (!tgid)
        return false;
    char* end = nullptr;
    const long leader = std::strtol(tgid + 6, &end, 10);
    return end != tgid + 6 && leader == long(pid);
}

} // namespace

ProcessState processState(qint32 pid)
{
    if (pid <= 0)
        return {};
    // A process descriptor exists only for a whole process (a thread's number gives ENOENT), and
    // polls readable once the process has ended: two cheap calls where /proc costs a formatted
    // page per question, asked for every listed process.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        const bool exited = ::poll(&ended, 1, 0) > 0;
        ::close(descriptor);
        return {!exited, true};
    }
    if (errno == ESRCH)
        return {};
    if (errno == ENOENT)
        return {procStatExists(pid), false};
    return {procStatExists(pid), procStatusLeader(pid)}; // no process descriptors here
}

bool processExists(qint32 pid)
{
    return processState(pid).alive;
}

bool isProcessLeader(qint32 pid)
{
    return processState(pid).leader;
}

bool isCreditableProcess(qint32 pid)
{
    return pid > 1 && isProcessLeader(pid);
}

bool isOtherProcess(qint32 pid)
{
    return pid != qint32(::getpid()) && isCreditableProcess(pid);
}

std::optional<QString> processCommandName(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray name = comm.read(64).trimmed();
    return decodeText(TextEncoding::utf8, name.constData(), std::size_t(name.size()));
}

void ClientSnapshot::index()
{
    byNumber.clear();
    byProcess.clear();
    byNumber.reserve(qsizetype(windows.size()));
    for (qsizetype i = 0; i < qsizetype(windows.size()); ++i) {
        byNumber.insert(windows[std::size_t(i)].number, i);
        if (const auto pid = windows[std::size_t(i)].pid)
            byProcess[*pid].append(i);
    }
}

const ClientWindow* ClientSnapshot::find(quint32 number) const
{
    const auto it = byNumber.constFind(number);
    return it == byNumber.constEnd() ? nullptr : &windows[std::size_t(it.value())];
}

std::vector<const ClientWindow*> ClientSnapshot::windowsOf(qint32 pid) const
{
    std::vector<const ClientWindow*> found;
    const auto it = byProcess.constFind(pid);
    if (it == byProcess.constEnd())
        return found;
    found.reserve(std::size_t(it->size()));
    for (qsizetype i : *it)
        found.push_back(&windows[std::size_t(i)]);
    return found;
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
    m_roundTrips.store(0);
    m_usable = m_ewmhReady;
}

void Session::initialise()
{
    xcb_connection_t* c = m_connection;
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_render_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(c, &m_ewmh);
    const char* names[] = {"_NET_WM_WINDOW_OPACITY", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE", "COMPOUND_TEXT",
                           "_TAMSO_TIMESTAMP",       "WM_CHANGE_STATE",     "_TAMSO_WINDOW_SERIAL",     "WM_STATE"};
    xcb_intern_atom_cookie_t atomCookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        atomCookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);

    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, ewmhCookies, nullptr);
    xcb_atom_t* targets[] = {&m_opacityAtom, &m_gtkApplicationIdAtom, &m_kdeDesktopFileAtom, &m_compoundTextAtom,
                             &m_timeAtom,    &m_changeStateAtom,      &m_markAtom,           &m_wmStateAtom};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (auto reply = takeReply(xcb_intern_atom_reply(c, atomCookies[i], nullptr)))
            *targets[i] = reply->atom;
    }

    const auto* composite = xcb_get_extension_data(c, &xcb_composite_id);
    const auto* render = xcb_get_extension_data(c, &xcb_render_id);
    const auto* res = xcb_get_extension_data(c, &xcb_res_id);
    std::optional<xcb_composite_query_version_cookie_t> compositeVersion;
    std::optional<xcb_render_query_version_cookie_t> renderVersion;
    std::optional<xcb_render_query_pict_formats_cookie_t> renderFormats;
    std::optional<xcb_res_query_version_cookie_t> resVersion;
    if (composite && composite->present)
        compositeVersion = xcb_composite_query_version(c, 0, 4);
    if (render && render->present) {
        renderVersion = xcb_render_query_version(c, 0, 11);
        renderFormats = xcb_render_query_pict_formats(c);
    }
    if (res && res->present)
        resVersion = xcb_res_query_version(c, 1, 2);

    if (compositeVersion) {
        auto reply = takeReply(xcb_composite_query_version_reply(c, *compositeVersion, nullptr));
        m_hasComposite = reply && (reply->major_version > 0 || reply->minor_version >= 2);
    }
    if (renderVersion) {
        auto reply = takeReply(xcb_render_query_version_reply(c, *renderVersion, nullptr));
        m_hasRender = reply && (reply->major_version > 0 || reply->minor_version >= 6);
    }
    if (renderFormats) {
        auto reply = takeReply(xcb_render_query_pict_formats_reply(c, *renderFormats, nullptr));
        if (reply) {
            for (auto it = xcb_render_query_pict_formats_formats_iterator(reply.get()); it.rem;
                 xcb_render_pictforminfo_next(&it)) {
                const xcb_render_pictforminfo_t* f = it.data;
                const auto& d = f->direct;
                if (f->type != XCB_RENDER_PICT_TYPE_DIRECT || d.red_shift != 16 || d.red_mask != 0xff
                    || d.green_shift != 8 || d.green_mask != 0xff || d.blue_shift != 0 || d.blue_mask != 0xff)
                    continue;
                if (f->depth == 24 && d.alpha_mask == 0)
                    m_rgb24Format = f->id;
                else if (f->depth == 32 && d.alpha_shift == 24 && d.alpha_mask == 0xff)
                    m_argb32Format = f->id;
            }
            for (auto screens = xcb_render_query_pict_formats_screens_iterator(reply.get()); screens.rem;
                 xcb_render_pictscreen_next(&screens)) {
                for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
                     xcb_render_pictdepth_next(&depths)) {
                    for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                         xcb_render_pictvisual_next(&visuals))
                        m_pictureFormats.insert(visuals.data->visual, visuals.data->format);
                }
            }
        }
        m_hasRender = m_hasRender && m_rgb24Format && m_argb32Format;
    }
    if (resVersion) {
        auto reply = takeReply(xcb_res_query_version_reply(c, *resVersion, nullptr));
        m_hasRes = reply && (reply->server_major > 1 || (reply->server_major == 1 && reply->server_minor >= 2));
    }
    if (m_hasRes) {
        const auto* eventsRes = xcb_get_extension_data(m_events, &xcb_res_id);
        m_eventsHaveRes = eventsRes && eventsRes->present;
    }

    // A window of our own whose property changes give us current server timestamps.
    m_timeWindow = xcb_generate_id(c);
    const quint32 values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, 0, m_timeWindow, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_flush(c);

    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        m_hostName = QByteArray(host);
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

xcb_render_pictformat_t Session::pictureFormatFor(xcb_visualid_t visual) const
{
    return m_pictureFormats.value(visual, 0);
}

std::optional<VisualInfo> Session::visualInfo(xcb_visualid_t visual) const
{
    const auto it = m_visuals.constFind(visual);
    if (it == m_visuals.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<std::pair<int, int>> Session::pixmapFormat(int depth) const
{
    const auto it = m_pixmapFormats.constFind(depth);
    if (it == m_pixmapFormats.constEnd())
        return std::nullopt;
    return it.value();
}

X11Counters Session::counters() const
{
    return X11Counters{m_roundTrips.load(), m_imageBytes.load()};
}

struct Session::WindowCookies {
    xcb_window_t window = XCB_NONE;
    xcb_get_property_cookie_t pid, windowClass, netName, wmName, frameExtents, type, state, desktop, opacity,
        clientMachine, gtkApplicationId, kdeDesktopFile, mark, wmState;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_query_tree_cookie_t tree;
    std::optional<xcb_res_query_client_ids_cookie_t> clientIds;
    xcb_window_t parent = XCB_NONE; // as the read found it
};

Session::WindowCookies Session::requestWindow(xcb_connection_t* c, xcb_window_t window, bool withClientIds)
{
    WindowCookies k;
    k.window = window;
    k.pid = requestProperty(c, window, m_ewmh._NET_WM_PID, 1);
    k.windowClass = requestText(c, window, XCB_ATOM_WM_CLASS, maxShortTextBytes);
    k.netName = requestText(c, window, m_ewmh._NET_WM_NAME, maxTitleBytes);
    k.wmName = requestText(c, window, XCB_ATOM_WM_NAME, maxTitleBytes);
    k.frameExtents = requestProperty(c, window, m_ewmh._NET_FRAME_EXTENTS, 4);
    k.type = requestProperty(c, window, m_ewmh._NET_WM_WINDOW_TYPE, maxAtomListWords);
    k.state = requestProperty(c, window, m_ewmh._NET_WM_STATE, maxAtomListWords);
    k.desktop = requestProperty(c, window, m_ewmh._NET_WM_DESKTOP, 1);
    k.opacity = requestProperty(c, window, m_opacityAtom, 1);
    k.clientMachine = requestText(c, window, XCB_ATOM_WM_CLIENT_MACHINE, 256);
    k.gtkApplicationId = requestText(c, window, m_gtkApplicationIdAtom, maxShortTextBytes);
    k.kdeDesktopFile = requestText(c, window, m_kdeDesktopFileAtom, maxShortTextBytes);
    k.geometry = xcb_get_geometry(c, window);
    k.position = xcb_translate_coordinates(c, window, m_root, 0, 0);
    k.attributes = xcb_get_window_attributes(c, window);
    k.tree = xcb_query_tree(c, window);
    k.mark = requestProperty(c, window, m_markAtom, 1);
    k.wmState = requestProperty(c, window, m_wmStateAtom, 2);
    if (withClientIds) {
        xcb_res_client_id_spec_t clientId{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        k.clientIds = xcb_res_query_client_ids(c, 1, &clientId);
    }
    return k;
}

std::optional<ClientWindow> Session::collectWindow(xcb_connection_t* c, WindowCookies& k, bool fromTree)
{
    // Every reply is taken, even after a failure, so none stays queued in the connection.
    PropertyReply pid = takeProperty(c, k.pid);
    PropertyReply windowClass = takeProperty(c, k.windowClass);
    PropertyReply netName = takeProperty(c, k.netName);
    PropertyReply wmName = takeProperty(c, k.wmName);
    PropertyReply frameExtents = takeProperty(c, k.frameExtents);
    PropertyReply type = takeProperty(c, k.type);
    PropertyReply state = takeProperty(c, k.state);
    PropertyReply desktop = takeProperty(c, k.desktop);
    PropertyReply opacity = takeProperty(c, k.opacity);
    PropertyReply clientMachine = takeProperty(c, k.clientMachine);
    PropertyReply gtkApplicationId = takeProperty(c, k.gtkApplicationId);
    PropertyReply kdeDesktopFile = takeProperty(c, k.kdeDesktopFile);
    auto geometry = takeReply(xcb_get_geometry_reply(c, k.geometry, nullptr));
    auto position = takeReply(xcb_translate_coordinates_reply(c, k.position, nullptr));
    auto attributes = takeReply(xcb_get_window_attributes_reply(c, k.attributes, nullptr));
    if (auto tree = takeReply(xcb_query_tree_reply(c, k.tree, nullptr)))
        k.parent = tree->parent;
    PropertyReply mark = takeProperty(c, k.mark);
    PropertyReply wmState = takeProperty(c, k.wmState);
    Reply<xcb_res_query_client_ids_reply_t> clientIds;
    if (k.clientIds)
        clientIds = takeReply(xcb_res_query_client_ids_reply(c, *k.clientIds, nullptr));

    if (!geometry || !position || !attributes)
        return std::nullopt; // gone between the list and now
    if (fromTree
        && (attributes->override_redirect || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT
            || attributes->map_state != XCB_MAP_STATE_VIEWABLE))
        return std::nullopt;

    ClientWindow w;
    w.id = k.window;
    w.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    w.mark = firstWord(mark, XCB_ATOM_CARDINAL);
    w.managed = wmState && wmState->type == m_wmStateAtom && wmState->format == 32;

    // A process identifier is only meaningful on the machine that runs the client. The server's
    // own record of the connection's peer beats what the client says about itself.
    const auto machine = text(clientMachine, m_ewmh.UTF8_STRING, m_compoundTextAtom);
    const bool local = !machine || sameHost(machine->toLatin1(), m_hostName);
    std::optional<qint32> serverPid;
    if (clientIds) {
        for (auto it = xcb_res_query_client_ids_ids_iterator(clientIds.get()); it.rem;
             xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length == 4) {
                const quint32 value = *xcb_res_client_id_value_value(it.data);
                if (value > 0 && value <= quint32(INT_MAX))
                    serverPid = qint32(value);
            }
        }
    }
    const auto claimedPid = firstWord(pid, XCB_ATOM_CARDINAL);
    if (local) {
        if (serverPid)
            w.claimedPid = serverPid;
        else if (claimedPid && *claimedPid > 0 && *claimedPid <= quint32(INT_MAX))
            w.claimedPid = qint32(*claimedPid);
    }

    if (windowClass && windowClass->format == 8)
        w.windowClass = parseWindowClass(static_cast<const char*>(xcb_get_property_value(windowClass.get())),
                                         std::size_t(xcb_get_property_value_length(windowClass.get())));
    w.title = text(netName, m_ewmh.UTF8_STRING, m_compoundTextAtom);
    if (!w.title)
        w.title = text(wmName, m_ewmh.UTF8_STRING, m_compoundTextAtom);
    w.gtkApplicationId = text(gtkApplicationId, m_ewmh.UTF8_STRING, m_compoundTextAtom);
    w.kdeDesktopFile = text(kdeDesktopFile, m_ewmh.UTF8_STRING, m_compoundTextAtom);

    const struct {
        xcb_atom_t atom;
        WindowType type;
    } types[] = {
        {m_ewmh._NET_WM_WINDOW_TYPE_NORMAL, WindowType::normal},
        {m_ewmh._NET_WM_WINDOW_TYPE_DIALOG, WindowType::dialog},
        {m_ewmh._NET_WM_WINDOW_TYPE_DESKTOP, WindowType::desktop},
        {m_ewmh._NET_WM_WINDOW_TYPE_DOCK, WindowType::dock},
        {m_ewmh._NET_WM_WINDOW_TYPE_TOOLBAR, WindowType::toolbar},
        {m_ewmh._NET_WM_WINDOW_TYPE_MENU, WindowType::menu},
        {m_ewmh._NET_WM_WINDOW_TYPE_UTILITY, WindowType::utility},
        {m_ewmh._NET_WM_WINDOW_TYPE_SPLASH, WindowType::splash},
        {m_ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, WindowType::dropdownMenu},
        {m_ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU, WindowType::popupMenu},
        {m_ewmh._NET_WM_WINDOW_TYPE_TOOLTIP, WindowType::tooltip},
        {m_ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION, WindowType::notification},
        {m_ewmh._NET_WM_WINDOW_TYPE_COMBO, WindowType::combo},
        {m_ewmh._NET_WM_WINDOW_TYPE_DND, WindowType::dnd},
    };
    bool typed = false;
    for (quint32 atom : words(type, XCB_ATOM_ATOM)) {
        for (const auto& known : types) {
            if (atom == known.atom) {
                w.type = known.type;
                typed = true;
                break;
            }
        }
        if (typed)
            break; // the first type we know wins, as listed by the client
    }
    for (quint32 atom : words(state, XCB_ATOM_ATOM)) {
        w.hidden = w.hidden || atom == m_ewmh._NET_WM_STATE_HIDDEN;
        w.skipTaskbar = w.skipTaskbar || atom == m_ewmh._NET_WM_STATE_SKIP_TASKBAR;
    }
    w.desktop = firstWord(desktop, XCB_ATOM_CARDINAL);
    if (const auto value = firstWord(opacity, XCB_ATOM_CARDINAL))
        w.opacity = double(*value) / double(0xffffffffu);

    int left = 0, right = 0, top = 0, bottom = 0;
    const auto extents = words(frameExtents, XCB_ATOM_CARDINAL);
    if (extents.size() == 4
        && std::all_of(extents.begin(), extents.end(), [](quint32 v) { return v <= quint32(maxFrameExtent); })) {
        left = int(extents[0]);
        right = int(extents[1]);
        top = int(extents[2]);
        bottom = int(extents[3]);
    }
    const int border = geometry->border_width;
    w.frame = QRect(position->dst_x - border - left, position->dst_y - border - top,
                    geometry->width + 2 * border + left + right, geometry->height + 2 * border + top + bottom);
    return w;
}

std::optional<ClientWindow> Session::fetchWindow(xcb_window_t window)
{
    if (!isConnected() || window == XCB_NONE)
        return std::nullopt;
    WindowCookies cookies = requestWindow(m_connection, window, m_hasRes);
    noteRoundTrip();
    auto fetched = collectWindow(m_connection, cookies, false);
    if (fetched && fetched->claimedPid && isCreditableProcess(*fetched->claimedPid))
        fetched->pid = fetched->claimedPid;
    return fetched;
}

void Session::touchClaim(xcb_window_t window)
{
    const auto known = m_known.constFind(window);
    if (known != m_known.constEnd() && known->claimedPid)
        m_touchedClaims.insert(*known->claimedPid);
}

bool Session::isOtherClientsWindow(xcb_window_t window) const
{
    // Windows of one client share the resource base; the window manager's frames and its
    // check window are made by the window manager, and the time window by us.
    const quint32 base = window & ~m_resourceMask;
    if (window == m_root || window == XCB_NONE)
        return false;
    if (m_windowManagerCheck != XCB_NONE && base == (m_windowManagerCheck & ~m_resourceMask))
        return false;
    return base != (m_timeWindow & ~m_resourceMask);
}

void Session::readRoot()
{
    xcb_connection_t* c = m_events;
    auto root = std::make_shared<ClientSnapshot>();
    const auto stackingCookie = requestProperty(c, m_root, m_ewmh._NET_CLIENT_LIST_STACKING, maxClientListWords);
    const auto listCookie = requestProperty(c, m_root, m_ewmh._NET_CLIENT_LIST, maxClientListWords);
    const auto desktopCookie = requestProperty(c, m_root, m_ewmh._NET_CURRENT_DESKTOP, 1);
    const auto activeCookie = requestProperty(c, m_root, m_ewmh._NET_ACTIVE_WINDOW, 1);
    const auto supportedCookie = requestProperty(c, m_root, m_ewmh._NET_SUPPORTED, maxSupportedWords);
    const auto checkCookie = requestProperty(c, m_root, m_ewmh._NET_SUPPORTING_WM_CHECK, 1);
    // The root's children once; the root's selection keeps them current after that.
    std::optional<xcb_query_tree_cookie_t> childrenCookie;
    if (!m_rootChildrenKnown)
        childrenCookie = xcb_query_tree(c, m_root);
    noteRoundTrip();
    PropertyReply stacking = takeProperty(c, stackingCookie);
    PropertyReply list = takeProperty(c, listCookie);
    PropertyReply desktop = takeProperty(c, desktopCookie);
    PropertyReply active = takeProperty(c, activeCookie);
    PropertyReply supported = takeProperty(c, supportedCookie);
    PropertyReply check = takeProperty(c, checkCookie);
    if (childrenCookie) {
        if (auto tree = takeReply(xcb_query_tree_reply(c, *childrenCookie, nullptr))) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            m_rootChildren = QSet<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
            m_rootChildrenKnown = true;
        }
    }

    for (quint32 atom : words(supported, XCB_ATOM_ATOM)) {
        root->supportsActiveWindow = root->supportsActiveWindow || atom == m_ewmh._NET_ACTIVE_WINDOW;
        root->supportsRestack = root->supportsRestack || atom == m_ewmh._NET_RESTACK_WINDOW;
    }
    root->currentDesktop = firstWord(desktop, XCB_ATOM_CARDINAL);
    root->activeWindow = firstWord(active, XCB_ATOM_WINDOW).value_or(XCB_NONE);
    m_windowManagerCheck = firstWord(check, XCB_ATOM_WINDOW).value_or(XCB_NONE);
    m_rootState = std::move(root);

    std::vector<xcb_window_t> ids;
    m_fromTree = false;
    if (stacking && stacking->type == XCB_ATOM_WINDOW) {
        const auto values = words(stacking, XCB_ATOM_WINDOW);
        ids.assign(values.rbegin(), values.rend()); // the property lists bottom to top
    } else if (list && list->type == XCB_ATOM_WINDOW) {
        const auto values = words(list, XCB_ATOM_WINDOW);
        ids.assign(values.rbegin(), values.rend()); // mapping order: newest first is the best guess
    } else {
        // No window manager lists its clients: the root's mapped children are the clients.
        const auto treeCookie = xcb_query_tree(c, m_root);
        noteRoundTrip();
        if (auto tree = takeReply(xcb_query_tree_reply(c, treeCookie, nullptr))) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            for (int i = count - 1; i >= 0; --i)
                ids.push_back(children[i]);
        }
        m_fromTree = true;
    }
    // A window manager may list a window twice; keep its frontmost place only. Entries that are
    // not another client's windows (the root, frames) are never clients, whoever lists them.
    std::vector<xcb_window_t> unique;
    unique.reserve(std::min(ids.size(), maxClientWindows));
    QSet<xcb_window_t> seen;
    for (xcb_window_t id : ids) {
        if (unique.size() == maxClientWindows)
            break;
        if (isOtherClientsWindow(id) && !seen.contains(id)) {
            seen.insert(id);
            unique.push_back(id);
        }
    }
    m_listed = std::move(unique);
}

void Session::takeEvents()
{
    // The properties a window's entry is read from; others (icons, user times) change often and
    // are nothing to the snapshot.
    const xcb_atom_t windowAtoms[] = {m_ewmh._NET_WM_PID,
                                      XCB_ATOM_WM_CLASS,
                                      m_ewmh._NET_WM_NAME,
                                      XCB_ATOM_WM_NAME,
                                      m_ewmh._NET_FRAME_EXTENTS,
                                      m_ewmh._NET_WM_WINDOW_TYPE,
                                      m_ewmh._NET_WM_STATE,
                                      m_ewmh._NET_WM_DESKTOP,
                                      m_opacityAtom,
                                      XCB_ATOM_WM_CLIENT_MACHINE,
                                      m_gtkApplicationIdAtom,
                                      m_kdeDesktopFileAtom,
                                      m_markAtom,
                                      m_wmStateAtom};
    const auto touch = [this](xcb_window_t window) {
        if (m_known.contains(window) || m_unmanaged.contains(window))
            m_dirty.insert(window);
        else if (!touchAncestor(window) && m_fromTree)
            m_rootDirty = true; // not the ancestor of a client: perhaps a new client
    };
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_events)) {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->window == m_root) {
                // The root's properties are read on every update anyway.
            } else if (e->atom == m_markAtom && m_ownMarkWrites.value(e->window) > 0) {
                if (--m_ownMarkWrites[e->window] == 0)
                    m_ownMarkWrites.remove(e->window); // our own write: the number is already known
            } else if (std::find(std::begin(windowAtoms), std::end(windowAtoms), e->atom) != std::end(windowAtoms)) {
                touch(e->window);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: touch(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window); break;
        case XCB_MAP_NOTIFY: touch(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window); break;
        case XCB_UNMAP_NOTIFY: touch(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window); break;
        case XCB_REPARENT_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            const xcb_window_t window = e->window;
            if (e->parent == m_root)
                m_rootChildren.insert(window);
            else
                m_rootChildren.remove(window);
            touch(window);
            // A client's ancestors are walked again when one of them moved to another parent.
            const QList<xcb_window_t> below = m_clientOfAncestor.values(window);
            for (xcb_window_t client : below)
                forgetAncestors(client);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            // Forgotten at once: a window that gets its id next is new to us, watched and numbered
            // afresh, even while a list still names the id.
            const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
            m_rootChildren.remove(window);
            touchAncestor(window); // a frame that goes leaves its client elsewhere, or takes it along
            touchClaim(window);
            forgetAncestors(window);
            m_unmanaged.remove(window);
            if (m_known.remove(window)) {
                m_dirty.remove(window);
                m_ownMarkWrites.remove(window);
                m_rootDirty = true;
            }
            break;
        }
        case XCB_CREATE_NOTIFY:
            if (reinterpret_cast<const xcb_create_notify_event_t*>(event)->parent == m_root)
                m_rootChildren.insert(reinterpret_cast<const xcb_create_notify_event_t*>(event)->window);
            if (m_fromTree)
                m_rootDirty = true; // a new child matters only when the children are the clients
            break;
        default: break; // errors of selections on windows that went: the next read finds them gone
        }
        std::free(event);
    }
}

void Session::forgetAncestors(xcb_window_t window)
{
    const auto chain = m_ancestorsOf.constFind(window);
    if (chain == m_ancestorsOf.constEnd())
        return;
    for (xcb_window_t ancestor : chain.value()) {
        m_clientOfAncestor.remove(ancestor, window);
        if (m_clientOfAncestor.contains(ancestor))
            continue; // another client's ancestor too
        // Unchecked: an ancestor that is gone took the selection with it.
        const quint32 none = 0;
        if (m_watchedAncestors.remove(ancestor))
            xcb_change_window_attributes(m_events, ancestor, XCB_CW_EVENT_MASK, &none);
    }
    m_ancestorsOf.erase(chain);
}

bool Session::touchAncestor(xcb_window_t window)
{
    bool any = false;
    for (auto it = m_clientOfAncestor.constFind(window); it != m_clientOfAncestor.constEnd() && it.key() == window;
         ++it) {
        m_dirty.insert(it.value());
        any = true;
    }
    return any;
}

void Session::watchAncestors(const std::vector<std::pair<xcb_window_t, xcb_window_t>>& parents)
{
    // A client's place on the root is its frame's place: a window manager moves, maps and
    // unmaps the frame, and the client itself hears of that only when the manager chooses to
    // tell it (it does not while the window is minimised, nor during its animations). So each
    // ancestor up to the root counts as a change of the client. The root's children report to
    // the root's selection already; deeper ancestors are watched themselves, and their client
    // is read again once they are, since the first read came before the selection.
    struct Walk {
        xcb_window_t client;
        xcb_window_t at;
        std::vector<xcb_window_t> chain;
    };
    std::vector<Walk> walks;
    for (const auto& [client, parent] : parents) {
        const auto known = m_ancestorsOf.constFind(client);
        if (known != m_ancestorsOf.constEnd() && (known->empty() ? parent == m_root : known->front() == parent))
            continue; // the same parent: the rest is known, as a reparenting above makes it forgotten
        std::vector<xcb_window_t> chain;
        if (parent != XCB_NONE && parent != m_root)
            chain.push_back(parent);
        walks.push_back({client, parent, std::move(chain)});
    }
    for (int depth = 0; depth < maxAncestorDepth; ++depth) {
        std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> pending;
        for (std::size_t i = 0; i < walks.size(); ++i) {
            if (walks[i].at != XCB_NONE && walks[i].at != m_root && !m_rootChildren.contains(walks[i].at))
                pending.emplace_back(i, xcb_query_tree(m_events, walks[i].at));
        }
        if (pending.empty())
            break;
        noteRoundTrip();
        for (const auto& [i, cookie] : pending) {
            auto tree = takeReply(xcb_query_tree_reply(m_events, cookie, nullptr));
            Walk& walk = walks[i];
            walk.at = tree ? tree->parent : XCB_NONE;
            if (walk.at != XCB_NONE && walk.at != m_root)
                walk.chain.push_back(walk.at);
        }
    }
    for (Walk& walk : walks) {
        if (m_ancestorsOf.value(walk.client) == walk.chain)
            continue;
        forgetAncestors(walk.client);
        bool selected = false;
        for (std::size_t i = 0; i < walk.chain.size(); ++i) {
            const xcb_window_t ancestor = walk.chain[i];
            m_clientOfAncestor.insert(ancestor, walk.client);
            if (i + 1 < walk.chain.size() && !m_watchedAncestors.contains(ancestor)) {
                const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(m_events, ancestor, XCB_CW_EVENT_MASK, &mask);
                m_watchedAncestors.insert(ancestor);
                selected = true;
            }
        }
        if (selected)
            m_dirty.insert(walk.client);
        m_ancestorsOf.insert(walk.client, std::move(walk.chain));
    }
}

bool Session::settleNumbers(const std::vector<xcb_window_t>& changed)
{
    // A window keeps the number it carries when we gave or accepted that number for this very
    // window, or, first seen, when the number is one Tamso may have given and no other window
    // holds or carries it (of two strangers with one mark neither can be told the true one).
    // Anything else (no mark, a copied or invented one) gets a fresh serial.
    QHash<quint32, xcb_window_t> holders;
    QHash<quint32, int> carried;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        if (it->number != 0)
            holders.insert(it->number, it.key());
        if (it->mark)
            ++carried[*it->mark];
    }
    std::vector<xcb_window_t> order = changed;
    std::sort(order.begin(), order.end());
    const quint32 highest = m_serials->highest();
    bool wrote = false;
    for (xcb_window_t id : order) {
        auto it = m_known.find(id);
        if (it == m_known.end())
            continue;
        ClientWindow& window = *it;
        const std::optional<quint32> mark = window.mark;
        const auto given = mark ? m_numbered.constFind(*mark) : m_numbered.constEnd();
        const auto holder = mark ? holders.constFind(*mark) : holders.constEnd();
        const bool heldElsewhere = holder != holders.constEnd() && holder.value() != id;
        if (mark && *mark != 0 && given != m_numbered.constEnd() && given.value() == id && !heldElsewhere) {
            window.number = *mark;
        } else if (mark && *mark != 0 && *mark <= highest && given == m_numbered.constEnd() && !heldElsewhere
                   && carried.value(*mark) == 1) {
            window.number = *mark;
            m_numbered.insert(*mark, id);
        } else {
            const auto serial = m_serials->take();
            if (holders.value(window.number) == id)
                holders.remove(window.number);
            window.number = serial.value_or(0);
            if (!serial)
                continue; // listed again once serials are at hand
            m_numbered.insert(*serial, id);
            window.mark = *serial;
            const quint32 value = *serial;
            xcb_change_property(m_events, XCB_PROP_MODE_REPLACE, id, m_markAtom, XCB_ATOM_CARDINAL, 32, 1, &value);
            ++m_ownMarkWrites[id];
            wrote = true;
        }
        holders.insert(window.number, id);
    }
    return wrote;
}

std::shared_ptr<const ClientSnapshot> Session::updateSnapshot()
{
    xcb_connection_t* c = m_events;
    discardEvents();
    if (!m_watchingRoot) {
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_watchingRoot = true;
        m_rootDirty = true;
    }
    // The root's lists are read every time; their answer is also the point up to which every
    // event the server sent is in the queue, so one round trip tells what changed.
    const std::vector<xcb_window_t> wasListed = m_listed;
    const std::shared_ptr<const ClientSnapshot> wasRoot = m_rootState;
    readRoot();
    takeEvents();
    const bool rootChanged = !wasRoot || wasListed != m_listed
        || wasRoot->supportsActiveWindow != m_rootState->supportsActiveWindow
        || wasRoot->supportsRestack != m_rootState->supportsRestack
        || wasRoot->currentDesktop != m_rootState->currentDesktop || wasRoot->activeWindow != m_rootState->activeWindow;
    if (m_fromTree) {
        // Without a window manager's list nothing says which children became clients.
        for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
            m_dirty.insert(it.key());
    }
    if (!rootChanged && !m_rootDirty && m_dirty.isEmpty() && m_vanished.isEmpty() && m_snapshot)
        return m_snapshot; // nothing changed: the same picture, and what was worked out from it
    m_rootDirty = false;

    // Windows no longer listed are forgotten, and no longer watched when they still exist.
    QSet<xcb_window_t> listed(m_listed.begin(), m_listed.end());
    m_vanished.removeIf([&listed](xcb_window_t id) { return !listed.contains(id); });
    for (auto it = m_unmanaged.begin(); it != m_unmanaged.end();) {
        if (listed.contains(*it)) {
            ++it;
            continue;
        }
        const quint32 none = 0;
        xcb_change_window_attributes(c, *it, XCB_CW_EVENT_MASK, &none);
        m_dirty.remove(*it);
        it = m_unmanaged.erase(it);
    }
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        const quint32 none = 0;
        xcb_change_window_attributes(c, it.key(), XCB_CW_EVENT_MASK, &none);
        m_dirty.remove(it.key());
        m_ownMarkWrites.remove(it.key());
        if (it->claimedPid)
            m_touchedClaims.insert(*it->claimedPid);
        forgetAncestors(it.key());
        it = m_known.erase(it);
    }

    // New windows are watched before they are read, on this one connection, so no change
    // between the read and the selection is lost.
    std::vector<xcb_window_t> toRead;
    for (xcb_window_t id : m_listed) {
        if (!m_known.contains(id)) {
            const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
            toRead.push_back(id);
        } else if (m_dirty.contains(id)) {
            toRead.push_back(id);
        }
    }
    m_dirty.clear();
    std::vector<WindowCookies> cookies;
    cookies.reserve(toRead.size());
    for (xcb_window_t id : toRead)
        cookies.push_back(requestWindow(c, id, m_eventsHaveRes));
    if (!cookies.empty())
        noteRoundTrip();
    std::vector<xcb_window_t> renumber;
    std::vector<std::pair<xcb_window_t, xcb_window_t>> parents; // each window read, and its parent
    for (WindowCookies& k : cookies) {
        auto window = collectWindow(c, k, m_fromTree);
        touchClaim(k.window);
        if (window && window->claimedPid)
            m_touchedClaims.insert(*window->claimedPid);
        // Only managed client windows count when a window manager lists them. One it lists
        // before it has set WM_STATE stays watched, so it is read again once it has.
        // A listed window that is gone is read again at every poll while it is listed: its id
        // may pass to a new window the list then names, with no event of ours to tell.
        if (!window || (!m_fromTree && !window->managed)) {
            m_known.remove(k.window);
            forgetAncestors(k.window);
            if (window)
                m_unmanaged.insert(k.window);
            else
                m_vanished.insert(k.window);
            continue;
        }
        m_unmanaged.remove(k.window);
        m_vanished.remove(k.window);
        const auto old = m_known.constFind(k.window);
        if (old != m_known.constEnd() && old->number != 0 && window->mark == old->number) {
            window->number = old->number;
        } else {
            renumber.push_back(k.window);
        }
        m_known.insert(k.window, std::move(*window));
        parents.emplace_back(k.window, k.parent);
    }
    watchAncestors(parents);
    if (settleNumbers(renumber)) {
        // The marks are on the server before any number is handed out: reads on the other
        // connection (capture, raise) and other clients then see them.
        const auto cookie = xcb_get_input_focus(c);
        noteRoundTrip();
        std::free(xcb_get_input_focus_reply(c, cookie, nullptr));
    }

    auto snapshot = std::make_shared<ClientSnapshot>();
    if (m_rootState) {
        snapshot->supportsActiveWindow = m_rootState->supportsActiveWindow;
        snapshot->supportsRestack = m_rootState->supportsRestack;
        snapshot->currentDesktop = m_rootState->currentDesktop;
        snapshot->activeWindow = m_rootState->activeWindow;
    }
    snapshot->windows.reserve(m_known.size());
    // Each claimed process is looked up once, and again only when its windows changed: a process
    // cannot end, nor its number pass to another, without its windows going first. Our own
    // windows keep our number (discovery leaves them out); a thread's number or init's is no
    // application's.
    QHash<qint32, ProcessState> claims;
    const std::shared_ptr<const ClientSnapshot> previous = m_snapshot;
    for (xcb_window_t id : m_listed) {
        const auto it = m_known.constFind(id);
        if (it == m_known.constEnd() || it->number == 0)
            continue;
        ClientWindow window = *it;
        window.pid.reset();
        if (window.claimedPid) {
            const qint32 pid = *window.claimedPid;
            auto claim = claims.constFind(pid);
            if (claim == claims.constEnd()) {
                const auto known = m_claims.constFind(pid);
                const bool unchanged = known != m_claims.constEnd() && !m_touchedClaims.contains(pid);
                claim = claims.insert(pid, unchanged ? known.value() : processState(pid));
                snapshot->alive.insert(pid, claim->alive); // the answer discovery asks for next
                if (unchanged && previous) {
                    std::lock_guard lock(previous->identityMutex);
                    if (const auto identity = previous->identities.constFind(pid);
                        identity != previous->identities.constEnd())
                        snapshot->identities.insert(pid, identity.value());
                }
            }
            if (pid > 1 && claim->leader)
                window.pid = window.claimedPid;
        }
        snapshot->windows.push_back(std::move(window));
    }
    snapshot->index();
    m_claims = std::move(claims);
    m_touchedClaims.clear();
    if (m_numbered.size() > 65536) {
        // Bounded: numbers of windows long gone are let go; their windows cannot come back.
        QSet<quint32> live;
        for (const ClientWindow& window : snapshot->windows)
            live.insert(window.number);
        for (auto it = m_numbered.begin(); it != m_numbered.end();)
            it = live.contains(it.key()) ? std::next(it) : m_numbered.erase(it);
    }
    return snapshot;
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
    // The id may have passed to another window since: the window must still carry the number.
    auto current = fetchWindow(known->id);
    if (!current || current->mark != number)
        return std::nullopt;
    current->number = number;
    return current;
}

bool Session::windowManagerSupports(xcb_atom_t atom)
{
    if (!isConnected())
        return false;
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
