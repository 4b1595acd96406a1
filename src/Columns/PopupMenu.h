#pragma once

#include <QPoint>

#include <memory>

class QMenu;

namespace tamso {

// Opens a menu made for one showing, as a popup (no nested event loop runs while it is open); it
// deletes itself when it closes. False when there was nothing to show.
bool popupMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPosition);

} // namespace tamso
