#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

namespace tamso {

// What a row asks of its list's owner; set once when the row is made, each call names the row's todo.
struct TodoRowActions {
    std::function<void(const QUuid&)> toggleStatus;
    std::function<void(const QUuid&)> copy; // a click on the drag handle
    std::function<QString(const QUuid&)> dragText; // empty: the handle does not drag
    std::function<void(const QUuid&)> beginEdit; // a click on the title
    std::function<void(const QUuid&)> navigate; // the go-to-goal arrow
    std::function<void(const QUuid&, const QPoint& globalPosition)> contextMenu;
    std::function<void(const QUuid&, bool isOver)> dragHover;
    std::function<bool(const QUuid&, const QStringList& items)> drop;
    // The edit row's field and button.
    std::function<void(const QString&)> textEdited;
    std::function<void(const QUuid&)> commit; // Return, or the confirm button
    std::function<void(const QUuid&)> close; // the close button
    std::function<void()> escape;
    std::function<void()> focusLost; // the focus left the list's fields
    std::function<void()> focusGained;
    // The add row's field and close button.
    std::function<void()> commitAdd;
    std::function<void()> escapeAdd; // empty: Escape in the add row is not the list's
    std::function<void()> closeAdd;
};

} // namespace tamso
