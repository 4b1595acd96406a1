#include "Platform/X11/X11Session.h"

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
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace tamso::x11 {

namespace {

constexpr quint32 maxClientListWords = 65536;
constexpr std::size_t maxClientWindows = 4096;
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
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool processExists(qint32 pid)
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

const ClientWindow* ClientSnapshot::find(xcb_window_t id) const
{
    for (const ClientWindow& window : windows) {
        if (window.id == id)
            return &window;
    }
    return nullptr;
}

std::vector<const ClientWindow*> ClientSnapshot::windowsOf(qint32 pid) const
{
    std::vector<const ClientWindow*> found;
    for (const ClientWindow& window : windows) {
        if (window.pid == pid)
            found.push_back(&window);
    }
    return found;
}

Session::Session(const QByteArray& displayName, double snapshotLifetime, QStringList dataDirectories)
    : m_displayName(displayName)
    , m_snapshotLifetime(snapshotLifetime)
    , m_dataDirectories(dataDirectories.isEmpty() ? defaultDataDirectories() : std::move(dataDirectories))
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
    m_lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        m_pixmapFormats.insert(it.data->depth, {it.data->bits_per_pixel, it.data->scanline_pad});
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* v = visuals.data;
            m_visuals.insert(v->visual_id, VisualInfo{depths.data->depth, v->red_mask, v->green_mask, v->blue_mask});
        }
    }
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
    const char* names[] = {"_NET_WM_WINDOW_OPACITY", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE",
                           "COMPOUND_TEXT",          "_TAMSO_TIMESTAMP",    "WM_CHANGE_STATE"};
    xcb_intern_atom_cookie_t atomCookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        atomCookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);

    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, ewmhCookies, nullptr);
    xcb_atom_t* targets[] = {&m_opacityAtom, &m_gtkApplicationIdAtom, &m_kdeDesktopFileAtom, &m_compoundTextAtom,
                             &m_timeAtom,    &m_changeStateAtom};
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
}

bool Session::isConnected() const
{
    return m_usable && !xcb_connection_has_error(m_connection);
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
        clientMachine, gtkApplicationId, kdeDesktopFile;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_window_attributes_cookie_t attributes;
    std::optional<xcb_res_query_client_ids_cookie_t> clientIds;
};

Session::WindowCookies Session::requestWindow(xcb_window_t window)
{
    xcb_connection_t* c = m_connection;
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
    if (m_hasRes) {
        xcb_res_client_id_spec_t clientId{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        k.clientIds = xcb_res_query_client_ids(c, 1, &clientId);
    }
    return k;
}

std::optional<ClientWindow> Session::collectWindow(WindowCookies& k, bool fromTree)
{
    xcb_connection_t* c = m_connection;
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
            w.pid = serverPid;
        else if (claimedPid && *claimedPid > 0 && *claimedPid <= quint32(INT_MAX))
            w.pid = qint32(*claimedPid);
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

std::vector<ClientWindow> Session::fetchWindows(const std::vector<xcb_window_t>& ids, bool fromTree)
{
    std::vector<ClientWindow> windows;
    if (ids.empty())
        return windows;
    // Every request goes out before the first reply is awaited: one round trip for all windows.
    std::vector<WindowCookies> cookies;
    cookies.reserve(ids.size());
    for (xcb_window_t id : ids)
        cookies.push_back(requestWindow(id));
    noteRoundTrip();
    windows.reserve(ids.size());
    for (WindowCookies& k : cookies) {
        if (auto window = collectWindow(k, fromTree))
            windows.push_back(std::move(*window));
    }
    return windows;
}

std::optional<ClientWindow> Session::fetchWindow(xcb_window_t window)
{
    if (!isConnected() || window == XCB_NONE)
        return std::nullopt;
    auto windows = fetchWindows({window}, false);
    if (windows.empty())
        return std::nullopt;
    return std::move(windows.front());
}

std::shared_ptr<ClientSnapshot> Session::takeSnapshot()
{
    xcb_connection_t* c = m_connection;
    discardEvents();
    auto snapshot = std::make_shared<ClientSnapshot>();
    const auto stackingCookie = requestProperty(c, m_root, m_ewmh._NET_CLIENT_LIST_STACKING, maxClientListWords);
    const auto listCookie = requestProperty(c, m_root, m_ewmh._NET_CLIENT_LIST, maxClientListWords);
    const auto desktopCookie = requestProperty(c, m_root, m_ewmh._NET_CURRENT_DESKTOP, 1);
    const auto activeCookie = requestProperty(c, m_root, m_ewmh._NET_ACTIVE_WINDOW, 1);
    const auto supportedCookie = requestProperty(c, m_root, m_ewmh._NET_SUPPORTED, maxSupportedWords);
    noteRoundTrip();
    PropertyReply stacking = takeProperty(c, stackingCookie);
    PropertyReply list = takeProperty(c, listCookie);
    PropertyReply desktop = takeProperty(c, desktopCookie);
    PropertyReply active = takeProperty(c, activeCookie);
    PropertyReply supported = takeProperty(c, supportedCookie);

    for (quint32 atom : words(supported, XCB_ATOM_ATOM)) {
        snapshot->supportsActiveWindow = snapshot->supportsActiveWindow || atom == m_ewmh._NET_ACTIVE_WINDOW;
        snapshot->supportsRestack = snapshot->supportsRestack || atom == m_ewmh._NET_RESTACK_WINDOW;
    }
    snapshot->currentDesktop = firstWord(desktop, XCB_ATOM_CARDINAL);
    snapshot->activeWindow = firstWord(active, XCB_ATOM_WINDOW).value_or(XCB_NONE);

    std::vector<xcb_window_t> ids;
    bool fromTree = false;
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
            for (int i = count - 1; i >= 0; --i) {
                if (children[i] != m_timeWindow)
                    ids.push_back(children[i]);
            }
            fromTree = true;
        }
    }
    // A window manager may list a window twice; keep its frontmost place only.
    std::vector<xcb_window_t> unique;
    unique.reserve(std::min(ids.size(), maxClientWindows));
    for (xcb_window_t id : ids) {
        if (unique.size() == maxClientWindows)
            break;
        if (id != XCB_NONE && std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    }
    snapshot->windows = fetchWindows(unique, fromTree);
    snapshot->takenAt = monotonicSeconds();
    return snapshot;
}

std::shared_ptr<const ClientSnapshot> Session::snapshot()
{
    if (!isConnected())
        return nullptr;
    if (auto young = youngSnapshot())
        return young;
    std::shared_ptr<const ClientSnapshot> fresh = takeSnapshot();
    std::lock_guard lock(m_cacheMutex);
    m_snapshot = fresh;
    return fresh;
}

std::shared_ptr<const ClientSnapshot> Session::youngSnapshot()
{
    std::lock_guard lock(m_cacheMutex);
    if (m_snapshot && monotonicSeconds() - m_snapshot->takenAt < m_snapshotLifetime)
        return m_snapshot;
    return nullptr;
}

std::optional<ClientWindow> Session::window(xcb_window_t window)
{
    if (const auto young = youngSnapshot()) {
        if (const ClientWindow* found = young->find(window))
            return *found;
    }
    return fetchWindow(window);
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
    m_snapshot.reset();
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
