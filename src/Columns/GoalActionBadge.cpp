/*
 * Sizes and paints a capsule with a label, a thin divider and an add icon, and opens a menu below
 * itself when clicked. sizeHint adds fixed paddings to the measured label, and paintEvent walks
 * the same offsets from left to right inside a capsule of that size, so the two must change
 * together.
 */
#include "Columns/GoalActionBadge.h"

#include "Columns/AddIcon.h"
#include "Columns/BadgeLabel.h"

#include <QMenu>
#include <QPainter>

namespace tamso {

namespace {

constexpr qreal actionSpacing = 5;
constexpr QSizeF accessorySize(22, 22);

} // namespace

using namespace badgeLabel;

GoalActionBadge::GoalActionBadge(const QString& icon, qint64 value, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_value(value)
{
    // A click leaves the keyboard focus where it is, so a text field open elsewhere keeps it.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(countText(value));
    connect(this, &QAbstractButton::clicked, this, &GoalActionBadge::showMenu);
}

void GoalActionBadge::setValue(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleName(countText(value));
    updateGeometry();
    update();
}

void GoalActionBadge::setMenu(QMenu* menu)
{
    m_menu = menu;
}

void GoalActionBadge::showMenu()
{
    // A QPointer: once the menu is deleted this reads as null and a click does nothing.
    if (m_menu)
        m_menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize GoalActionBadge::sizeHint() const
{
    // Header layouts ask again and again; the measured label is kept while the number and font stay.
    const QFont font = badgeFont(this);
    if (m_hint && m_hint->value == m_value && m_hint->font == font)
        return m_hint->size;
    const QSizeF label = labelSize(font, countText(m_value));
    // Left padding, label, gap, divider, gap, icon, right padding: a label 40 wide gives 7 + 40 +
    // 5 + 1 + 5 + 22 + 4 = 84.
    const qreal width = 7 + label.width() + actionSpacing + 1 + actionSpacing + accessorySize.width() + 4;
    const qreal height = std::max<qreal>({label.height(), 16, accessorySize.height()}) + 6;
    m_hint = Hint{m_value, font, QSize(qCeil(width), qCeil(height))};
    return m_hint->size;
}

void GoalActionBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);
    const QSize size = sizeHint();
    QRectF capsule(QPointF(), size);
    // A layout may make the widget larger than its hint; the capsule keeps its size and sits in
    // the middle.
    capsule.moveCenter(QRectF(rect()).center());
    fillCapsule(painter, capsule);
    const QFont font = badgeFont(this);
    const QString text = countText(m_value);
    const QSizeF label = labelSize(font, text);
    const qreal inner = capsule.height() - 6;
    qreal x = capsule.left() + 7;
    const qreal top = capsule.top() + 3;
    paintLabel(painter, QPointF(x, top + (inner - label.height()) / 2), label.height(), font, m_icon, text);
    x += label.width() + actionSpacing;
    painter.fillRect(QRectF(x, top + (inner - 16) / 2, 1, 16), QColor(0, 0, 0, qRound(255 * 0.12)));
    x += 1 + actionSpacing;
    paintAddIcon(painter, QRectF(QPointF(x, top + (inner - accessorySize.height()) / 2), accessorySize),
                 AddIconKind::window);
}

} // namespace tamso
