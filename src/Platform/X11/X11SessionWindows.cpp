// Reading one window: every property and attribute of its entry, in one batch of requests.

#include "Platform/X11/X11Session.h"

#include "Platform/X11/Processes.h"
#include "Platform/X11/XcbReply.h"

#include <algorithm>
#include <climits>

namespace tamso::x11 {

namespace {

constexpr quint32 maxAtomListWords = 64;
constexpr int maxFrameExtent = 1000;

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

} // namespace tamso::x11
