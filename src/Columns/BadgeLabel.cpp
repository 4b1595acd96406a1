/*
 * Measures and paints a small label of a symbol followed by text, and the capsule behind it.
 * Callers pass the same font to measuring and painting, since the size is worked out from that
 * font's metrics.
 */
#include "Columns/BadgeLabel.h"

#include "Columns/ColumnCardFace.h"
#include "Columns/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace tamso {

namespace {

constexpr qreal badgeSymbolSize = 11;
constexpr qreal labelGap = 3; // between a label's symbol and its number

QColor capsuleFill()
{
    return QColor(0, 0, 0, qRound(255 * 0.06));
}

} // namespace

namespace badgeLabel {

QFont badgeFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

void fillCapsule(QPainter& painter, const QRectF& rect)
{
    // Half the height as radius makes both ends full semicircles.
    RoundedRectPainter::shared().fill(painter, rect, rect.height() / 2, capsuleFill());
}

QSizeF labelSize(const QFont& font, const QString& text)
{
    QFontMetricsF metrics(font);
    // Must add up the same widths paintLabel steps over: text 12 wide gives 11 + 3 + 12 = 26.
    return QSizeF(badgeSymbolSize + labelGap + metrics.horizontalAdvance(text),
                  std::max(metrics.height(), badgeSymbolSize));
}

void paintLabel(QPainter& painter, const QPointF& topLeft, qreal height, const QFont& font, const QString& icon,
                const QString& text)
{
    const QColor color = SystemColor::secondary();
    paintSymbol(painter, QRectF(topLeft.x(), topLeft.y(), badgeSymbolSize, height), icon, badgeSymbolSize, color, font);
    painter.setFont(font);
    painter.setPen(color);
    // The width is far more than a label needs, so the text is not cut here; only the height
    // matters, for centring.
    const QRectF textRect(topLeft.x() + badgeSymbolSize + labelGap, topLeft.y(), 1e4, height);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QString countText(qint64 value)
{
    return QString::number(value);
}

} // namespace badgeLabel

} // namespace tamso
