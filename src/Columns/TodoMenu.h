#pragma once

// The context menu of a todo, in the goal columns and in the All-todos column.

#include "Columns/WindowMoveTarget.h"
#include "Model/TamsoCopy.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace tamso {

// The "Move to goal" destinations of a todo: every target but its own goal (two absent goals are equal).
std::vector<WindowMoveTarget> todoMoveTargets(const std::vector<WindowMoveTarget>& targets,
                                              const std::optional<QUuid>& ownGoal);
// The context menu of a todo in either list: "Delete todo", then the "Move to goal" submenu when a
// destination is left. The actions call `onDelete` and `onMove` with the chosen destination's goal.
std::unique_ptr<QMenu> makeTodoContextMenu(const TamsoCopy& copy, const std::vector<WindowMoveTarget>& targets,
                                           const std::optional<QUuid>& ownGoal, std::function<void()> onDelete,
                                           std::function<void(std::optional<QUuid>)> onMove);

// The context menu of todo `todoID` of goal `goal` in a column whose value holds the menu's texts, targets
// and callbacks; the items call the callbacks of the column's value when they are chosen.
template <typename Column>
std::unique_ptr<QMenu> makeColumnTodoMenu(Column* column, const QUuid& todoID, const std::optional<QUuid>& goal)
{
    QPointer<Column> self = column;
    return makeTodoContextMenu(
        column->value().copy, column->value().moveTargets, goal,
        [self, todoID, goal] {
            if (self && self->value().onDeleteTodo)
                self->value().onDeleteTodo(todoID, goal);
        },
        [self, todoID, goal](std::optional<QUuid> to) {
            if (self && self->value().onMoveTodoToTarget)
                self->value().onMoveTodoToTarget(todoID, goal, to);
        });
}

} // namespace tamso
