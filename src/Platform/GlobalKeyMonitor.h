#pragma once

#include <functional>

namespace tamso {

// A modifier key went down or up, in any application.
struct ModifierFlagsEvent {
    bool superHeld = false; // a Super (Command) key is held
    bool otherModifierActive = false; // Shift, Control, Alt, AltGr held, or Caps Lock latched
    double timestamp = 0; // the server's time, in seconds
};

// Any key other than a modifier went down, in any application.
struct KeyDownEvent {
    double timestamp = 0;
};

// Key events of every application, delivered on the main thread.
class GlobalKeyMonitor {
public:
    virtual ~GlobalKeyMonitor() = default;
    // False when the desktop offers no such events.
    virtual bool start(std::function<void(const ModifierFlagsEvent&)> onFlagsChanged,
                       std::function<void(const KeyDownEvent&)> onKeyDown) = 0;
    virtual void stop() = 0;
};

} // namespace tamso
