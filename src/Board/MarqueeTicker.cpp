/*
 * Drives scrolling titles from a single-shot timer that is armed again after each tick while
 * titles remain. Adding the first title arms it, and removing the last one stops it. Each tick
 * passes the planned grid time, not the actual wake-up time, to the listed titles.
 */
#include "Board/MarqueeTicker.h"

#include "Board/MarqueeGoalTitle.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace tamso {

MarqueeTicker& MarqueeTicker::shared()
{
    static MarqueeTicker* ticker = new MarqueeTicker; // lives as long as the titles may
    return *ticker;
}

MarqueeTicker::MarqueeTicker()
{
    m_timer.setObjectName(QStringLiteral("marquee"));
    m_timer.setSingleShot(true);
    // A tick that came early would wake the process once more for nothing.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MarqueeTicker::tick);
}

qint64 MarqueeTicker::now()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

void MarqueeTicker::add(MarqueeGoalTitle* title)
{
    if (std::find(m_titles.begin(), m_titles.end(), title) != m_titles.end())
        return;
    m_titles.push_back(title);
    if (!m_timer.isActive())
        scheduleNext();
}

void MarqueeTicker::remove(MarqueeGoalTitle* title)
{
    std::erase(m_titles, title);
    if (m_titles.empty())
        m_timer.stop();
}

double MarqueeTicker::interval() const
{
    qreal ratio = 1;
    for (const MarqueeGoalTitle* title : m_titles)
        ratio = std::max(ratio, title->devicePixelRatioF());
    return 1000.0 / (MarqueeGoalTitle::pointsPerSecond * ratio);
}

void MarqueeTicker::tick()
{
    ++m_ticks;
    // A title may stop (and leave the list) while it moves.
    const std::vector<MarqueeGoalTitle*> titles = m_titles;
    // Each pointer is looked up in the live list before it is used, because an earlier title's
    // move may have removed it.
    for (MarqueeGoalTitle* title : titles)
        if (std::find(m_titles.begin(), m_titles.end(), title) != m_titles.end())
            title->advanceTo(m_dueAt);
    if (!m_titles.empty())
        scheduleNext();
}

void MarqueeTicker::scheduleNext()
{
    const double step = interval();
    const qint64 current = now();
    // Picks the first grid point strictly after now. At a ratio of 1 the step is about 71.43 ms,
    // so at 100 ms the tick is due at 142.86 and the timer waits 43 ms. Rounding up keeps the
    // timer from firing before the grid point.
    m_dueAt = (std::floor(double(current) / step) + 1) * step;
    m_timer.start(std::max(1, int(std::ceil(m_dueAt - double(current)))));
}

} // namespace tamso
