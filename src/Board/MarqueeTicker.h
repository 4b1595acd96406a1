#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

namespace tamso {

class MarqueeGoalTitle;

// The one wake-up of every scrolling title in the process. All titles move at the same speed,
// so one tick per device pixel of that speed moves each of them by one pixel: the process wakes
// 14 times a second at a ratio of 1 however many titles scroll, where a timer per title woke it
// once per pixel per title, out of step. The ticks lie on one fixed grid of the process clock and
// the titles are placed where that grid says, so a late wake-up never makes a title skip a pixel.
// Nothing runs while no title scrolls.
class MarqueeTicker final : public QObject {
public:
    static MarqueeTicker& shared();

    // A title whose pass runs; the first one starts the ticks.
    void add(MarqueeGoalTitle* title);
    // A title that stopped or went; the last one stops the ticks.
    void remove(MarqueeGoalTitle* title);

    bool isActive() const { return m_timer.isActive(); }
    // Time from one tick to the next: one device pixel at the titles' speed and finest ratio.
    double interval() const;
    // Moves every title to the current tick's place and waits for the next one; the timer calls it.
    void tick();
    // How often the ticks have woken the process so far.
    quint64 ticks() const { return m_ticks; }

    // Milliseconds of the process clock the grid is laid on.
    static qint64 now();

private:
    MarqueeTicker();
    void scheduleNext();

    std::vector<MarqueeGoalTitle*> m_titles;
    QTimer m_timer;
    double m_dueAt = 0; // the grid time of the pending tick
    quint64 m_ticks = 0;
};

} // namespace tamso
