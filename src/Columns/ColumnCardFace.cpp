#include "Columns/ColumnCardFace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace tamso {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QSize heightForWidthHint(const QWidget& widget, int fallbackWidth)
{
    const int width = widget.width() > 1 ? widget.width() : fallbackWidth;
    return {width, widget.heightForWidth(width)};
}

ColumnCardFace::ColumnCardFace(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_StaticContents); // see resizeEvent
}

void ColumnCardFace::paintCard(QPainter& painter, const QRect& exposed, const QColor& fill, const QColor& outline,
                               qreal lineWidth)
{
    // A repaint inside the card (a row, a badge) meets neither the outline nor the rounded
    // corners: there the card is its plain fill. The outline of a tall card spans every line of
    // the window, and stroking it costs more than the row it is repainted for.
    const int margin = int(std::ceil(lineWidth)) + 1;
    const int corner = int(std::ceil(cornerRadius)) + margin;
    const QRect acrossCorners = rect().adjusted(margin, corner, -margin, -corner);
    const QRect betweenCorners = rect().adjusted(corner, margin, -corner, -margin);
    if (acrossCorners.contains(exposed) || betweenCorners.contains(exposed)) {
        painter.fillRect(exposed, fill);
        return;
    }
    QPainterPath path;
    const qreal inset = lineWidth / 2;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(outline, lineWidth));
    painter.drawPath(path);
}

bool ColumnCardFace::event(QEvent* event)
{
    // A part asks for a new size (rows, cards or texts changed): lay out again and tell the card around.
    if (event->type() == QEvent::LayoutRequest) {
        layoutChildren();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ColumnCardFace::resizeEvent(QResizeEvent* event)
{
    // The face keeps what it painted when only its height changes (its rows and texts grow and
    // shrink downwards): the lower corners and outline move from the old bottom to the new one.
    // Qt paints what a taller face uncovers; a new width lays out and repaints it all.
    const QSize old = event->oldSize();
    if (old.width() != width()) {
        update();
    } else {
        const int top = std::min(old.height(), height()) - int(std::ceil(cornerRadius)) - 3;
        update(QRect(0, top, width(), std::max(old.height(), height()) - top));
    }
    layoutChildren();
}

void ColumnCardFace::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
}

void ColumnCardFace::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressPosition)
        return;
    const QPoint press = *m_pressPosition;
    m_pressPosition.reset();
    // A press that became a drag (of the goal) is no click.
    if ((event->position().toPoint() - press).manhattanLength() >= QApplication::startDragDistance())
        return;
    if (rect().contains(event->position().toPoint()))
        clicked();
}

} // namespace tamso
