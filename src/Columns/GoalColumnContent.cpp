#include "Columns/GoalColumnContent.h"

#include "Columns/GoalColumnHeader.h"
#include "Columns/GoalDragModifier.h"
#include "Columns/GoalWindowArea.h"
#include "Columns/TodoAddRow.h"
#include "Columns/TodoListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace tamso {

GoalColumnContent::GoalColumnContent(GoalColumn* column) : ColumnCardFace(column), m_column(column)
{
    setObjectName(QStringLiteral("goalColumnContent"));
    setAcceptDrops(true);
    m_drag = new GoalDragModifier(this, false, QString());
}

void GoalColumnContent::setParts(GoalColumnHeader* header, GoalWindowArea* windows)
{
    m_header = header;
    m_windows = windows;
    layoutChildren();
}

void GoalColumnContent::setTodoList(TodoListView* list)
{
    m_list = list;
    layoutChildren();
    updateGeometry();
}

// Must add up the same parts as layoutChildren, or the last part is cut off or leaves a gap. With
// a header of 40, no list and a window area of 130 the height is 16 + 40 + 18 + 130 + 16 = 220.
int GoalColumnContent::heightForWidth(int width) const
{
    const int inner = std::max(1, width - 2 * padding);
    int height = padding;
    if (m_header)
        height += m_header->heightForWidth(inner);
    // isVisibleTo asks whether the list itself is hidden, so the height is right even before the
    // card is on screen. A hidden list takes no spacing either.
    if (m_list && m_list->isVisibleTo(this))
        height += spacing + m_list->heightForWidth(inner);
    if (m_windows)
        height += spacing + m_windows->heightForWidth(inner);
    return height + padding;
}

QSize GoalColumnContent::sizeHint() const
{
    return heightForWidthHint(*this, 340);
}

void GoalColumnContent::layoutChildren()
{
    const int inner = std::max(1, width() - 2 * padding);
    int y = padding;
    if (m_header) {
        const int h = m_header->heightForWidth(inner);
        m_header->setGeometry(padding, y, inner, h);
        y += h;
    }
    if (m_list && m_list->isVisibleTo(this)) {
        y += spacing;
        const int h = m_list->heightForWidth(inner);
        m_list->setGeometry(padding, y, inner, h);
        y += h;
    }
    if (m_windows) {
        y += spacing;
        m_windows->setGeometry(padding, y, inner, m_windows->heightForWidth(inner));
    }
}

void GoalColumnContent::paintEvent(QPaintEvent* event)
{
    const GoalColumnValue& value = m_column->value();
    const bool lit = m_column->isTargeted() || value.isSelected;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A drag over the card and a selection share the accent tint, but only a selection thickens
    // the outline from 1 to 2. The unlit outline has alpha 0.09 * 255 = 22.95, rounded to 23.
    paintCard(painter, event->region(), lit ? withAlpha(value.accent, 0.12) : QColor(Qt::white),
              lit ? withAlpha(value.accent, 0.75) : QColor(0, 0, 0, int(std::lround(0.09 * 255))),
              value.isSelected ? 2 : 1);
}

void GoalColumnContent::clicked()
{
    if (m_column->value().onSelect)
        m_column->value().onSelect();
}

void GoalColumnContent::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_column->setTargeted(true);
}

void GoalColumnContent::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GoalColumnContent::dragLeaveEvent(QDragLeaveEvent*)
{
    m_column->setTargeted(false);
}

void GoalColumnContent::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here.
    m_column->setTargeted(false);
    QStringList items;
    if (event->mimeData()->hasText())
        items << event->mimeData()->text();
    if (m_column->handleColumnDrop(items))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace tamso
