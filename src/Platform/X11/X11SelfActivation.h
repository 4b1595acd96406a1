#pragma once

// Tamso's own window brought forward on X11, and whether there is an X display at all. The
// shell uses these; they are not part of the platform seam because only the real desktop needs
// them.

#include <QByteArray>

#include <memory>

namespace tamso {

// Whether an X display can be reached (empty name: $DISPLAY).
bool isX11DisplayReachable(const QByteArray& displayName);

class X11SelfActivation {
public:
    explicit X11SelfActivation(const QByteArray& displayName);
    ~X11SelfActivation();
    X11SelfActivation(const X11SelfActivation&) = delete;
    X11SelfActivation& operator=(const X11SelfActivation&) = delete;

    // Asks the window manager to activate one of our windows (raise, restore and focus it), on
    // the user's behalf and with a current server timestamp, so that focus stealing prevention
    // lets it by while another application is active. False without a display.
    bool activate(quint64 windowId);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace tamso
