/*
 * Clips a widget's rectangle by one parent after another, carrying each parent's rectangle back
 * into the widget's own coordinates, and stops at the window or as soon as nothing is left.
 */
#include "Columns/ExposedPart.h"

#include "Columns/ExpandableGoalCard.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <limits>

namespace tamso {

QRect exposedPart(const QWidget& widget, int margin, int unshownHeight, bool throughCards)
{
    if (!widget.isVisible())
        return QRect(0, 0, widget.width(), unshownHeight);
    QRect visible = widget.rect();
    QPoint toWidget; // added to a point of the current parent, gives the point in `widget`
    const QWidget* child = &widget;
    while (!child->isWindow() && child->parentWidget()) {
        // A widget at y 30 in a parent at y -100 gives -30 + 100 = 70: the grandparent's top edge
        // lies at y 70 of the widget.
        toWidget -= child->pos();
        const QWidget* parent = child->parentWidget();
        QRect clip = parent->rect();
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            clip.adjust(0, -margin, 0, margin);
        // Half the maximum leaves room for the translation below without overflowing int.
        if (throughCards && qobject_cast<const ExpandableGoalCard*>(parent))
            clip.setBottom(std::numeric_limits<int>::max() / 2);
        visible &= clip.translated(toWidget);
        if (visible.isEmpty())
            return {};
        child = parent;
    }
    return visible;
}

} // namespace tamso
