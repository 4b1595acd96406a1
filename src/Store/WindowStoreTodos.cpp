#include "Store/WindowStore.h"

#include <QPointer>

#include <algorithm>

namespace tamso {

namespace {

// How long the copy notice stays after the last copy, in seconds.
constexpr double toastDuration = 2.0;

qsizetype indexOfGoal(const QList<Goal>& goals, const QUuid& id)
{
    for (qsizetype i = 0; i < goals.size(); ++i) {
        if (goals[i].id == id)
            return i;
    }
    return -1;
}

qsizetype indexOfTodo(const QList<TodoItem>& todos, const QUuid& id)
{
    for (qsizetype i = 0; i < todos.size(); ++i) {
        if (todos[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

void WindowStore::updateTodoStatus(qsizetype index, QList<TodoItem>& todos, const QDateTime& now)
{
    TodoItem& todo = todos[index];
    switch (todo.status) {
    case TodoStatus::todo:
        todo.status = TodoStatus::ing;
        todo.completedAt.reset();
        break;
    case TodoStatus::ing:
        todo.status = TodoStatus::completed;
        todo.completedAt = now;
        break;
    case TodoStatus::completed:
        todo.status = TodoStatus::todo;
        todo.completedAt.reset();
        break;
    }
}

void WindowStore::addTodo(const QString& title, std::optional<QUuid> goalID)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;

    // Last in the board's one order, so it shows at the end of its column and of All todos.
    qint64 order = 0;
    const QList<TodoItem> all = boardTodoList();
    if (!all.isEmpty()) {
        order = std::max_element(all.cbegin(), all.cend(), [](const TodoItem& a, const TodoItem& b) {
                    return a.order < b.order;
                })->order + 1;
    }

    TodoItem todo;
    todo.id = QUuid::createUuid();
    todo.title = trimmed;
    todo.status = TodoStatus::todo;
    todo.order = order;

    if (goalID) {
        const qsizetype index = indexOfGoal(m_goals, *goalID);
        if (index < 0)
            return;
        QList<Goal> goals = m_goals;
        goals[index].todos.append(std::move(todo));
        publishGoals(std::move(goals));
    } else {
        QList<TodoItem> unassigned = m_unassignedTodos;
        unassigned.append(std::move(todo));
        publishUnassignedTodos(std::move(unassigned));
    }
    sortGoalsIfNeeded();
    saveState();
}

void WindowStore::updateTodo(const QUuid& todoID, const QString& title, std::optional<QUuid> goalID)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;

    if (!goalID) {
        const qsizetype index = indexOfTodo(m_unassignedTodos, todoID);
        if (index < 0)
            return;
        QList<TodoItem> unassigned = m_unassignedTodos;
        unassigned[index].title = trimmed;
        publishUnassignedTodos(std::move(unassigned));
    } else {
        const qsizetype goalIndex = indexOfGoal(m_goals, *goalID);
        if (goalIndex < 0)
            return;
        const qsizetype index = indexOfTodo(m_goals[goalIndex].todos, todoID);
        if (index < 0)
            return;
        QList<Goal> goals = m_goals;
        goals[goalIndex].todos[index].title = trimmed;
        publishGoals(std::move(goals));
    }
    saveState();
}

void WindowStore::toggleTodo(const QUuid& todoID, std::optional<QUuid> goalID)
{
    const QDateTime now = m_platform.scheduler.currentDateTime();
    if (!goalID) {
        const qsizetype index = indexOfTodo(m_unassignedTodos, todoID);
        if (index < 0)
            return;
        QList<TodoItem> unassigned = m_unassignedTodos;
        updateTodoStatus(index, unassigned, now);
        publishUnassignedTodos(std::move(unassigned));
        // Unassigned todos count towards no goal, so neither the order nor the filter changes.
        saveState();
        return;
    }

    const qsizetype goalIndex = indexOfGoal(m_goals, *goalID);
    if (goalIndex < 0)
        return;
    const qsizetype index = indexOfTodo(m_goals[goalIndex].todos, todoID);
    if (index < 0)
        return;
    QList<Goal> goals = m_goals;
    updateTodoStatus(index, goals[goalIndex].todos, now);
    publishGoals(std::move(goals));
    sortGoalsIfNeeded();
    reconcileSelectionWithVisibleGoals();
    saveState();
}

void WindowStore::deleteTodo(const QUuid& todoID, std::optional<QUuid> goalID)
{
    if (!goalID) {
        const qsizetype index = indexOfTodo(m_unassignedTodos, todoID);
        if (index < 0)
            return;
        QList<TodoItem> unassigned = m_unassignedTodos;
        unassigned.removeAt(index);
        publishUnassignedTodos(std::move(unassigned));
    } else {
        const qsizetype goalIndex = indexOfGoal(m_goals, *goalID);
        if (goalIndex < 0)
            return;
        const qsizetype index = indexOfTodo(m_goals[goalIndex].todos, todoID);
        if (index < 0)
            return;
        QList<Goal> goals = m_goals;
        goals[goalIndex].todos.removeAt(index);
        publishGoals(std::move(goals));
    }
    // The gap in the orders stays until the next reorder or launch.
    sortGoalsIfNeeded();
    reconcileSelectionWithVisibleGoals();
    saveState();
}

void WindowStore::moveTodo(const QUuid& todoID, std::optional<QUuid> fromGoalID, std::optional<QUuid> toGoalID)
{
    if (fromGoalID == toGoalID)
        return;
    const qsizetype targetIndex = toGoalID ? indexOfGoal(m_goals, *toGoalID) : -1;
    if (toGoalID && targetIndex < 0)
        return;

    const qsizetype sourceIndex = fromGoalID ? indexOfGoal(m_goals, *fromGoalID) : -1;
    if (fromGoalID && sourceIndex < 0)
        return;
    const QList<TodoItem>& source = fromGoalID ? m_goals[sourceIndex].todos : m_unassignedTodos;
    const qsizetype index = indexOfTodo(source, todoID);
    if (index < 0)
        return;

    // Out of the source list before it goes into the target, so no identifier is ever held twice.
    TodoItem todo;
    if (fromGoalID) {
        QList<Goal> goals = m_goals;
        todo = goals[sourceIndex].todos.takeAt(index);
        publishGoals(std::move(goals));
    } else {
        QList<TodoItem> unassigned = m_unassignedTodos;
        todo = unassigned.takeAt(index);
        publishUnassignedTodos(std::move(unassigned));
    }

    // Unchanged, order included, so it keeps its place in the All-todos column.
    if (toGoalID) {
        QList<Goal> goals = m_goals;
        goals[targetIndex].todos.append(std::move(todo));
        publishGoals(std::move(goals));
    } else {
        QList<TodoItem> unassigned = m_unassignedTodos;
        unassigned.append(std::move(todo));
        publishUnassignedTodos(std::move(unassigned));
    }
    sortGoalsIfNeeded();
    reconcileSelectionWithVisibleGoals();
    saveState();
}

void WindowStore::moveTodo(const QUuid& todoID, const QUuid& beforeTodoID)
{
    if (todoID == beforeTodoID)
        return;
    QList<TodoItem> ordered = boardTodoList();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TodoItem& a, const TodoItem& b) { return a.order < b.order; });
    const qsizetype movedIndex = indexOfTodo(ordered, todoID);
    if (movedIndex < 0 || indexOfTodo(ordered, beforeTodoID) < 0)
        return;

    TodoItem moved = ordered.takeAt(movedIndex);
    ordered.insert(indexOfTodo(ordered, beforeTodoID), std::move(moved));
    // Only orders change: every todo stays in its goal, so there is nothing to sort or reconcile.
    applyTodoOrder(ordered);
    saveState();
}

void WindowStore::copyTodo(const TodoItem& todo)
{
    m_platform.workspace.setClipboardText(todo.title);

    if (m_toastTask)
        m_toastTask->cancel();
    // The text is fixed now; a later language change does not touch a showing toast.
    publishToastMessage(copy().todoCopied());

    TaskHandle task = makeTaskHandle();
    m_toastTask = task;
    m_platform.scheduler.after(toastDuration, [store = QPointer<WindowStore>(this), task] {
        if (task->isCancelled() || !store)
            return;
        store->publishToastMessage(std::nullopt);
    });
}

} // namespace tamso
