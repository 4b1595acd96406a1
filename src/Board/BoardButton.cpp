/*
 * Measures and paints a button from its look, tint, symbol, text and font. sizeHint() and
 * paintEvent() both build on symbolSize() and symbolGap, so a change to the content's layout has
 * to be made in both or the text no longer fits the size asked for. Setters that change the
 * measure call updateGeometry(), so that the layout asks for the size again.
 */
#include "Board/BoardButton.h"

#include "Columns/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamso {

namespace {
constexpr qreal symbolGap = 5;
}

BoardButton::BoardButton(Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_tint(look == Look::prominent ? QColor(Qt::black) : SystemColor::accent())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void BoardButton::setTint(const QColor& tint)
{
    // BoardHeader::redraw() sets the tint on every pass; an unchanged one costs no repaint.
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void BoardButton::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void BoardButton::setSmall(bool small)
{
    m_small = small;
    updateGeometry();
}

qreal BoardButton::symbolSize() const
{
    // pixelSize() is -1 for a font set in points, hence the fallback of 15. A 13 pixel font gives
    // 15.6, rounded to 16.
    return std::round(font().pixelSize() > 0 ? font().pixelSize() * 1.2 : 15);
}

QSize BoardButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = std::ceil(metrics.horizontalAdvance(text()));
    if (!m_symbol.isEmpty())
        width += symbolSize() + (text().isEmpty() ? 0 : symbolGap);
    const qreal horizontal = m_small ? 8 : 12;
    // The symbol's height counts even without a symbol, so buttons with the same font and control
    // size are equally high. A small button with a 16 pixel symbol, a 40 pixel text and a 16 pixel
    // line is 40 + 16 + 5 + 2 * 8 = 77 wide and 16 + 6 = 22 high.
    const qreal height = std::max(metrics.height(), symbolSize()) + (m_small ? 6 : 10);
    return QSize(int(std::ceil(width + 2 * horizontal)), int(std::ceil(height)));
}

QColor BoardButton::labelColor() const
{
    if (m_look == Look::prominent)
        return Qt::white;
    return m_tint;
}

void BoardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so fill, symbol and text all fade together.
    if (!isEnabled())
        painter.setOpacity(0.4);

    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_tint;
    if (m_look == Look::bordered)
        fill.setAlphaF(isDown() ? 0.24 : 0.14);
    else if (isDown())
        fill = fill.lighter(140);
    QPainterPath path;
    path.addRoundedRect(frame, m_small ? 6 : 7, m_small ? 6 : 7);
    painter.fillPath(path, fill);
    if (hasFocus()) {
        painter.setPen(QPen(SystemColor::accent(), 2));
        painter.drawPath(path);
    }

    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(text());
    const qreal symbol = m_symbol.isEmpty() ? 0 : symbolSize();
    const qreal content = textWidth + symbol + (symbol > 0 && !text().isEmpty() ? symbolGap : 0);
    // Content wider than the button starts at the left edge instead of at a negative x, so the
    // beginning stays readable.
    qreal x = std::max((width() - content) / 2, qreal(0));
    const QColor color = labelColor();
    if (symbol > 0) {
        paintSymbol(painter, QRectF(x, (height() - symbol) / 2, symbol, symbol), m_symbol, symbol, color, font());
        x += symbol + symbolGap;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     text());
}

void BoardButton::changeEvent(QEvent* event)
{
    // Both measures in sizeHint() depend on the font, so the layout has to ask again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

} // namespace tamso
