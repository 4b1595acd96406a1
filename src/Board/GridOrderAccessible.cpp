/*
 * Gives screen readers the children of a WaterfallLayout widget in layout order, with the count,
 * lookup by index and reverse lookup all reading one list that is rebuilt at each call, so a moved
 * card needs no notification here.
 */
#include "Board/GridOrderAccessible.h"

#include "Columns/WaterfallLayout.h"

#include <QAccessible>
#include <QWidget>

namespace tamso {

namespace {
QAccessibleInterface* gridOrderFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A widget without a layout also ends in null, since qobject_cast passes null through; Qt then
    // tries its other factories.
    return qobject_cast<WaterfallLayout*>(widget->layout()) ? new GridOrderAccessible(widget) : nullptr;
}
} // namespace

GridOrderAccessible::GridOrderAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

void GridOrderAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&gridOrderFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QList<QWidget*> GridOrderAccessible::orderedChildren() const
{
    // Layout items come first, then the remaining children: with a layout of B, A and QObject
    // children A, S, B the result is B, A, S.
    QList<QWidget*> children;
    if (QLayout* layout = widget()->layout()) {
        for (int index = 0; index < layout->count(); ++index) {
            QWidget* item = layout->itemAt(index)->widget();
            if (item && item->parentWidget() == widget())
                children.append(item);
        }
    }
    for (QObject* object : widget()->children()) {
        if (!object->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(object);
        // Child windows such as dialogs are left out, and the contains check keeps laid-out
        // widgets from appearing twice.
        if (!child->isWindow() && !children.contains(child))
            children.append(child);
    }
    return children;
}

int GridOrderAccessible::childCount() const
{
    return int(orderedChildren().size());
}

QAccessibleInterface* GridOrderAccessible::child(int index) const
{
    const QList<QWidget*> children = orderedChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
}

int GridOrderAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    // A widget that is not in the list gives -1 as well.
    return int(orderedChildren().indexOf(static_cast<QWidget*>(child->object())));
}

} // namespace tamso
