#include "App/CommandDoubleTapRecognizer.h"

namespace tamso {

namespace {

// Both limits are inclusive. Timestamps are whole milliseconds turned into seconds, so a
// difference of exactly 0.36 s may come out a few ulps above 0.36; that still counts.
constexpr double tolerance = 1e-9;

bool isWithin(double elapsed, double limit)
{
    return elapsed <= limit + tolerance;
}

} // namespace

bool CommandDoubleTapRecognizer::handleFlagsChanged(bool isDown, bool hasOtherModifiers, double t)
{
    if (!commandIsDown) {
        if (isDown) {
            commandIsDown = true;
            currentPressStartedAt = t;
            currentPressIsEligible = !hasOtherModifiers;
        } else if (hasOtherModifiers) {
            lastTapCompletedAt.reset();
        }
        return false;
    }
    if (isDown) {
        if (hasOtherModifiers) {
            currentPressIsEligible = false;
            lastTapCompletedAt.reset();
        }
        return false;
    }
    // A release. A modifier that appeared during the press has already spoilt it.
    const bool wasTap =
        currentPressIsEligible && currentPressStartedAt && isWithin(t - *currentPressStartedAt, maximumTapDuration);
    const bool completesPair = wasTap && lastTapCompletedAt && isWithin(t - *lastTapCompletedAt, maximumTapInterval);
    commandIsDown = false;
    currentPressStartedAt.reset();
    currentPressIsEligible = false;
    if (completesPair)
        lastTapCompletedAt.reset();
    else if (wasTap)
        lastTapCompletedAt = t;
    else
        lastTapCompletedAt.reset();
    return completesPair;
}

void CommandDoubleTapRecognizer::handleKeyDown()
{
    lastTapCompletedAt.reset();
    if (commandIsDown)
        currentPressIsEligible = false;
}

} // namespace tamso
