/*
 * Paints the count capsules and add icons of the columns and starts plain-text drags. Both badges
 * measure and draw through labelSize() and paintLabel(), and their paint code relies on the same
 * paddings as sizeHint(), so the two must change together. GoalDragModifier watches its target's
 * mouse events, remembers where the left button went down and calls startTextDrag() once the
 * pointer has moved far enough. That call goes to the replaceable starter if one is set, otherwise
 * it runs a real QDrag.
 */
#include "Columns/Badges.h"

#include "Columns/AccessibleRole.h"
#include "Columns/Symbols.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tamso {

namespace {

// The badges' text: 10 semibold (the rounded design has no separate face here).
QFont badgeFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

constexpr qreal badgeSymbolSize = 11;
constexpr qreal labelGap = 3; // between a label's symbol and its number

QColor capsuleFill()
{
    return QColor(0, 0, 0, qRound(255 * 0.06));
}

void fillCapsule(QPainter& painter, const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, capsuleFill());
}

// The symbol-and-number label shared by both badges.
QSizeF labelSize(const QFont& font, const QString& text)
{
    QFontMetricsF metrics(font);
    return QSizeF(badgeSymbolSize + labelGap + metrics.horizontalAdvance(text),
                  std::max(metrics.height(), badgeSymbolSize));
}

void paintLabel(QPainter& painter, const QPointF& topLeft, qreal height, const QFont& font, const QString& icon,
                const QString& text)
{
    const QColor color = SystemColor::secondary();
    paintSymbol(painter, QRectF(topLeft.x(), topLeft.y(), badgeSymbolSize, height), icon, badgeSymbolSize, color, font);
    painter.setFont(font);
    painter.setPen(color);
    // The width of 1e4 is only a bound wider than a count needs, so the number is not cut; the
    // callers size the capsule from labelSize().
    const QRectF textRect(topLeft.x() + badgeSymbolSize + labelGap, topLeft.y(), 1e4, height);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QString countText(qint64 value)
{
    return QString::number(value);
}

TextDragStarter& dragStarter()
{
    // The one starter that setTextDragStarter() replaces and startTextDrag() consults; it begins
    // empty, which means the real drag.
    static TextDragStarter starter;
    return starter;
}

} // namespace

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
    update();
}

void GoalMetricBadge::setValue(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleName(valueText());
    // The digits set the width, so going from 9 to 10 needs a new layout as well as a repaint.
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
    // Padding is 7 at each side and 4 above and below, so a 32 x 13 label asks for 46 x 21.
    // Fractions round up so that the capsule is not cut.
    return QSize(qCeil(label.width() + 14), qCeil(label.height() + 8));
}

void GoalMetricBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF label = labelSize(badgeFont(this), valueText());
    QRectF capsule(0, 0, label.width() + 14, label.height() + 8);
    capsule.moveCenter(QRectF(rect()).center());
    fillCapsule(painter, capsule);
    paintLabel(painter, capsule.topLeft() + QPointF(7, 4), label.height(), badgeFont(this), m_icon, valueText());
}

void paintAddIcon(QPainter& painter, const QRectF& frame, AddIconKind kind)
{
    // Base symbol 13, a 10-point plus badge on a window-coloured disc at the bottom-trailing corner.
    const QString base = kind == AddIconKind::todo ? QStringLiteral("lightbulb.fill") : QStringLiteral("macwindow");
    const qreal baseSize = 13;
    QRectF baseRect(0, 0, baseSize + 2, baseSize + 2);
    // Moved 1.5 up and left to leave the corner to the badge: in a 24 x 24 frame the base box
    // spans 3 to 18 and the badge 12 to 22.
    baseRect.moveCenter(frame.center() - QPointF(1.5, 1.5));
    paintSymbol(painter, baseRect, base, baseSize, SystemColor::secondary());
    const qreal badge = 10;
    const QRectF badgeRect(frame.right() - badge - 2, frame.bottom() - badge - 2, badge, badge);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColor::windowBackground());
    // The disc reaches 1 past the badge on each side and covers part of the base symbol, so it
    // must be drawn after the base and before the plus.
    painter.drawEllipse(badgeRect.adjusted(-1, -1, 1, 1));
    painter.restore();
    paintSymbol(painter, badgeRect, QStringLiteral("plus.circle.fill"), badge, SystemColor::primary());
}

AddIcon::AddIcon(AddIconKind kind, const QSize& frame, QWidget* parent) : QWidget(parent), m_kind(kind), m_frame(frame)
{
    // Mouse events pass to what lies beneath, so the icon can sit on a control without taking its
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(frame);
}

void AddIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintAddIcon(painter, rect(), m_kind);
}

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
    if (isDown())
        painter.setOpacity(0.6);
    paintAddIcon(painter, rect(), m_kind);
}

namespace {
constexpr qreal actionSpacing = 5;
constexpr QSizeF accessorySize(22, 22);
} // namespace

GoalActionBadge::GoalActionBadge(const QString& icon, qint64 value, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_value(value)
{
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
    // The guarded pointer turns null when the menu is deleted elsewhere, and a click then does
    // nothing. The menu opens at the badge's bottom-left corner, and popup() returns without
    // waiting for a choice.
    if (m_menu)
        m_menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize GoalActionBadge::sizeHint() const
{
    const QSizeF label = labelSize(badgeFont(this), countText(m_value));
    // From left to right: padding 7, label, gap 5, divider 1, gap 5, icon 22, padding 4. That is
    // 44 plus the label, so a label 32 wide gives 76. The height is 22 + 6 = 28 unless the label
    // is taller than 22.
    const qreal width = 7 + label.width() + actionSpacing + 1 + actionSpacing + accessorySize.width() + 4;
    const qreal height = std::max<qreal>({label.height(), 16, accessorySize.height()}) + 6;
    return QSize(qCeil(width), qCeil(height));
}

void GoalActionBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);
    const QSize size = sizeHint();
    QRectF capsule(QPointF(), size);
    capsule.moveCenter(QRectF(rect()).center());
    fillCapsule(painter, capsule);
    const QFont font = badgeFont(this);
    const QString text = countText(m_value);
    const QSizeF label = labelSize(font, text);
    // Takes off the 3 above and below again. Within an inner height of 22 each part is centred by
    // itself: the 16-high divider starts 3 below top, a 13-high label 4.5.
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

void startTextDrag(QWidget* source, const QString& text)
{
    if (dragStarter()) {
        dragStarter()(source, text);
        return;
    }
    // The drag belongs to the application, not to the source: dropping a window on another column
    // reassigns it, and the redraw that follows, run inside the drag's own loop, deletes the source card.
    auto* drag = new QDrag(QCoreApplication::instance());
    auto* mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    if (source) {
        // The lifted view: a picture of the widget under the pointer.
        drag->setPixmap(source->grab());
        drag->setHotSpot(source->mapFromGlobal(QCursor::pos()));
    }
    // exec() blocks until the drag ends, and the source may be gone by then, so nothing after it
    // may use source.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    drag->deleteLater();
}

TextDragStarter setTextDragStarter(TextDragStarter starter)
{
    TextDragStarter previous = std::move(dragStarter());
    dragStarter() = std::move(starter);
    return previous;
}

GoalDragModifier::GoalDragModifier(QWidget* target, bool isEnabled, const QString& value)
    : QObject(target)
    , m_target(target)
    , m_enabled(isEnabled)
    , m_value(value)
{
    if (target)
        target->installEventFilter(this);
}

void GoalDragModifier::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A press made before disabling must not start a drag after enabling again.
    if (!enabled)
        m_pressPosition.reset();
}

void GoalDragModifier::setValue(const QString& value)
{
    m_value = value;
}

bool GoalDragModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target || !m_enabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is only recorded and still goes on to the widget, so its own click handling
        // keeps working.
        if (mouse->button() == Qt::LeftButton)
            m_pressPosition = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and
        // 4 down is enough.
        if (m_pressPosition && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - *m_pressPosition).manhattanLength()
                >= QApplication::startDragDistance()) {
            // Cleared before the drag, which may run its own event loop, so that a further move
            // does not start a second one. The source, and this filter with it, may be deleted
            // meanwhile, so no member may be used after the call.
            m_pressPosition.reset();
            startTextDrag(m_target, m_value);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: m_pressPosition.reset(); break;
    default: break;
    }
    return false;
}

} // namespace tamso
