#pragma once

#include "Model/BoardValues.h"

#include <QList>
#include <QUuid>

namespace tamso {

// Index of the first goal or todo with the identifier, -1 when there is none.
inline qsizetype indexOfGoal(const QList<Goal>& goals, const QUuid& id)
{
    for (qsizetype i = 0; i < goals.size(); ++i) {
        if (goals[i].id == id)
            return i;
    }
    return -1;
}

inline qsizetype indexOfTodo(const QList<TodoItem>& todos, const QUuid& id)
{
    for (qsizetype i = 0; i < todos.size(); ++i) {
        if (todos[i].id == id)
            return i;
    }
    return -1;
}

} // namespace tamso
