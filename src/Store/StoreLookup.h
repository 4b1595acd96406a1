#pragma once

#include "Model/BoardValues.h"

#include <QList>
#include <QUuid>

namespace tamso {

// Index of the first goal or todo with the identifier, -1 when there is none.
template <class Item>
qsizetype indexOfID(const QList<Item>& items, const QUuid& id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return i;
    }
    return -1;
}

inline qsizetype indexOfGoal(const QList<Goal>& goals, const QUuid& id)
{
    return indexOfID(goals, id);
}

inline qsizetype indexOfTodo(const QList<TodoItem>& todos, const QUuid& id)
{
    return indexOfID(todos, id);
}

inline bool containsGoal(const QList<Goal>& goals, const QUuid& id)
{
    return indexOfID(goals, id) >= 0;
}

} // namespace tamso
