// The event-fed snapshot of the client windows: the root's lists, and the windows read again
// because the events since the last update touched them.

#include "Platform/X11/X11Session.h"

#include "Platform/X11/Processes.h"
#include "Platform/X11/XcbReply.h"

#include <algorithm>
#include <cstdlib>

namespace tamso::x11 {

namespace {

constexpr quint32 maxClientListWords = 65536;
constexpr std::size_t maxClientWindows = 4096;

} // namespace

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
    // The check window named last time is asked whether it still names itself in the same
    // batch, so a window manager is confirmed without a round trip of its own.
    std::optional<xcb_get_property_cookie_t> checkOfCheckCookie;
    if (m_checkNamed != XCB_NONE)
        checkOfCheckCookie = requestProperty(c, m_checkNamed, m_ewmh._NET_SUPPORTING_WM_CHECK, 1);
    // The root's children once; the root's selection keeps them current after that.
    std::optional<xcb_query_tree_cookie_t> childrenCookie;
    if (!m_rootChildrenKnown)
        childrenCookie = xcb_query_tree(c, m_root);
    noteRoundTrip();
    awaitReplies();
    PropertyReply stacking = takeProperty(c, stackingCookie);
    PropertyReply list = takeProperty(c, listCookie);
    PropertyReply desktop = takeProperty(c, desktopCookie);
    PropertyReply active = takeProperty(c, activeCookie);
    PropertyReply supported = takeProperty(c, supportedCookie);
    PropertyReply check = takeProperty(c, checkCookie);
    PropertyReply checkOfCheck = checkOfCheckCookie ? takeProperty(c, *checkOfCheckCookie) : PropertyReply();
    if (childrenCookie) {
        if (auto tree = takeReply(xcb_query_tree_reply(c, *childrenCookie, nullptr))) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            m_rootChildren = QSet<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
            m_rootChildrenKnown = true;
        }
    }

    // A window manager that ends (a crash, a restart, a switch) leaves its properties on the
    // root: the lists then name no window that opened since, and the check window is gone. Only
    // a check window that exists and names itself shows a window manager at work.
    const xcb_window_t named = firstWord(check, XCB_ATOM_WINDOW).value_or(XCB_NONE);
    if (named != m_checkNamed && named != XCB_NONE) {
        const auto cookie = requestProperty(c, named, m_ewmh._NET_SUPPORTING_WM_CHECK, 1);
        noteRoundTrip();
        awaitReplies();
        checkOfCheck = takeProperty(c, cookie);
    }
    m_checkNamed = named;
    const bool windowManager = named != XCB_NONE && firstWord(checkOfCheck, XCB_ATOM_WINDOW) == named;
    m_windowManagerCheck = windowManager ? named : XCB_NONE;
    m_windowManagerGone = !windowManager;

    if (windowManager) {
        for (quint32 atom : words(supported, XCB_ATOM_ATOM)) {
            root->supportsActiveWindow = root->supportsActiveWindow || atom == m_ewmh._NET_ACTIVE_WINDOW;
            root->supportsRestack = root->supportsRestack || atom == m_ewmh._NET_RESTACK_WINDOW;
        }
    }
    root->currentDesktop = firstWord(desktop, XCB_ATOM_CARDINAL);
    root->activeWindow = firstWord(active, XCB_ATOM_WINDOW).value_or(XCB_NONE);
    m_rootState = std::move(root);

    std::vector<xcb_window_t> ids;
    m_fromTree = false;
    if (windowManager && stacking && stacking->type == XCB_ATOM_WINDOW) {
        const auto values = words(stacking, XCB_ATOM_WINDOW);
        ids.assign(values.rbegin(), values.rend()); // the property lists bottom to top
    } else if (windowManager && list && list->type == XCB_ATOM_WINDOW) {
        const auto values = words(list, XCB_ATOM_WINDOW);
        ids.assign(values.rbegin(), values.rend()); // mapping order: newest first is the best guess
    } else {
        // No window manager lists its clients: the root's mapped children are the clients.
        const auto treeCookie = xcb_query_tree(c, m_root);
        noteRoundTrip();
        awaitReplies();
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
    // event the server sent has been folded, so one round trip tells what changed.
    takeEvents();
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

    // Windows no longer listed are forgotten; while they still exist, only their end is watched.
    QSet<xcb_window_t> listed(m_listed.begin(), m_listed.end());
    m_vanished.removeIf([&listed](xcb_window_t id) { return !listed.contains(id); });
    for (auto it = m_unmanaged.begin(); it != m_unmanaged.end();) {
        if (listed.contains(*it)) {
            ++it;
            continue;
        }
        watchDeparture(*it);
        m_dirty.remove(*it);
        it = m_unmanaged.erase(it);
    }
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        watchDeparture(it.key());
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
            m_departed.remove(id);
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
    if (!cookies.empty()) {
        noteRoundTrip();
        awaitReplies();
    }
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
        noteRoundTrip();
        awaitReplies();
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
    pruneNumbers();
    return snapshot;
}

} // namespace tamso::x11
