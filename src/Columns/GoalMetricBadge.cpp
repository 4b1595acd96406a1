/*
 * Paints an icon and a count in a capsule sized from the count's text. The size hint and the
 * painting measure the same label with the same font, so their margins have to change together.
 * Setters ignore an unchanged value.
 */
#include "Columns/GoalMetricBadge.h"

#include "Columns/AccessibleRole.h"
#include "Columns/BadgeLabel.h"

#include <QPainter>

namespace tamso {

using namespace badgeLabel;

GoalMetricBadge::GoalMetricBadge(const QString& icon, qint64 value, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_value(value)
{
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(valueText());
}

void GoalMetricBadge::setIcon(const QString& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    // The size is measured from the count alone, so a new icon needs a repaint but no new layout.
    update();
}

void GoalMetricBadge::setValue(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleName(valueText());
    updateGeometry();
    update();
}

QString GoalMetricBadge::valueText() const
{
    return countText(m_value);
}

QSize GoalMetricBadge::sizeHint() const
{
    const QSizeF label = labelSize(badgeFont(this), valueText());
    // 7 on each side and 4 above and below, matching the label offset in paintEvent; a 20.3 wide
    // label gives 34.3, rounded up to 35.
    return QSize(qCeil(label.width() + 14), qCeil(label.height() + 8));
}

void GoalMetricBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF label = labelSize(badgeFont(this), valueText());
    QRectF capsule(0, 0, label.width() + 14, label.height() + 8);
    // In a widget larger than the hint the capsule keeps its size and sits in the middle.
    capsule.moveCenter(QRectF(rect()).center());
    fillCapsule(painter, capsule);
    paintLabel(painter, capsule.topLeft() + QPointF(7, 4), label.height(), badgeFont(this), m_icon, valueText());
}

} // namespace tamso
