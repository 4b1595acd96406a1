#pragma once

#include <QPoint>

#include <memory>

class QMenu;

namespace tamso {

// Opens a menu made for one showing; it deletes itself when it closes.
void popupMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPosition);

} // namespace tamso
