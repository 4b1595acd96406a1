/*
 * Drives QtScheduler through a real Qt event loop: a test hands over callbacks, then waits with
 * QTest::qWaitFor, which processes events until a condition holds or five seconds pass. Callbacks
 * that record results write to the test's locals by reference, so those locals have to stay alive
 * until the work has run. Two tests look past the scheduler's interface at the timers Qt itself
 * holds and pick them out by unusual intervals. The tests need an existing QCoreApplication and
 * have to run on its thread.
 */
#include "Platform/Qt/QtScheduler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace tamso {
namespace {

TEST(QtSchedulerTest, PostedWorkRunsOnTheMainThreadAtTheNextTurnInOrder)
{
    QtScheduler scheduler;
    QStringList ran;
    bool onMainThread = true;
    for (const char* name : {"first", "second", "third"}) {
        // The name is copied because the loop variable is gone by the time the work runs; the
        // other captures outlive the wait below.
        scheduler.post([&, name] {
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            ran << QString::fromLatin1(name);
        });
    }
    EXPECT_TRUE(ran.isEmpty()) << "posted work must not run inside post()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 5000));
    EXPECT_EQ(ran, (QStringList{"first", "second", "third"}));
    EXPECT_TRUE(onMainThread);
}

TEST(QtSchedulerTest, DelayedWorkRunsOnceInDueOrder)
{
    QtScheduler scheduler;
    QStringList ran;
    // Queued first but due last, so call order alone cannot produce the expected list. The zero
    // and negative delays are both due at once and keep their call order.
    scheduler.after(0.08, [&] { ran << "later"; });
    scheduler.after(0.0, [&] { ran << "at once"; });
    scheduler.after(-1.0, [&] { ran << "negative delay"; });
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 5000));
    // Runs past the 80 ms delay once more, so a callback that fired twice would add a fourth
    // entry.
    QTest::qWait(100);
    EXPECT_EQ(ran, (QStringList{"at once", "negative delay", "later"}));
}

// Each way of stopping a repeating timer: no tick may come after it.
enum class Stop { invalidate, destroyHandle, invalidateInsideTick, destroyHandleInsideTick };

class QtRepeatingTimerTest : public ::testing::TestWithParam<Stop> {};

TEST_P(QtRepeatingTimerTest, TicksRepeatUntilStoppedAndNeverAfter)
{
    QtScheduler scheduler;
    int ticks = 0;
    // Declared before the callback exists so that the callback can reach the handle and end it
    // from inside a tick.
    std::unique_ptr<RepeatingTimer> timer;
    const Stop stop = GetParam();
    timer = scheduler.scheduleRepeating(0.005, [&] {
        ++ticks;
        if (ticks == 3 && stop == Stop::invalidateInsideTick)
            timer->invalidate();
        if (ticks == 3 && stop == Stop::destroyHandleInsideTick)
            timer.reset();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    if (stop == Stop::invalidate)
        timer->invalidate();
    if (stop == Stop::destroyHandle)
        timer.reset();
    // Ticks may already have passed three when the stop comes from outside, so the count is taken
    // here rather than assumed.
    const int ticksWhenStopped = ticks;
    // Long enough for about twelve more ticks of 5 ms.
    QTest::qWait(60);
    EXPECT_EQ(ticks, ticksWhenStopped);
    if (stop == Stop::invalidateInsideTick || stop == Stop::destroyHandleInsideTick) {
        EXPECT_EQ(ticks, 3);
    }
    if (timer)
        timer->invalidate(); // a second invalidate is harmless
}

INSTANTIATE_TEST_SUITE_P(Stops, QtRepeatingTimerTest,
                         ::testing::Values(Stop::invalidate, Stop::destroyHandle, Stop::invalidateInsideTick,
                                           Stop::destroyHandleInsideTick));

// The types of the main thread's registered timers with that interval, on whichever object Qt
// keeps them.
QList<Qt::TimerType> timerTypesWithInterval(int intervalMs)
{
    // Without an argument this is the calling thread's dispatcher, hence the main thread's only
    // when called there.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // A set, so an object found under both roots is not counted twice.
    QSet<QObject*> objects;
    for (QObject* root : {static_cast<QObject*>(QCoreApplication::instance()), static_cast<QObject*>(dispatcher)}) {
        const QList<QObject*> children = root->findChildren<QObject*>();
        objects.unite(QSet<QObject*>(children.cbegin(), children.cend()));
    }
    QList<Qt::TimerType> types;
    for (QObject* object : objects) {
        for (const auto& timer : dispatcher->registeredTimers(object)) {
            if (timer.interval == intervalMs)
                types.append(timer.timerType);
        }
    }
    return types;
}

// Coarse timers may fire 5% early. Odd intervals keep Qt's own timers out of the lists.
TEST(QtSchedulerTest, RepeatingAndDelayedTimersArePrecise)
{
    QtScheduler scheduler;
    const auto timer = scheduler.scheduleRepeating(2.345, [] {});
    scheduler.after(2.346, [] {});
    // Comparing with a one-element list also proves that exactly one such timer exists.
    EXPECT_EQ(timerTypesWithInterval(2345), QList<Qt::TimerType>{Qt::PreciseTimer});
    EXPECT_EQ(timerTypesWithInterval(2346), QList<Qt::TimerType>{Qt::PreciseTimer});
    timer->invalidate();
}

// The application object deletes its children when it goes, which may be before a timer's
// owner lets go of the handle.
TEST(QtSchedulerTest, AHandleOutlivingItsTimerObjectIsSafe)
{
    QtScheduler scheduler;
    for (const bool invalidateFirst : {true, false}) {
        SCOPED_TRACE(invalidateFirst ? "invalidate, then destroy" : "destroy");
        auto handle = scheduler.scheduleRepeating(3.457, [] {});
        QList<QTimer*> timers;
        // Finds the timer only as a direct child of the application object.
        for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
            if (timer->interval() == 3457)
                timers.append(timer);
        }
        ASSERT_EQ(timers.size(), 1);
        delete timers.first();
        if (invalidateFirst)
            handle->invalidate();
        handle.reset();
    }
}

TEST(QtSchedulerTest, ClockIsProcessWideAndMovesForward)
{
    QtScheduler first;
    first.now();
    QTest::qWait(20);
    // After the 20 ms wait this is well above zero, so a clock started afresh by the second
    // scheduler would read less.
    const double earlier = first.now();
    EXPECT_GT(earlier, 0.0);
    QtScheduler second; // a scheduler made later reads the same clock, not one of its own
    EXPECT_GE(second.now(), earlier);
}

} // namespace
} // namespace tamso
