/*
 * Checks in two ways how a double tap of the Super key is recognized. One suite puts the
 * recognizer into a given state, feeds it a single flags-changed event and compares both the
 * return value and the whole resulting state. The other starts from a default-constructed state,
 * plays a list of timed events and collects the timestamps of the calls that returned true. Time
 * enters only as an argument of the events, so nothing here sleeps or reads a clock.
 */
#include "App/CommandDoubleTapRecognizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tamso {
namespace {

using State = CommandDoubleTapRecognizer;

// Builds a state in one expression so that a table row can hold it. An absent start or last tap is
// passed as {}, which is distinct from a time of 0.0.
State state(bool down, std::optional<double> start, bool eligible, std::optional<double> lastTap)
{
    State s;
    s.commandIsDown = down;
    s.currentPressStartedAt = start;
    s.currentPressIsEligible = eligible;
    s.lastTapCompletedAt = lastTap;
    return s;
}

// Used for failure messages only. std::to_string prints six decimals, so 5.2 reads as 5.200000,
// and two times that differ by less than a microsecond can look the same although the comparison
// failed.
std::string describe(const State& s)
{
    auto seconds = [](std::optional<double> t) { return t ? std::to_string(*t) : std::string("absent"); };
    return std::string(s.commandIsDown ? "down" : "up") + ", start " + seconds(s.currentPressStartedAt)
        + (s.currentPressIsEligible ? ", eligible" : ", not eligible") + ", last tap " + seconds(s.lastTapCompletedAt);
}

// One row of the transition table: the state before, one flags-changed event, the state after.
struct Transition {
    const char* name;
    State before;
    // Both flags describe the modifiers as they stand after the event, not which key changed. A
    // row with commandDown true on a state that is already down therefore means that another
    // modifier may have moved while Super stayed held.
    bool commandDown;
    bool otherModifier;
    double t;
    State after;
    // The expected return value: true only for the release that finishes the second tap of a pair.
    bool completes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Transition. Without it a failing row would be shown as a dump of its bytes.
void PrintTo(const Transition& row, std::ostream* out)
{
    *out << row.name;
}

class TransitionTest : public ::testing::TestWithParam<Transition> {};

TEST_P(TransitionTest, FollowsTheTable)
{
    const Transition& row = GetParam();
    // A copy, because the parameter is const and the call below changes the state. The return
    // value is checked first, since that call is also what produces the state compared afterwards.
    State s = row.before;
    EXPECT_EQ(s.handleFlagsChanged(row.commandDown, row.otherModifier, row.t), row.completes);
    // Exact comparison of doubles works here because the recognizer is expected to store event
    // times as they came, never a computed difference.
    EXPECT_EQ(s, row.after) << "got " << describe(s) << ", want " << describe(row.after);
}

// The timing rows sit on both sides of each limit. A press from 1.0 to 1.45 (0.45 s) is still a
// tap, one from 5.0 to 5.46 is not and also clears the pending tap. Between releases, 11.69 to
// 12.05 (0.36 s) completes a pair, while 5.0 to 5.37 does not and stores 5.37 as a new first tap.
// Another modifier spoils a press when it is down at the start or joins later, and clears a
// pending tap while Super is up, but on the release itself it is ignored.
INSTANTIATE_TEST_SUITE_P(CommandDoubleTapRecognizer, TransitionTest,
                         ::testing::Values(Transition{"UpPressPlain", state(false, {}, false, 5.0), true, false, 5.2,
                                                      state(true, 5.2, true, 5.0), false},
                                           Transition{"UpPressWithOther", state(false, {}, false, 5.0), true, true, 5.2,
                                                      state(true, 5.2, false, 5.0), false},
                                           Transition{"DownStillPlain", state(true, 5.2, true, 5.0), true, false, 5.3,
                                                      state(true, 5.2, true, 5.0), false},
                                           Transition{"DownStillWithOther", state(true, 5.2, true, 5.0), true, true,
                                                      5.3, state(true, 5.2, false, {}), false},
                                           Transition{"ReleaseCompletesPair", state(true, 5.2, true, 5.0), false, false,
                                                      5.3, state(false, {}, false, {}), true},
                                           Transition{"ReleaseAtBothLimitsCompletes", state(true, 12.0, true, 11.69),
                                                      false, false, 12.05, state(false, {}, false, {}), true},
                                           Transition{"ReleasePressExactlyAtLimitIsTap", state(true, 1.0, true, {}),
                                                      false, false, 1.45, state(false, {}, false, 1.45), false},
                                           Transition{"ReleaseFirstTap", state(true, 5.2, true, {}), false, false, 5.3,
                                                      state(false, {}, false, 5.3), false},
                                           Transition{"ReleaseTooLateAfterFirstTapStartsNewPair",
                                                      state(true, 5.2, true, 5.0), false, false, 5.37,
                                                      state(false, {}, false, 5.37), false},
                                           Transition{"ReleaseOfIneligiblePress", state(true, 5.2, false, 5.0), false,
                                                      false, 5.3, state(false, {}, false, {}), false},
                                           Transition{"ReleaseWithoutStart", state(true, {}, true, 5.0), false, false,
                                                      5.3, state(false, {}, false, {}), false},
                                           Transition{"ReleaseOfLongPress", state(true, 5.0, true, 4.9), false, false,
                                                      5.46, state(false, {}, false, {}), false},
                                           Transition{"ReleaseIgnoresOtherFlag", state(true, 5.2, true, 5.0), false,
                                                      true, 5.3, state(false, {}, false, {}), true},
                                           Transition{"UpWithOtherDropsPendingTap", state(false, {}, false, 5.0), false,
                                                      true, 5.1, state(false, {}, false, {}), false},
                                           Transition{"UpPlainChangesNothing", state(false, {}, false, 5.0), false,
                                                      false, 5.1, state(false, {}, false, 5.0), false}),
                         [](const ::testing::TestParamInfo<Transition>& info) { return std::string(info.param.name); });

// Whole sequences of what the key monitor reports, with the events' own timestamps.
struct Event {
    // The kinds name physical actions, which the test turns into recognizer calls.
    // superDownWithOther reports another modifier for that one event without marking it as held,
    // so the next superUp reports none.
    enum Kind { superDown, superUp, otherDown, otherUp, superDownWithOther, key } kind;
    double t;
};

struct Sequence {
    const char* name;
    std::vector<Event> events;
    // Empty means that the sequence must not complete any pair.
    std::vector<double> summonsAt; // the timestamps of the events that complete a double tap
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class SequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(SequenceTest, SummonsExactlyWhenExpected)
{
    State s;
    // Flags-changed events carry the full modifier state, so the other modifier has to be
    // remembered between events and repeated when Super changes.
    bool otherHeld = false;
    std::vector<double> summons;
    for (const Event& e : GetParam().events) {
        bool completes = false;
        switch (e.kind) {
        case Event::superDown: completes = s.handleFlagsChanged(true, otherHeld, e.t); break;
        case Event::superUp: completes = s.handleFlagsChanged(false, otherHeld, e.t); break;
        case Event::superDownWithOther: completes = s.handleFlagsChanged(true, true, e.t); break;
        case Event::otherDown:
            otherHeld = true;
            // The other modifier moved, not Super, so the recognizer's own record of Super is
            // passed back unchanged. Passing a fixed value instead would look like a press or
            // release of Super.
            completes = s.handleFlagsChanged(s.commandIsDown, true, e.t);
            break;
        case Event::otherUp:
            otherHeld = false;
            completes = s.handleFlagsChanged(s.commandIsDown, false, e.t);
            break;
        // An ordinary key goes through a separate call with no timestamp and can't complete a
        // pair, so completes stays false.
        case Event::key: s.handleKeyDown(); break;
        }
        if (completes)
            summons.push_back(e.t);
    }
    // Compares times as well as their number, so a summon on the wrong release fails too. Both
    // sides come from the same literals, which makes exact equality sound.
    EXPECT_EQ(summons, GetParam().summonsAt);
}

using E = Event;
// These show what is carried from one event to the next. A release at 0.47 is 0.37 s after the one
// at 0.1, so it becomes a first tap, and the release at 0.6, 0.13 s later, completes. With four
// quick taps the pair at 0.3 uses up both its taps: 0.5 only starts a new pair and 0.7 completes
// it. A key at 0.05 during the first press makes that press worthless, so 0.3 counts as the first
// tap and 0.5 as the second. Letting go of Shift at 0.25 does not make the press eligible again.
INSTANTIATE_TEST_SUITE_P(
    CommandDoubleTapRecognizer, SequenceTest,
    ::testing::Values(
        Sequence{
            "TwoQuickTaps", {{E::superDown, 0.0}, {E::superUp, 0.1}, {E::superDown, 0.2}, {E::superUp, 0.3}}, {0.3}},
        // Millisecond server times: the limits hold to the millisecond despite binary fractions.
        Sequence{"LimitsAreInclusive",
                 {{E::superDown, 100.000}, {E::superUp, 100.450}, {E::superDown, 100.460}, {E::superUp, 100.810}},
                 {100.810}},
        Sequence{"SecondRelease370msLaterBecomesFirstTap",
                 {{E::superDown, 0.0},
                  {E::superUp, 0.1},
                  {E::superDown, 0.3},
                  {E::superUp, 0.47},
                  {E::superDown, 0.5},
                  {E::superUp, 0.6}},
                 {0.6}},
        Sequence{"ThreeTapsSummonOnceAndTheThirdStartsANewPair",
                 {{E::superDown, 0.0},
                  {E::superUp, 0.1},
                  {E::superDown, 0.2},
                  {E::superUp, 0.3},
                  {E::superDown, 0.4},
                  {E::superUp, 0.5},
                  {E::superDown, 0.6},
                  {E::superUp, 0.7}},
                 {0.3, 0.7}},
        Sequence{"KeyBetweenTapsCancels",
                 {{E::superDown, 0.0}, {E::superUp, 0.1}, {E::key, 0.15}, {E::superDown, 0.2}, {E::superUp, 0.3}},
                 {}},
        Sequence{"ShortcutDuringPressSpoilsIt",
                 {{E::superDown, 0.0},
                  {E::key, 0.05},
                  {E::superUp, 0.1},
                  {E::superDown, 0.2},
                  {E::superUp, 0.3},
                  {E::superDown, 0.4},
                  {E::superUp, 0.5}},
                 {0.5}},
        Sequence{"LongHoldIsNoTapAndDropsThePendingOne",
                 {{E::superDown, 0.0},
                  {E::superUp, 0.1},
                  {E::superDown, 0.2},
                  {E::superUp, 0.7},
                  {E::superDown, 0.8},
                  {E::superUp, 0.9}},
                 {}},
        Sequence{"CapsLockOnNeverSummons",
                 {{E::superDownWithOther, 0.0}, {E::superUp, 0.1}, {E::superDownWithOther, 0.2}, {E::superUp, 0.3}},
                 {}},
        Sequence{"ShiftBetweenTapsCancels",
                 {{E::superDown, 0.0},
                  {E::superUp, 0.1},
                  {E::otherDown, 0.15},
                  {E::otherUp, 0.17},
                  {E::superDown, 0.2},
                  {E::superUp, 0.3}},
                 {}},
        Sequence{"ShiftHeldDuringPressMakesItIneligible",
                 {{E::superDown, 0.0},
                  {E::superUp, 0.1},
                  {E::superDown, 0.2},
                  {E::otherDown, 0.22},
                  {E::otherUp, 0.25},
                  {E::superUp, 0.3}},
                 {}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tamso
