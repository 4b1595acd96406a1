// The manual clock that the store's tests drive: it must end every advance and stop a timer
// however its handle lets go.

#include "Platform/Fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamso {
namespace {

TEST(FakeSchedulerTest, AnIntervalOfNoLengthTicksEveryMillisecondAndTheClockStillMoves)
{
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for a value that is too small lets it through.
    for (const double interval : {0.0, -1.0, 1e-9, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(interval);
        FakeScheduler scheduler;
        int ticks = 0;
        const auto timer = scheduler.scheduleRepeating(interval, [&] { ++ticks; });
        const double start = scheduler.now();
        // Ticks fall at 1 to 10 milliseconds. The extra half millisecond keeps the tenth clear of
        // rounding, and the clock must end on the full 10.5.
        scheduler.advance(0.0105);
        EXPECT_EQ(ticks, 10);
        EXPECT_DOUBLE_EQ(scheduler.now(), start + 0.0105);
    }
}

TEST(FakeSchedulerTest, ATimerTicksAtItsIntervalUntilItsHandleLetsGo)
{
    enum class Stop { invalidate, destroyHandle, invalidateInsideTick, destroyHandleInsideTick };
    for (const Stop stop :
         {Stop::invalidate, Stop::destroyHandle, Stop::invalidateInsideTick, Stop::destroyHandleInsideTick}) {
        SCOPED_TRACE(int(stop));
        FakeScheduler scheduler;
        int ticks = 0;
        std::unique_ptr<RepeatingTimer> timer;
        // Assigned to a variable declared earlier, because the callback lets go of its own handle
        // through it.
        timer = scheduler.scheduleRepeating(0.5, [&] {
            ++ticks;
            if (ticks == 3 && stop == Stop::invalidateInsideTick)
                timer->invalidate();
            if (ticks == 3 && stop == Stop::destroyHandleInsideTick)
                timer.reset();
        });
        EXPECT_EQ(scheduler.activeRepeatingTimers(), 1);
        // At 0.5 second intervals the ticks fall at 0.5, 1.0 and 1.5, which makes three.
        scheduler.advance(1.6);
        EXPECT_EQ(ticks, 3);
        if (stop == Stop::invalidate)
            timer->invalidate();
        if (stop == Stop::destroyHandle)
            timer.reset();
        EXPECT_EQ(scheduler.activeRepeatingTimers(), 0);
        // Long enough for ten more ticks if the timer were still alive.
        scheduler.advance(5.0);
        EXPECT_EQ(ticks, 3);
    }
}

TEST(FakeSchedulerTest, AHandleOutlivingItsSchedulerIsSafe)
{
    // Declared outside the block so that it outlives the scheduler.
    std::unique_ptr<RepeatingTimer> timer;
    {
        FakeScheduler scheduler;
        timer = scheduler.scheduleRepeating(1.0, [] {});
    }
    timer->invalidate();
    timer.reset();
}

} // namespace
} // namespace tamso
