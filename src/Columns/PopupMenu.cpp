#include "Columns/PopupMenu.h"

#include <QMenu>

namespace tamso {

// Opens a menu made for one showing; it deletes itself when it closes.
void popupMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPosition)
{
    if (!menu || menu->isEmpty())
        return;
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(globalPosition);
}

} // namespace tamso
