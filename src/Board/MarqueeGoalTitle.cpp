/*
 * Draws a single line of text in a fixed width and scrolls it when it is too long. A change of
 * text, weight or font drops the cached width and calls startMarquee, which measures again and
 * restarts the animation. The animation feeds setOffset, and paintEvent places the text by that
 * offset. Showing the widget restarts the scroll and hiding it stops the animation, so no timer
 * runs for a title that is off screen.
 */
#include "Board/MarqueeGoalTitle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamso {

MarqueeGoalTitle::MarqueeGoalTitle(QWidget* parent, qreal width, qreal gap)
    : QWidget(parent)
    , m_width(width)
    , m_gap(gap)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setObjectName(QStringLiteral("marquee"));
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setLoopCount(-1); // endless, always from the start: no reversing
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toReal()); });
    setFixedSize(int(std::ceil(m_width)), height);
    setAttribute(Qt::WA_TransparentForMouseEvents); // the chip around it takes the clicks
}

QFont MarqueeGoalTitle::titleFont(bool emphasized)
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(emphasized ? QFont::DemiBold : QFont::Medium);
    return font;
}

void MarqueeGoalTitle::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The cached width must go before startMarquee, which would otherwise time the pass by the old
    // text.
    m_textWidth.reset();
    setAccessibleName(text);
    startMarquee();
}

void MarqueeGoalTitle::setEmphasized(bool emphasized)
{
    if (emphasized == m_emphasized)
        return;
    m_emphasized = emphasized;
    m_textWidth.reset();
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

void MarqueeGoalTitle::startMarquee()
{
    // start() does nothing on a running animation, so without this stop a new text would carry on
    // from the middle of the old pass.
    m_animation->stop();
    setOffset(0);
    const int duration = passDuration();
    // A hidden title does not move; being shown starts it again.
    if (duration > 0 && isVisible()) {
        m_animation->setStartValue(0.0);
        // For a text 100 wide and a gap of 18 the offset runs from 0 to -118. The second copy,
        // drawn 118 further right, is then at 0, so the jump back to the start cannot be seen.
        m_animation->setEndValue(-(textWidth() + m_gap));
        m_animation->setDuration(duration);
        m_animation->start();
    }
    update();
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
    // TextDontClip leaves the cutting to the clip rectangle set above, which holds for both moving
    // copies.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    if (width <= m_width) {
        painter.drawText(frame, flags, m_text);
        return;
    }
    painter.drawText(QRectF(m_offset, 0, width, height), flags, m_text);
    painter.drawText(QRectF(m_offset + width + m_gap, 0, width, height), flags, m_text);
}

void MarqueeGoalTitle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // titleFont builds on the application font, so a change there makes the cached width stale.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        m_textWidth.reset();
        startMarquee();
    }
}

void MarqueeGoalTitle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startMarquee();
}

void MarqueeGoalTitle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The offset is left where it stopped; the next showEvent sets it back to 0.
    m_animation->stop();
}

} // namespace tamso
