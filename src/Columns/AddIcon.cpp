/*
 * Draws a base symbol with a plus badge into whatever frame the caller passes. The widget only
 * holds a kind and a fixed size and hands its rectangle to the free function, which other widgets
 * can call with their own painter.
 */
#include "Columns/AddIcon.h"

#include "Columns/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tamso {

void paintAddIcon(QPainter& painter, const QRectF& frame, AddIconKind kind)
{
    // Base symbol 13, a 10-point plus badge on a window-coloured disc at the bottom-trailing corner.
    const QString base = kind == AddIconKind::todo ? QStringLiteral("lightbulb.fill") : QStringLiteral("macwindow");
    const qreal baseSize = 13;
    QRectF baseRect(0, 0, baseSize + 2, baseSize + 2);
    // In a 24 x 24 frame the 15-wide base covers 3 to 18 and the badge 12 to 22 on both axes.
    baseRect.moveCenter(frame.center() - QPointF(1.5, 1.5));
    paintSymbol(painter, baseRect, base, baseSize, SystemColor::secondary());
    const qreal badge = 10;
    const QRectF badgeRect(frame.right() - badge - 2, frame.bottom() - badge - 2, badge, badge);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColor::windowBackground());
    // The disc reaches one unit past the badge, cutting a gap between the plus and the base
    // symbol.
    painter.drawEllipse(badgeRect.adjusted(-1, -1, 1, 1));
    painter.restore();
    paintSymbol(painter, badgeRect, QStringLiteral("plus.circle.fill"), badge, SystemColor::primary());
}

AddIcon::AddIcon(AddIconKind kind, const QSize& frame, QWidget* parent) : QWidget(parent), m_kind(kind), m_frame(frame)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(frame);
}

void AddIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintAddIcon(painter, rect(), m_kind);
}

} // namespace tamso
