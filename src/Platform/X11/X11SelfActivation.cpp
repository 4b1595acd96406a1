#include "Platform/X11/X11SelfActivation.h"

#include "Platform/X11/X11Session.h"

#include <xcb/xcb.h>

namespace tamso {

bool isX11DisplayReachable(const QByteArray& displayName)
{
    xcb_connection_t* connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    const bool reachable = connection && !xcb_connection_has_error(connection);
    xcb_disconnect(connection); // also frees a connection in the error state
    return reachable;
}

struct X11SelfActivation::Parts {
    explicit Parts(const QByteArray& displayName) : session(displayName, 0, {}) {}
    x11::Session session;
};

X11SelfActivation::X11SelfActivation(const QByteArray& displayName) : m_parts(std::make_unique<Parts>(displayName)) {}

X11SelfActivation::~X11SelfActivation() = default;

bool X11SelfActivation::activate(quint64 windowId)
{
    if (!m_parts->session.isConnected() || windowId == 0 || windowId > 0xffffffffu)
        return false;
    // No current window of ours to name: the request comes on the user's behalf, as a pager's.
    m_parts->session.requestActivation(xcb_window_t(windowId), XCB_NONE);
    return true;
}

} // namespace tamso
