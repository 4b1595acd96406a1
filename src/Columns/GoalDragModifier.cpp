/*
 * Turns a left press on the target followed by enough movement into a text drag. The event filter
 * remembers where the press landed, measures each move against it and forgets it on release.
 * Presses and releases still reach the widget; the move that starts the drag is swallowed.
 */
#include "Columns/GoalDragModifier.h"

#include "Columns/TextDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tamso {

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
    // A press forgotten here cannot turn into a drag if the modifier is enabled again with the
    // button still down.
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
        if (mouse->button() == Qt::LeftButton)
            m_pressPosition = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Distance is |dx| + |dy|: from (10, 10) to (14, 17) is 11, enough when the start distance
        // is 10.
        if (m_pressPosition && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - *m_pressPosition).manhattanLength()
                >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so later moves of the same press cannot start
            // another.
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
