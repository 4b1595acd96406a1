#pragma once

#include "Model/TamsoCopy.h"
#include "Model/WindowItem.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace tamso {

// The title and subtitle lines of a card (a title of white space only counts as empty).
struct WindowCardLines {
    QString title;
    QString subtitle;
};
WindowCardLines windowCardLines(const WindowItem& window, const TamsoCopy& copy);
// `text` wrapped into at most `maxLines` lines of `width`; line breaks inside it stay, and the last line
// shown ends with an ellipsis when text is left over.
QStringList elidedLines(const QString& text, const QFont& font, qreal width, int maxLines);

} // namespace tamso
