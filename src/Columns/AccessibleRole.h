#pragma once

#include <QAccessible>

#include <optional>

class QString;
class QWidget;

namespace tamso {

// Gives a painted widget the role a screen reader should announce (a column is a list, a todo row a
// list item, a window card a button). Set it before the widget is first shown. A widget with an
// `accessiblePress()` slot also offers the press action, which calls it.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// Marks a widget that only draws (a shadow, a fade) as never shown to screen readers, even while it
// is shown on screen. Set it before the widget is first shown.
void setAccessibleDecoration(QWidget* widget);
// The role set with setAccessibleRole, if any.
std::optional<QAccessible::Role> accessibleRole(const QWidget* widget);

// Setting a name or a tool tip tells screen readers it changed; an unchanged one is left alone.
void setAccessibleNameIfChanged(QWidget* widget, const QString& name);
void setToolTipIfChanged(QWidget* widget, const QString& toolTip);

} // namespace tamso
