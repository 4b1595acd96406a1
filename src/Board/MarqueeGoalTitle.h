#pragma once

#include <QPointer>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QWindow;

namespace tamso {

// A one-line title of fixed width. Text that does not fit scrolls sideways in an endless loop,
// two copies one gap apart, so that after a pass the second copy stands where the first began.
//
// The text moves in whole device pixels, one per tick of the process's shared marquee ticker (14
// times a second at a ratio of 1, for all titles together), and repaints only its own rectangle;
// a frame-rate animation would repaint the rail four times as often for the same motion. Nothing
// runs while the title is hidden (also when its window is minimised), while its window is not
// exposed, or while its owner says the window is fully covered by other windows (which Qt does
// not tell on every desktop).
class MarqueeGoalTitle : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal defaultWidth = 64;
    static constexpr qreal defaultGap = 18;
    static constexpr qreal pointsPerSecond = 14;
    static constexpr qreal minimumPassSeconds = 4;
    static constexpr int height = 15;

    // A monotonic clock in milliseconds; tests set their own.
    using Clock = std::function<qint64()>;

    explicit MarqueeGoalTitle(QWidget* parent = nullptr, qreal width = defaultWidth, qreal gap = defaultGap);
    ~MarqueeGoalTitle() override;

    QString text() const { return m_text; }
    // A new text or weight restarts the scroll from its start; an equal one changes nothing.
    void setText(const QString& text);
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized);

    qreal titleWidth() const { return m_width; }
    qreal gap() const { return m_gap; }
    // The shift the text is drawn at: whole device pixels, between minus one pass distance and 0.
    qreal offset() const { return m_offset; }

    // The text's width in the measuring font (the drawing font's weight), computed at each use.
    qreal textWidth() const;
    bool isScrolling() const { return textWidth() > m_width; }
    // Length of one pass in milliseconds; 0 while the text fits.
    int passDuration() const;
    // How far one pass moves the text: its width and the gap.
    qreal passDistance() const { return textWidth() + m_gap; }
    // A pass is under way: the text does not fit and the title can be seen.
    bool isRunning() const;

    // Whether other windows cover the title's window entirely. Covering pauses the pass; being
    // seen again starts it afresh, as showing does.
    bool isWindowCovered() const { return m_windowCovered; }
    void setWindowCovered(bool covered);

    // Sets the offset back to 0 and, when the text does not fit and the title can be seen, begins
    // a new endless pass.
    void startMarquee();
    // Moves the text to where the clock says it is; tests call it after setting their clock.
    void advance();
    // The ticker's call: moves the text to where it is at the given time of the process clock
    // (or, with a clock of its own, to where that clock says).
    void advanceTo(double processMilliseconds);

    void setClock(Clock clock);

    // The font the title draws and measures with at the given weight.
    static QFont titleFont(bool emphasized);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();
    bool canBeSeen() const;
    // Pauses a pass that cannot be seen, or starts one that now can.
    void followVisibility();
    void watchWindow();
    void setOffset(qreal offset);

    QString m_text;
    bool m_emphasized = false;
    bool m_windowCovered = false;
    qreal m_width;
    qreal m_gap;
    qreal m_offset = 0;
    mutable std::optional<qreal> m_textWidth;
    std::optional<QStaticText> m_scrollingText; // the scrolling variant's text, laid out once
    qreal m_scrollingTop = 0;
    Clock m_clock;
    bool m_ownClock = false; // a clock other than the process's, set by a test
    std::optional<qint64> m_passStart; // set while a pass runs
    QPointer<QWindow> m_window; // the window whose exposure pauses the pass
};

} // namespace tamso
