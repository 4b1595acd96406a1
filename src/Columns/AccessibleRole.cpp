#include "Columns/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <optional>

namespace tamso {

namespace {

constexpr const char* roleProperty = "tamsoAccessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const std::optional<QAccessible::Role> role = accessibleRole(widget);
    return role ? new QAccessibleWidget(widget, *role) : nullptr;
}

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (widget)
        widget->setProperty(roleProperty, int(role));
}

std::optional<QAccessible::Role> accessibleRole(const QWidget* widget)
{
    const QVariant role = widget ? widget->property(roleProperty) : QVariant();
    if (!role.isValid())
        return std::nullopt;
    return QAccessible::Role(role.toInt());
}

} // namespace tamso
