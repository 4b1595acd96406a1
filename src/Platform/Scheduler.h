#pragma once

#include <QDateTime>

#include <atomic>
#include <functional>
#include <memory>

namespace tamso {

// A cancellation flag shared between a task and whoever may cancel it.
class Cancellable {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};
using TaskHandle = std::shared_ptr<Cancellable>;
inline TaskHandle makeTaskHandle()
{
    return std::make_shared<Cancellable>();
}

class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void invalidate() = 0;
};

// Main-thread timers, delayed work and the clock.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Calls tick on the main thread every intervalSeconds until invalidated or destroyed.
    virtual std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds, std::function<void()> tick) = 0;
    // Runs work on the main thread once, after the delay (a sleep that nothing interrupts).
    virtual void after(double seconds, std::function<void()> work) = 0;
    // Runs work on the main thread at the next turn of the event loop.
    virtual void post(std::function<void()> work) = 0;
    // A monotonic clock in seconds, for pauses and intervals.
    virtual double now() const = 0;
    // Wall-clock time, for dates that are stored.
    virtual QDateTime currentDateTime() const = 0;
};

} // namespace tamso
