/*
 * Tells a click from a drag. A left press stores its position, a move beyond the platform's drag
 * distance turns it into a drag, and a release while the position is still stored counts as a
 * click. m_pressPosition is the whole state of the gesture.
 */
#include "Columns/TodoDragHandle.h"

#include "Columns/AccessibleRole.h"
#include "Columns/Symbols.h"
#include "Columns/TextDrag.h"
#include "Columns/TodoRowStyle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace tamso {

using namespace todoRowMetrics;

TodoDragHandle::TodoDragHandle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("todoDragHandle"));
    setFixedSize(handleWidth, controlHeight);
    setCursor(Qt::OpenHandCursor);
    setAccessibleRole(this, QAccessible::Button);
}

void TodoDragHandle::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TodoDragHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, QRectF(rect()), QStringLiteral("line.3.horizontal"), m_pixelSize, SystemColor::tertiary());
}

void TodoDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPosition = event->position().toPoint();
    event->accept();
}

void TodoDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPosition)
        return;
    if ((event->position().toPoint() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, since a real drag runs its own event loop, and a release
    // that follows must not count as a click. An empty text thus ends the gesture with neither.
    m_pressPosition.reset();
    const QString text = dragText ? dragText() : QString();
    if (!text.isEmpty())
        startTextDrag(this, text);
}

void TodoDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressPosition) {
        event->ignore();
        return;
    }
    m_pressPosition.reset();
    // Letting go outside the handle cancels the click.
    if (rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

} // namespace tamso
