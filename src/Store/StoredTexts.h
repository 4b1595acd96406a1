#pragma once

#include "Model/BoardValues.h"
#include "Model/StoredForm.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUuid>

namespace tamso {

// The stored texts of the store's three lists, encoded at every save: each gives exactly what
// encodeGoals, encodeTodos and encodeAssignments give, but keeps the text of what did not change
// since the last call. A save after one change encodes one goal, not the whole board.
class StoredTexts {
public:
    QByteArray goals(const QList<Goal>& goals);
    QByteArray unassignedTodos(const QList<TodoItem>& todos);
    QByteArray assignments(const WindowAssignments& assignments);

private:
    struct GoalText {
        Goal goal; // what the text was written from; its todos share the store's list until it changes
        QByteArray text;
    };
    QHash<QUuid, GoalText> m_goals;
    QList<TodoItem> m_todosSource;
    QByteArray m_todosText;
    bool m_hasTodosText = false;
    WindowAssignments m_assignmentsSource;
    QByteArray m_assignmentsText;
    bool m_hasAssignmentsText = false;
};

} // namespace tamso
