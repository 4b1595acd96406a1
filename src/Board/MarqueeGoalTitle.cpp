#include "Board/MarqueeGoalTitle.h"

#include "Board/MarqueeTicker.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamso {

MarqueeGoalTitle::MarqueeGoalTitle(QWidget* parent, qreal width, qreal gap)
    : QWidget(parent)
    , m_width(width)
    , m_gap(gap)
    , m_clock(&MarqueeTicker::now)
{
    setFixedSize(int(std::ceil(m_width)), height);
    setAttribute(Qt::WA_TransparentForMouseEvents); // the chip around it takes the clicks
}

MarqueeGoalTitle::~MarqueeGoalTitle()
{
    MarqueeTicker::shared().remove(this);
    if (m_window)
        m_window->removeEventFilter(this);
}

QFont MarqueeGoalTitle::titleFont(bool emphasized)
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(emphasized ? QFont::DemiBold : QFont::Medium);
    return font;
}

void MarqueeGoalTitle::setClock(Clock clock)
{
    m_ownClock = bool(clock);
    m_clock = clock ? std::move(clock) : Clock(&MarqueeTicker::now);
    startMarquee();
}

void MarqueeGoalTitle::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_textWidth.reset();
    m_scrollingText.reset();
    setAccessibleName(text);
    startMarquee();
}

void MarqueeGoalTitle::setEmphasized(bool emphasized)
{
    if (emphasized == m_emphasized)
        return;
    m_emphasized = emphasized;
    m_textWidth.reset();
    m_scrollingText.reset();
    startMarquee();
}

qreal MarqueeGoalTitle::textWidth() const
{
    // Every paint asks; shaping the text is what costs, so the answer is kept until text or font change.
    if (!m_textWidth)
        m_textWidth = QFontMetricsF(titleFont(m_emphasized)).horizontalAdvance(m_text);
    return *m_textWidth;
}

int MarqueeGoalTitle::passDuration() const
{
    const qreal width = textWidth();
    if (width <= m_width)
        return 0;
    // A text 100 wide with a gap of 18 takes 118 / 14 = 8.43 s, returned as 8429 ms. The minimum
    // matters only when text and gap together are under 56, which takes a narrower title than the
    // default.
    const qreal seconds = std::max((width + m_gap) / pointsPerSecond, minimumPassSeconds);
    // A pasted title of millions of characters must still give a valid (if very long) pass.
    return int(std::min(std::round(seconds * 1000), double(std::numeric_limits<int>::max())));
}

bool MarqueeGoalTitle::isRunning() const
{
    return m_passStart.has_value();
}

bool MarqueeGoalTitle::canBeSeen() const
{
    // A minimised window's widgets stay visible for Qt (they only get hide events). A window
    // that its platform reports as unexposed (unmapped, on another desktop, or covered where the
    // platform says so) pauses as well, and so does one that the owner was told is covered.
    return isVisible() && !m_windowCovered && !window()->isMinimized() && (!m_window || m_window->isExposed());
}

void MarqueeGoalTitle::setWindowCovered(bool covered)
{
    if (covered == m_windowCovered)
        return;
    m_windowCovered = covered;
    followVisibility();
}

void MarqueeGoalTitle::followVisibility()
{
    if (!canBeSeen())
        stop();
    else if (!isRunning())
        startMarquee();
}

void MarqueeGoalTitle::stop()
{
    MarqueeTicker::shared().remove(this);
    m_passStart.reset();
}

void MarqueeGoalTitle::startMarquee()
{
    stop();
    setOffset(0);
    if (passDuration() > 0 && canBeSeen()) {
        m_passStart = m_clock();
        MarqueeTicker::shared().add(this);
    }
    update();
}

void MarqueeGoalTitle::advance()
{
    advanceTo(double(m_clock()));
}

void MarqueeGoalTitle::advanceTo(double processMilliseconds)
{
    if (!m_passStart)
        return;
    const qint64 duration = passDuration();
    const qreal ratio = std::max(devicePixelRatioF(), qreal(1) / 64);
    const qreal pixels = passDistance() * ratio; // device pixels per pass
    if (duration <= 0 || !(pixels > 0) || !std::isfinite(pixels)) {
        stop();
        return;
    }
    const double at = m_ownClock ? double(m_clock()) : processMilliseconds;
    const double phase = std::fmod(std::max(at - double(*m_passStart), 0.0), double(duration));
    // Whole device pixels moved so far in this pass.
    const qreal moved = std::floor(qreal(phase) * pixels / qreal(duration) + 1e-9);
    setOffset(-moved / ratio);
}

void MarqueeGoalTitle::setOffset(qreal offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

QSize MarqueeGoalTitle::sizeHint() const
{
    return {int(std::ceil(m_width)), height};
}

void MarqueeGoalTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF frame(0, 0, m_width, height);
    painter.setClipRect(frame);
    painter.setFont(titleFont(m_emphasized));
    painter.setPen(palette().color(QPalette::WindowText));
    const qreal width = textWidth();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    if (width <= m_width) {
        painter.drawText(frame, flags, m_text);
        return;
    }
    // Laid out once per text and weight, not at each of the many repaints of a pass.
    if (!m_scrollingText) {
        m_scrollingText.emplace(m_text);
        m_scrollingText->setTextFormat(Qt::PlainText);
        m_scrollingText->setPerformanceHint(QStaticText::AggressiveCaching);
        m_scrollingText->prepare(QTransform(), painter.font());
        // Centred by the height of the laid-out line, as drawText centres it: a fallback font
        // (CJK) makes the line taller than the title font alone.
        QTextLayout layout(m_text, painter.font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        m_scrollingTop = (height - (line.ascent() + line.descent())) / 2;
    }
    painter.drawStaticText(QPointF(m_offset, m_scrollingTop), *m_scrollingText);
    painter.drawStaticText(QPointF(m_offset + width + m_gap, m_scrollingTop), *m_scrollingText);
}

void MarqueeGoalTitle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        m_textWidth.reset();
        m_scrollingText.reset();
        startMarquee();
    }
}

void MarqueeGoalTitle::watchWindow()
{
    QWindow* handle = window()->windowHandle();
    if (handle == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = handle;
    if (m_window)
        m_window->installEventFilter(this);
}

bool MarqueeGoalTitle::eventFilter(QObject* watched, QEvent* event)
{
    // The window's answer is already current when its expose event is delivered.
    if (watched == m_window && event->type() == QEvent::Expose)
        followVisibility();
    return QWidget::eventFilter(watched, event);
}

void MarqueeGoalTitle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    startMarquee();
}

void MarqueeGoalTitle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stop();
}

} // namespace tamso
