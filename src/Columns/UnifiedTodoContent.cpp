#include "Columns/UnifiedTodoContent.h"

#include "Columns/AccessibleRole.h"

#include "Columns/AddIcon.h"
#include "Columns/AddIconButton.h"
#include "Columns/ColumnText.h"
#include "Columns/GoalMetricBadge.h"
#include "Columns/Symbols.h"
#include "Columns/TodoListView.h"
#include "Columns/UnifiedTodoColumn.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamso {

namespace {

constexpr int symbolWidth = 18;
constexpr int headerSpacing = 10;
constexpr int actionSpacing = 6;

} // namespace

UnifiedTodoContent::UnifiedTodoContent(UnifiedTodoColumn* column) : ColumnCardFace(column), m_column(column)
{
    setObjectName(QStringLiteral("unifiedTodoContent"));
    m_badge = new GoalMetricBadge(QStringLiteral("checklist"), 0, this);
    m_badge->setObjectName(QStringLiteral("checklistBadge"));
    m_add = new AddIconButton(AddIconKind::todo, QSize(24, 24), this);
    m_add->setObjectName(QStringLiteral("addTodoButton"));
    m_add->setFocusPolicy(Qt::NoFocus);
    // Any open edit is committed by beginAdding, not here.
    connect(m_add, &QAbstractButton::clicked, this, [column] { column->beginAdding(); });
}

void UnifiedTodoContent::apply(const UnifiedTodoColumnValue& value)
{
    // The face paints the header's texts, fill and outline; the badge and the list repaint themselves.
    const bool faceChanged = m_title != value.copy.allTodosTitle() || m_subtitle != value.copy.allTodosSubtitle()
        || m_selected != value.isSelected;
    if (faceChanged)
        m_textHeightWidth = -1;
    m_title = value.copy.allTodosTitle();
    m_subtitle = value.copy.allTodosSubtitle();
    m_selected = value.isSelected;
    // Taken before the new count is set: a badge that changes width leaves the texts a different
    // width and can change their wrapping and the header's height.
    const int badgeWidth = m_badge->sizeHint().width();
    m_badge->setValue(value.entries.size());
    setToolTipIfChanged(m_add, value.copy.addTodo());
    setAccessibleNameIfChanged(m_add, value.copy.addTodo());
    if (faceChanged || m_badge->sizeHint().width() != badgeWidth) {
        updateGeometry();
        layoutChildren();
        update();
    }
}

void UnifiedTodoContent::setTodoList(TodoListView* list)
{
    m_list = list;
    layoutChildren();
}

// Expects the width inside the padding. With 300 inside, a badge 40 wide and a button 24 wide, the
// actions take 40 + 6 + 24 = 70 and the texts get 300 - 18 - 10 - 8 - 70 = 194.
int UnifiedTodoContent::headerTextWidth(int width) const
{
    const int actions = m_badge->sizeHint().width() + actionSpacing + m_add->sizeHint().width();
    return std::max(40, width - symbolWidth - headerSpacing - 8 - actions);
}

int UnifiedTodoContent::headerHeight(int width) const
{
    const int textWidth = headerTextWidth(width);
    // The height is kept for the last width only. A resized badge changes textWidth and so misses
    // the cache by itself; changed texts need the reset in apply.
    if (textWidth != m_textHeightWidth) {
        m_textHeight = headerTextHeight(m_title, m_subtitle, textWidth, 2);
        m_textHeightWidth = textWidth;
    }
    return std::max({m_textHeight, m_add->sizeHint().height(), m_badge->sizeHint().height()});
}

int UnifiedTodoContent::heightForWidth(int width) const
{
    const int inner = std::max(1, width - 2 * padding);
    // The 1 between the two spacings is the divider's row; layoutChildren starts the list after
    // the same sum.
    int height = padding + headerHeight(inner) + spacing + 1 + spacing;
    if (m_list)
        height += m_list->heightForWidth(inner);
    return height + padding;
}

QSize UnifiedTodoContent::sizeHint() const
{
    return heightForWidthHint(*this, 340);
}

void UnifiedTodoContent::layoutChildren()
{
    const int inner = std::max(1, width() - 2 * padding);
    const QSize add = m_add->sizeHint();
    const QSize badge = m_badge->sizeHint();
    const int right = padding + inner;
    // Button and badge are centred on each other, not on the texts: beside a button 24 high, a
    // badge 18 high sits 3 pixels lower than the button's top.
    const int rowHeight = std::max(add.height(), badge.height());
    m_add->setGeometry(right - add.width(), padding + (rowHeight - add.height()) / 2, add.width(), add.height());
    m_badge->setGeometry(right - add.width() - actionSpacing - badge.width(),
                         padding + (rowHeight - badge.height()) / 2, badge.width(), badge.height());
    if (m_list) {
        const int top = padding + headerHeight(inner) + spacing + 1 + spacing;
        m_list->setGeometry(padding, top, inner, m_list->heightForWidth(inner));
    }
}

void UnifiedTodoContent::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, event->rect(), m_selected ? withAlpha(SystemColor::blue(), 0.08) : QColor(Qt::white),
              withAlpha(SystemColor::blue(), m_selected ? 0.75 : 0.25), m_selected ? 2 : 1);

    const int inner = std::max(1, width() - 2 * padding);
    // The half pixel centres a pen of width 1 on a single pixel row, so the line stays sharp under
    // antialiasing.
    const qreal dividerY = padding + headerHeight(inner) + spacing + 0.5;
    // A repaint of rows below the header (a todo that came or went) or of the count badge leaves
    // what it does not meet alone: shaping and drawing clipped-away text is not free.
    const QRect exposed = event->rect();
    if (exposed.top() > dividerY + 1)
        return;
    const QRectF symbol(padding, padding + 2, symbolWidth, 18);
    // The area is widened a little so that ink reaching past its box is repainted too; the texts
    // get a margin for the same reason.
    if (exposed.intersects(symbol.toAlignedRect().adjusted(-2, -2, 2, 2)))
        paintSymbol(painter, symbol, QStringLiteral("checklist"), 16, SystemColor::blue());
    const int left = padding + symbolWidth + headerSpacing;
    const int textWidth = headerTextWidth(inner);
    if (exposed.intersects(QRect(left - 4, 0, textWidth + 8, int(dividerY))))
        drawHeaderText(painter, QPointF(left, padding), textWidth, m_title, m_subtitle, 2);

    if (exposed.bottom() >= dividerY - 1) {
        // An alpha of 26 out of 255 is black at about a tenth of its strength.
        painter.setPen(QPen(QColor(0, 0, 0, 26), 1));
        painter.drawLine(QPointF(padding, dividerY), QPointF(padding + inner, dividerY));
    }
}

void UnifiedTodoContent::clicked()
{
    // Read from the column at each click, so the newest callback runs even if its value looked the
    // same and never came through apply.
    if (m_column->value().onSelect)
        m_column->value().onSelect();
}

} // namespace tamso
