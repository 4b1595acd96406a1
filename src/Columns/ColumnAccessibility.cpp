/*
 * Supplies a Qt accessibility factory that picks a widget's screen-reader role from its class
 * name.
 */
#include "Columns/ColumnAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <cstring>

namespace tamso {

namespace {

QAccessibleInterface* columnAccessibleFactory(const QString& className, QObject* object)
{
    // The check must come before the static_cast, since Qt also asks factories about objects that
    // are not widgets.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // These are the full meta-object names, namespace included; a renamed class stops matching
    // without any compile error.
    if (className == QLatin1String("tamso::GoalColumn") || className == QLatin1String("tamso::UnifiedTodoColumn"))
        return new QAccessibleWidget(widget, QAccessible::List);
    if (className == QLatin1String("tamso::TodoRow"))
        return new QAccessibleWidget(widget, QAccessible::ListItem);
    if (className == QLatin1String("tamso::TodoDragHandle"))
        return new QAccessibleWidget(widget, QAccessible::Button);
    return nullptr;
}

} // namespace

void installColumnAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&columnAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamso
