/*
 * Shows a menu without waiting for a choice; once shown, the menu deletes itself on closing.
 */
#include "Columns/PopupMenu.h"

#include <QMenu>

namespace tamso {

bool popupMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPosition)
{
    // An empty menu is destroyed with the pointer on return.
    if (!menu || menu->isEmpty())
        return false;
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(globalPosition);
    return true;
}

} // namespace tamso
