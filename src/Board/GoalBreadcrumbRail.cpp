#include "Board/GoalBreadcrumbRail.h"

#include "Board/GoalBreadcrumbRailChip.h"
#include "Board/MarqueeGoalTitle.h"
#include "Model/TamsoCopy.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tamso {

GoalBreadcrumbRail::GoalBreadcrumbRail(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(railWidth, 0);
}

GoalBreadcrumbRail::~GoalBreadcrumbRail() = default;

QString GoalBreadcrumbRail::breadcrumbTitle(const Goal& goal)
{
    // The same format in every language.
    return TamsoCopy(AppLanguage::english).breadcrumbTitle(goal);
}

void GoalBreadcrumbRail::setValues(GoalBreadcrumbRailValues values)
{
    m_values = std::move(values);
    QHash<QUuid, GoalBreadcrumbRailChip*> kept;
    QList<GoalBreadcrumbRailChip*> order;
    order.reserve(m_values.goals.size());
    for (const Goal& goal : std::as_const(m_values.goals)) {
        if (kept.contains(goal.id))
            continue; // identifiers are unique; a repeated one would share a chip
        GoalBreadcrumbRailChip* chip = m_chipsByGoal.take(goal.id);
        if (!chip) {
            chip = new GoalBreadcrumbRailChip(this);
            chip->title()->setWindowCovered(m_windowCovered); // before it is shown and would start
            connect(chip, &QAbstractButton::clicked, this, [this, chip] {
                // Copies: the callback may redraw the rail, replacing both while it runs.
                const auto onSelect = m_values.onSelect;
                const Goal goal = chip->goal();
                if (onSelect)
                    onSelect(goal);
            });
        }
        const bool selected = m_values.selectedTarget.isGoal() && m_values.selectedTarget.goalID == goal.id;
        chip->setGoal(goal, selected);
        kept.insert(goal.id, chip);
        order.append(chip);
    }
    // Chips of goals that left; later, since one of them may be emitting its click right now.
    for (GoalBreadcrumbRailChip* gone : std::as_const(m_chipsByGoal)) {
        gone->hide();
        gone->deleteLater();
    }
    m_chipsByGoal = std::move(kept);
    m_order = std::move(order);
    // A vertical stack aligned trailing; a chip a little wider than the padded rail overhangs
    // the leading padding rather than being cut.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int y = padding;
    for (GoalBreadcrumbRailChip* chip : std::as_const(m_order)) {
        const int x = rightToLeft ? padding : railWidth - padding - chip->width();
        chip->move(x, y);
        chip->show();
        y += chip->height() + chipSpacing;
    }
    // The rail paints only its material, which depends on its size and direction: a new size
    // repaints it, moved chips repaint where they were and are, and a chip whose title changed
    // repaints that title. The rest of the rail stays as it is.
    setFixedSize(sizeHint());
    if (rightToLeft != m_laidOutRightToLeft) {
        m_laidOutRightToLeft = rightToLeft;
        update();
    }
}

QList<GoalBreadcrumbRailChip*> GoalBreadcrumbRail::chips() const
{
    return m_order;
}

void GoalBreadcrumbRail::setWindowCovered(bool covered)
{
    if (covered == m_windowCovered)
        return;
    m_windowCovered = covered;
    for (GoalBreadcrumbRailChip* chip : std::as_const(m_order))
        chip->title()->setWindowCovered(covered);
}

QSize GoalBreadcrumbRail::sizeHint() const
{
    if (m_order.isEmpty())
        return {railWidth, 0};
    int height = 2 * padding - chipSpacing;
    for (const GoalBreadcrumbRailChip* chip : m_order)
        height += chip->height() + chipSpacing;
    return {railWidth, height};
}

QSize GoalBreadcrumbRail::minimumSizeHint() const
{
    return sizeHint();
}

void GoalBreadcrumbRail::paintEvent(QPaintEvent*)
{
    if (m_order.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A light translucent material, most opaque at the trailing edge, fading out towards the board.
    const QRectF area = rect();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QLinearGradient fade(rightToLeft ? area.topLeft() : area.topRight(),
                         rightToLeft ? area.topRight() : area.topLeft());
    const QColor material(250, 250, 252, 200);
    auto at = [&material](qreal opacity) {
        QColor color = material;
        color.setAlphaF(float(material.alphaF() * opacity));
        return color;
    };
    fade.setColorAt(0, at(0.9));
    fade.setColorAt(0.5, at(0.52));
    fade.setColorAt(1, at(0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fade);
    painter.drawRoundedRect(area, cornerRadius, cornerRadius);
}

// The whole rectangle takes clicks and does nothing with them, so they never reach the board
// behind it (which would clear the selection).
void GoalBreadcrumbRail::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(!m_order.isEmpty());
}

void GoalBreadcrumbRail::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(!m_order.isEmpty());
}

void GoalBreadcrumbRail::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->setAccepted(!m_order.isEmpty());
}

} // namespace tamso
