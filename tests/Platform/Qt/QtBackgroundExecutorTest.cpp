/*
 * Checks that work handed to the executor runs on other threads at low priority and that its
 * continuation is delivered on the main thread. Work either returns a value for a second callback
 * or returns the continuation itself. Delivery needs a running event loop, so the tests wait with
 * QTest when they want results and sleep plainly when they must hold delivery back. Destroying the
 * executor waits for running work and discards undelivered continuations.
 */
#include "Platform/Qt/QtBackgroundExecutor.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tamso {
namespace {

QThread* mainThread()
{
    return QCoreApplication::instance()->thread();
}

TEST(QtBackgroundExecutorTest, WorkRunsOffTheMainThreadAtLowPriorityAndResultsComeBackOnIt)
{
    QtBackgroundExecutor executor;
    constexpr int taskCount = 16;
    // Counted on worker threads, hence atomic. The results list needs no lock, since it is filled
    // and read on the main thread.
    std::atomic<int> offMainThread{0};
    std::atomic<int> lowPriority{0};
    QList<int> results;
    bool deliveredOnMainThread = true;
    for (int i = 0; i < taskCount; ++i) {
        executor.run<int>(
            [&, i] {
                if (QThread::currentThread() != mainThread())
                    ++offMainThread;
                if (QThread::currentThread()->priority() == QThread::LowPriority)
                    ++lowPriority;
                return i * i;
            },
            [&](int square) {
                deliveredOnMainThread = deliveredOnMainThread && QThread::currentThread() == mainThread();
                results << square;
            });
    }
    // Waiting this way processes events, without which no result would arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == taskCount; }, 10000));
    EXPECT_EQ(offMainThread.load(), taskCount);
    EXPECT_EQ(lowPriority.load(), taskCount);
    EXPECT_TRUE(deliveredOnMainThread);
    // Tasks may finish in any order. Sorted, the squares line up with their index again.
    std::sort(results.begin(), results.end());
    for (int i = 0; i < taskCount; ++i)
        EXPECT_EQ(results.at(i), i * i);
}

TEST(QtBackgroundExecutorTest, AnEmptyContinuationIsFine)
{
    QtBackgroundExecutor executor;
    std::atomic<bool> ran{false};
    executor.run([&]() -> std::function<void()> {
        ran = true;
        return {};
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, 5000));
    // Gives the event loop time to deliver the continuation; calling an empty std::function would
    // throw.
    QTest::qWait(20);
}

// The executor goes away while its work is running, or after the work has finished but before
// its continuation was delivered: the destructor waits for the work, and the continuation,
// whose receiver is gone, never runs (ASan catches a late one that touches freed memory).
enum class DestroyedWhen { workRunning, continuationQueued };

class QtBackgroundExecutorLifetimeTest : public ::testing::TestWithParam<DestroyedWhen> {};

TEST_P(QtBackgroundExecutorLifetimeTest, ALateContinuationDoesNothing)
{
    auto executor = std::make_unique<QtBackgroundExecutor>();
    std::atomic<bool> started{false};
    // For continuationQueued the gate is open from the start, so the work ends at once.
    std::atomic<bool> release{GetParam() == DestroyedWhen::continuationQueued};
    std::atomic<bool> finished{false};
    // Shared and captured by value, so the flag outlives whichever side goes first.
    auto continuationRan = std::make_shared<bool>(false);

    executor->run([&, continuationRan]() -> std::function<void()> {
        started = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished = true;
        return [continuationRan] { *continuationRan = true; };
    });

    // Wait without running the event loop, so that nothing can be delivered yet.
    while (!(GetParam() == DestroyedWhen::workRunning ? started.load() : finished.load()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The main thread is about to block in the destructor, so another thread has to open the gate
    // or the work would never end.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release = true;
    });
    executor.reset();
    EXPECT_TRUE(finished.load()) << "the destructor must wait for running work";
    releaser.join();

    // Runs the event loop, so that a continuation still queued would show itself.
    QTest::qWait(50);
    EXPECT_FALSE(*continuationRan);
}

INSTANTIATE_TEST_SUITE_P(Moments, QtBackgroundExecutorLifetimeTest,
                         ::testing::Values(DestroyedWhen::workRunning, DestroyedWhen::continuationQueued));

} // namespace
} // namespace tamso
