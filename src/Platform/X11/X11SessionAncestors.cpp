// The windows between a client and the root (the window manager's frames), whose changes count
// as the client's.

#include "Platform/X11/X11Session.h"

#include "Platform/X11/XcbReply.h"

namespace tamso::x11 {

namespace {

// Window managers put a frame or two between a client and the root; deeper is not followed.
constexpr int maxAncestorDepth = 8;

} // namespace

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
        awaitReplies();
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

} // namespace tamso::x11
