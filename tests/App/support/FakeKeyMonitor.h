/*
 * Stands in for the global key monitor so that a test can play key events by hand. start() stores
 * the two handlers, flags() and keyDown() call them directly in the caller's own call, and stop()
 * drops them, after which injected events do nothing.
 */
#pragma once

#include "Platform/GlobalKeyMonitor.h"

namespace tamso::test {

// The global key monitor as the delegate sees it: events the test injects.
class FakeKeyMonitor final : public GlobalKeyMonitor {
public:
    bool available = true;
    int starts = 0;
    int stops = 0;

    bool start(std::function<void(const ModifierFlagsEvent&)> onFlagsChanged,
               std::function<void(const KeyDownEvent&)> onKeyDown) override
    {
        // Counted before the availability check, so refused attempts show up in starts too. A
        // refusal leaves handlers from an earlier start in place.
        ++starts;
        if (!available)
            return false;
        m_onFlagsChanged = std::move(onFlagsChanged);
        m_onKeyDown = std::move(onKeyDown);
        return true;
    }
    void stop() override
    {
        ++stops;
        m_onFlagsChanged = nullptr;
        m_onKeyDown = nullptr;
    }
    bool isRunning() const { return bool(m_onFlagsChanged); }

    void flags(bool superHeld, double t, bool other = false)
    {
        if (m_onFlagsChanged)
            m_onFlagsChanged(ModifierFlagsEvent{superHeld, other, t});
    }
    void tap(double down, double up)
    {
        flags(true, down);
        flags(false, up);
    }
    void keyDown(double t)
    {
        if (m_onKeyDown)
            m_onKeyDown(KeyDownEvent{t});
    }

private:
    std::function<void(const ModifierFlagsEvent&)> m_onFlagsChanged;
    std::function<void(const KeyDownEvent&)> m_onKeyDown;
};

} // namespace tamso::test
