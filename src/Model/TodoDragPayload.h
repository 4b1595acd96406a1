#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tamso {

// A dragged todo; it exists only as its text form while the drag lasts.
struct TodoDragPayload {
    std::optional<QUuid> sourceGoalID; // absent for an unassigned todo
    QUuid todoID;

    // "tamso-todo:<goal UUID or unassigned>:<todo UUID>", UUIDs in upper case.
    QString encodedValue() const;
    // The payload a text stands for, or nothing when it is not a todo payload. Nothing is trimmed.
    static std::optional<TodoDragPayload> fromEncodedValue(const QString& text);

    friend bool operator==(const TodoDragPayload&, const TodoDragPayload&) = default;
};

} // namespace tamso
