#include "Platform/Qt/QtScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace tamso {

namespace {

int toMilliseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    return ms > 1e9 ? 1000000000 : static_cast<int>(ms);
}

// Timers are parented to the application object so they live on the main thread and cannot
// outlive the event loop they need. All of them are precise: a coarse timer may fire 5% early,
// which would clear a 2 s message at 1.9 s.
QObject* mainContext()
{
    return QCoreApplication::instance();
}

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(int intervalMs, std::function<void()> tick) : m_timer(new QTimer(mainContext()))
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(intervalMs);
        QObject::connect(m_timer.data(), &QTimer::timeout, m_timer.data(), std::move(tick));
        m_timer->start();
    }
    ~QtRepeatingTimer() override { invalidate(); }

    void invalidate() override
    {
        if (!m_timer)
            return;
        m_timer->stop();
        // deleteLater: invalidate may be called from inside the tick itself.
        m_timer->deleteLater();
        m_timer = nullptr;
    }

private:
    // Weak: the application object deletes the timer with itself, which may come first.
    QPointer<QTimer> m_timer;
};

} // namespace

std::unique_ptr<RepeatingTimer> QtScheduler::scheduleRepeating(double intervalSeconds, std::function<void()> tick)
{
    return std::make_unique<QtRepeatingTimer>(toMilliseconds(intervalSeconds), std::move(tick));
}

void QtScheduler::after(double seconds, std::function<void()> work)
{
    QTimer::singleShot(toMilliseconds(seconds), Qt::PreciseTimer, mainContext(), std::move(work));
}

void QtScheduler::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(mainContext(), std::move(work), Qt::QueuedConnection);
}

double QtScheduler::now() const
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

QDateTime QtScheduler::currentDateTime() const
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace tamso
