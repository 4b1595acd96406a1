#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QWidget;

namespace tamso {

// Starts a drag of plain text from `source`. Widget tests replace the starter (a real drag runs its own
// event loop); the replacement gets the source and the text.
using TextDragStarter = std::function<void(QWidget* source, const QString& text)>;
void startTextDrag(QWidget* source, const QString& text);
// The drag's picture of `source`: the part of it that is shown, at the size it is shown.
QPixmap dragPicture(QWidget* source);
// Returns the previous starter; an empty function restores the real drag.
TextDragStarter setTextDragStarter(TextDragStarter starter);

} // namespace tamso
