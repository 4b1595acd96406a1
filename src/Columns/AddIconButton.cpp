/*
 * A button that never takes keyboard focus and paints the shared add icon across its whole area.
 */
#include "Columns/AddIconButton.h"

#include <QPainter>

namespace tamso {

AddIconButton::AddIconButton(AddIconKind kind, const QSize& frame, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_frame(frame)
{
    setFixedSize(frame);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void AddIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Set before painting, so base, disc and badge all fade while pressed.
    if (isDown())
        painter.setOpacity(0.6);
    paintAddIcon(painter, rect(), m_kind);
}

} // namespace tamso
