#pragma once

#include <optional>

namespace tamso {

// Tells a double tap of the Super key apart from every other use of it: two presses without
// another modifier or a typed key, each at most 0.45 s long, whose releases are at most 0.36 s
// apart. Fed with the key events' own timestamps (seconds), never the wall clock.
struct CommandDoubleTapRecognizer {
    static constexpr double maximumTapDuration = 0.45;
    static constexpr double maximumTapInterval = 0.36;

    bool commandIsDown = false;
    std::optional<double> currentPressStartedAt;
    bool currentPressIsEligible = false;
    std::optional<double> lastTapCompletedAt;

    // A modifier went down or up. True exactly when this release completes a double tap.
    bool handleFlagsChanged(bool commandIsDown, bool hasOtherModifiers, double timestamp);
    // Any other key went down: a key between the taps cancels the summon, and one typed while
    // Super is held (a shortcut) spoils that press.
    void handleKeyDown();

    friend bool operator==(const CommandDoubleTapRecognizer&, const CommandDoubleTapRecognizer&) = default;
};

} // namespace tamso
