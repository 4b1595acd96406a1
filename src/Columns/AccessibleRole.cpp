/*
 * Gives painted widgets an accessibility role, or hides them from screen readers, without
 * subclassing each one. The setters store a mark as a dynamic property on the widget and install a
 * factory, which reads the marks when Qt asks for the widget's interface. Qt keeps an interface
 * once made, so mark a widget before it is first queried.
 */
#include "Columns/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <optional>

namespace tamso {

namespace {

constexpr const char* roleProperty = "tamsoAccessibleRole";

// A painted control that can be activated offers the press action; it calls the widget's
// accessiblePress() slot, the same thing a click does.
class RoleInterface : public QAccessibleWidget {
public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (canPress())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        // The slot is called by name through the meta-object, so the widget needs no common base
        // class. Other actions, and a press that is not possible now, go to the base class.
        if (name == pressAction() && canPress())
            QMetaObject::invokeMethod(widget(), "accessiblePress");
        else
            QAccessibleWidget::doAction(name);
    }

private:
    bool canPress() const
    {
        // Checked at each call, so a widget that gets disabled stops offering the press.
        return widget()->isEnabled() && widget()->metaObject()->indexOfMethod("accessiblePress()") >= 0;
    }
};

constexpr const char* decorationProperty = "tamsoAccessibleDecoration";

// A widget that only draws over others stays out of sight for screen readers whether it is shown or not.
class DecorationInterface : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // The decoration mark is tested first and wins over a role set on the same widget.
    if (widget->property(decorationProperty).toBool())
        return new DecorationInterface(widget);
    const std::optional<QAccessible::Role> role = accessibleRole(widget);
    // Returning null for an unmarked widget leaves it to Qt's other factories.
    return role ? new RoleInterface(widget, *role) : nullptr;
}

} // namespace

namespace {
void installRoleFactory()
{
    // A static initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    installRoleFactory();
    if (widget)
        widget->setProperty(roleProperty, int(role));
}

void setAccessibleDecoration(QWidget* widget)
{
    installRoleFactory();
    if (widget)
        widget->setProperty(decorationProperty, true);
}

std::optional<QAccessible::Role> accessibleRole(const QWidget* widget)
{
    const QVariant role = widget ? widget->property(roleProperty) : QVariant();
    // An unset property yields an invalid variant, which keeps "no role set" apart from a stored
    // role with value 0.
    if (!role.isValid())
        return std::nullopt;
    return QAccessible::Role(role.toInt());
}

void setAccessibleNameIfChanged(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setToolTipIfChanged(QWidget* widget, const QString& toolTip)
{
    // Qt sends a ToolTipChange event even when the text is equal, so an unchanged one is skipped.
    if (widget->toolTip() != toolTip)
        widget->setToolTip(toolTip);
}

} // namespace tamso
