#include "Columns/TextDrag.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace tamso {

namespace {

TextDragStarter& dragStarter()
{
    static TextDragStarter starter;
    return starter;
}

// The part of `source` its ancestors let through, in its window's coordinates: a collapsed card shows
// only its top of a taller content, a scroll area only its viewport.
QRect shownRect(const QWidget* source)
{
    const QWidget* window = source->window();
    QRect shown(source->mapTo(window, QPoint(0, 0)), source->size());
    for (const QWidget* w = source->parentWidget(); w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown & window->rect();
}

} // namespace

QPixmap dragPicture(QWidget* source)
{
    const QRect shown = shownRect(source);
    if (shown.isEmpty() || source->isWindow())
        return source->grab();
    // Taken from the window, so what lies over the widget there (a card's fading lower edge) is in it too.
    return source->window()->grab(shown);
}

void startTextDrag(QWidget* source, const QString& text)
{
    if (dragStarter()) {
        dragStarter()(source, text);
        return;
    }
    // The drag belongs to the application, not to the source: dropping a window on another column
    // reassigns it, and the redraw that follows, run inside the drag's own loop, deletes the source card.
    auto* drag = new QDrag(QCoreApplication::instance());
    auto* mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    if (source) {
        // The lifted view: what the user sees of the widget under the pointer.
        const QRect shown = shownRect(source);
        drag->setPixmap(dragPicture(source));
        const QPoint pointer = source->window()->mapFromGlobal(QCursor::pos()) - shown.topLeft();
        drag->setHotSpot(QPoint(std::clamp(pointer.x(), 0, std::max(0, shown.width() - 1)),
                                std::clamp(pointer.y(), 0, std::max(0, shown.height() - 1))));
    }
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    drag->deleteLater();
}

TextDragStarter setTextDragStarter(TextDragStarter starter)
{
    TextDragStarter previous = std::move(dragStarter());
    dragStarter() = std::move(starter);
    return previous;
}

} // namespace tamso
