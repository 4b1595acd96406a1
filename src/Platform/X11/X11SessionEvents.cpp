// The events of the event connection: read a buffer at a time and folded at once into the
// windows they touch, so what is held between two updates grows with the windows, never with the
// number of events (a client may send them by the hundred thousand while another holds the
// server and our read waits).

#include "Platform/X11/X11Session.h"

#include <xcb/xcbext.h> // xcb_poll_for_reply

#include <algorithm>
#include <cstdlib>
#include <poll.h>

namespace tamso::x11 {

void Session::touch(xcb_window_t window)
{
    if (m_known.contains(window) || m_unmanaged.contains(window))
        m_dirty.insert(window);
    else if (!touchAncestor(window) && m_fromTree)
        m_rootDirty = true; // not the ancestor of a client: perhaps a new client
}

void Session::foldEvent(const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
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
        // afresh, even while a list still names the id and whatever mark it carries.
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        m_rootChildren.remove(window);
        touchAncestor(window); // a frame that goes leaves its client elsewhere, or takes it along
        touchClaim(window);
        forgetAncestors(window);
        m_unmanaged.remove(window);
        m_departed.remove(window);
        retireNumber(window); // a number names one window: a window with its id later is another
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
}

void Session::foldQueuedEvents(quint64 alreadyTaken)
{
    // Only what one read of the socket brought is queued here.
    quint64 taken = alreadyTaken;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_events)) {
        foldEvent(event);
        std::free(event);
        ++taken;
    }
    m_eventsTaken.fetch_add(taken, std::memory_order_relaxed);
    quint64 most = m_mostEventsQueued.load(std::memory_order_relaxed);
    while (taken > most && !m_mostEventsQueued.compare_exchange_weak(most, taken, std::memory_order_relaxed)) {}
}

void Session::takeEvents()
{
    foldQueuedEvents();
    // Each poll reads the socket once when nothing is queued.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_events)) {
        foldEvent(event);
        std::free(event);
        foldQueuedEvents(1);
    }
}

void Session::awaitReplies()
{
    // A request of its own at the end: once it is answered, so is everything sent before it, and
    // every event that came before those answers has been folded.
    xcb_connection_t* c = m_events;
    const auto last = xcb_get_input_focus(c);
    xcb_flush(c);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        const bool answered = xcb_poll_for_reply(c, last.sequence, &reply, &error); // reads the socket once
        std::free(reply);
        std::free(error);
        foldQueuedEvents();
        if (answered || xcb_connection_has_error(c))
            return;
        // Slices, so a connection that breaks meanwhile is noticed.
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&descriptor, 1, 100);
    }
}

} // namespace tamso::x11
