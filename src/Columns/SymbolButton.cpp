/*
 * Draws one symbol as a button, over an optional outlined circle. The setters store what to show
 * and ask for a repaint, and paintEvent reads it back and leaves the symbol to paintSymbol. The
 * size is fixed to m_frame, so layouts neither stretch nor squeeze the button.
 */
#include "Columns/SymbolButton.h"

#include "Columns/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tamso {

SymbolButton::SymbolButton(const QString& symbol, qreal pixelSize, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_pixelSize(pixelSize)
    , m_color(color)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(m_frame);
}

void SymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolButton::setFrameSize(const QSize& size)
{
    m_frame = size;
    setFixedSize(size);
    updateGeometry();
}

void SymbolButton::setCircle(const QColor& fill, const QColor& outline)
{
    m_circle = std::make_pair(fill, outline);
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    if (m_circle) {
        // One pixel less than the shorter side leaves room for the outline, whose pen straddles
        // the circle's edge: a 24 by 24 frame gives a diameter of 23.
        const qreal diameter = std::min(frame.width(), frame.height()) - 1;
        QRectF circle(0, 0, diameter, diameter);
        circle.moveCenter(frame.center());
        painter.setPen(QPen(m_circle->second, 1));
        painter.setBrush(m_circle->first);
        painter.drawEllipse(circle);
    }
    paintSymbol(painter, frame, m_symbol, m_pixelSize, isEnabled() ? m_color : SystemColor::tertiary(), font());
}

} // namespace tamso
