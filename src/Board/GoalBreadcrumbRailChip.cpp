#include "Board/GoalBreadcrumbRailChip.h"

#include "Board/GoalBreadcrumbRail.h"
#include "Board/MarqueeGoalTitle.h"
#include "Columns/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace tamso {

GoalBreadcrumbRailChip::GoalBreadcrumbRailChip(QWidget* parent)
    : QAbstractButton(parent)
    , m_title(new MarqueeGoalTitle(this))
{
    setFocusPolicy(Qt::NoFocus); // the board's keys drive navigation, not the chips
    setAttribute(Qt::WA_Hover);
    m_title->move(horizontalPadding + dotSize + spacing, verticalPadding);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, SystemColor::secondary());
    m_title->setPalette(palette);
    setFixedSize(sizeHint());
}

void GoalBreadcrumbRailChip::setGoal(const Goal& goal, bool selected)
{
    // The rail hands every chip its goal at every change of any goal; most stayed as they were.
    const bool same = selected == m_selected && goal.id == m_goal.id && goal.title == m_goal.title
        && goal.accent == m_goal.accent && goal.todos.isSharedWith(m_goal.todos);
    if (same) {
        m_goal = goal;
        return;
    }
    const QString title = GoalBreadcrumbRail::breadcrumbTitle(goal);
    const bool selectionChanged = selected != m_selected;
    const bool repaint = selectionChanged || goal.accent != m_goal.accent;
    m_goal = goal;
    m_selected = selected;
    // Text first, then weight: each restarts the scroll only when it really changes.
    m_title->setText(title);
    m_title->setEmphasized(selected);
    if (toolTip() != title) {
        setToolTip(title);
        setAccessibleName(title);
    }
    // The constructor gave the colour of an unselected chip. Setting a palette resolves it
    // anew, and the rail sets every chip whenever any goal changes.
    if (selectionChanged) {
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, selected ? SystemColor::primary() : SystemColor::secondary());
        m_title->setPalette(palette);
    }
    if (repaint)
        update();
}

QSize GoalBreadcrumbRailChip::sizeHint() const
{
    // With the title's default width of 64 this gives 10 + 6 + 7 + 64 + 10 = 97 by 6 + 15 + 6 =
    // 27.
    return {horizontalPadding + dotSize + spacing + m_title->width() + horizontalPadding,
            verticalPadding + MarqueeGoalTitle::height + verticalPadding};
}

void GoalBreadcrumbRailChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = color(m_goal.accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(QRectF(horizontalPadding, (height() - dotSize) / 2.0, dotSize, dotSize));
    if (m_selected) {
        QColor outline = accent;
        outline.setAlphaF(0.65f);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inward keeps the whole 1-pixel stroke inside the widget; on the edge itself
        // its outer half would be cut off.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    }
}

} // namespace tamso
