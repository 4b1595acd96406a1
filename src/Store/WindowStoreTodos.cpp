#include "Store/WindowStore.h"

#include "Store/StoreLookup.h"

#include <QPointer>

#include <algorithm>

namespace tamso {

namespace {

// How long the copy notice stays after the last copy, in seconds.
constexpr double toastDuration = 2.0;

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
    std::optional<qint64> lastOrder;
    auto consider = [&lastOrder](const QList<TodoItem>& todos) {
        for (const TodoItem& todo : todos)
            lastOrder = lastOrder ? std::max(*lastOrder, todo.order) : todo.order;
    };
    for (const Goal& goal : m_goals)
        consider(goal.todos);
    consider(m_unassignedTodos);
    const qint64 order = lastOrder ? *lastOrder + 1 : 0;

    TodoItem todo;
    todo.id = QUuid::createUuid();
    todo.title = trimmed;
    todo.status = TodoStatus::todo;
    todo.order = order;

    if (!insertTodo(std::move(todo), goalID))
        return;
    sortGoalsIfNeeded();
    saveState();
}

bool WindowStore::insertTodo(TodoItem todo, std::optional<QUuid> goalID, std::optional<qsizetype> index)
{
    auto insert = [&](QList<TodoItem>& todos) {
        todos.insert(index ? std::clamp<qsizetype>(*index, 0, todos.size()) : todos.size(), std::move(todo));
    };
    if (goalID) {
        const qsizetype goalIndex = indexOfGoal(m_goals, *goalID);
        if (goalIndex < 0)
            return false;
        QList<Goal> goals = m_goals;
        insert(goals[goalIndex].todos);
        publishGoals(std::move(goals));
    } else {
        QList<TodoItem> unassigned = m_unassignedTodos;
        insert(unassigned);
        publishUnassignedTodos(std::move(unassigned));
    }
    return true;
}

bool WindowStore::changeTodoList(const QUuid& todoID, std::optional<QUuid> goalID,
                                 const std::function<void(QList<TodoItem>& todos, qsizetype index)>& change)
{
    if (!goalID) {
        const qsizetype index = indexOfTodo(m_unassignedTodos, todoID);
        if (index < 0)
            return false;
        QList<TodoItem> unassigned = m_unassignedTodos;
        change(unassigned, index);
        publishUnassignedTodos(std::move(unassigned));
        return true;
    }
    const qsizetype goalIndex = indexOfGoal(m_goals, *goalID);
    if (goalIndex < 0)
        return false;
    const qsizetype index = indexOfTodo(m_goals[goalIndex].todos, todoID);
    if (index < 0)
        return false;
    QList<Goal> goals = m_goals;
    change(goals[goalIndex].todos, index);
    publishGoals(std::move(goals));
    return true;
}

void WindowStore::updateTodo(const QUuid& todoID, const QString& title, std::optional<QUuid> goalID)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    if (changeTodoList(todoID, goalID, [&](QList<TodoItem>& todos, qsizetype index) { todos[index].title = trimmed; }))
        saveState();
}

void WindowStore::toggleTodo(const QUuid& todoID, std::optional<QUuid> goalID)
{
    const QDateTime now = m_platform.scheduler.currentDateTime();
    if (!changeTodoList(todoID, goalID,
                        [&](QList<TodoItem>& todos, qsizetype index) { updateTodoStatus(index, todos, now); }))
        return;
    // Unassigned todos count towards no goal, so neither the order nor the filter can change.
    if (goalID) {
        sortGoalsIfNeeded();
        reconcileSelectionWithVisibleGoals();
    }
    saveState();
}

void WindowStore::deleteTodo(const QUuid& todoID, std::optional<QUuid> goalID)
{
    if (!changeTodoList(todoID, goalID, [](QList<TodoItem>& todos, qsizetype index) { todos.removeAt(index); }))
        return;
    // The gap in the orders stays until the next reorder or launch.
    sortGoalsIfNeeded();
    reconcileSelectionWithVisibleGoals();
    saveState();
}

void WindowStore::moveTodo(const QUuid& todoID, std::optional<QUuid> fromGoalID, std::optional<QUuid> toGoalID)
{
    if (fromGoalID == toGoalID)
        return;
    if (toGoalID && indexOfGoal(m_goals, *toGoalID) < 0)
        return;

    // Out of the source list before it goes into the target, so no identifier is ever held twice.
    TodoItem todo;
    qsizetype takenFrom = 0;
    if (!changeTodoList(todoID, fromGoalID, [&](QList<TodoItem>& todos, qsizetype index) {
            todo = todos.takeAt(index);
            takenFrom = index;
        }))
        return;

    // Unchanged, order included, so it keeps its place in the All-todos column. A slot of the
    // publish above may have deleted the target goal: then the todo goes back where it was
    // (and is saved there, since that slot may have saved the board without it).
    if (!insertTodo(todo, toGoalID))
        insertTodo(std::move(todo), fromGoalID, takenFrom);
    sortGoalsIfNeeded();
    reconcileSelectionWithVisibleGoals();
    saveState();
}

void WindowStore::moveTodo(const QUuid& todoID, const QUuid& beforeTodoID)
{
    if (todoID == beforeTodoID)
        return;
    std::vector<BoardTodo> ordered = boardTodosByOrder();
    auto withID = [&ordered](const QUuid& id) {
        return std::find_if(ordered.begin(), ordered.end(),
                            [&id](const BoardTodo& entry) { return entry.todo->id == id; });
    };
    const auto moved = withID(todoID);
    const auto before = withID(beforeTodoID);
    if (moved == ordered.end() || before == ordered.end())
        return;

    // Straight before the other todo, whichever side it came from.
    if (moved < before)
        std::rotate(moved, moved + 1, before);
    else
        std::rotate(before, moved, moved + 1);
    // Only orders change: every todo stays in its goal, so there is nothing to sort or reconcile.
    applyTodoOrder(ordered);
    saveState();
}

void WindowStore::copyTodo(const TodoItem& todo)
{
    m_platform.workspace.setClipboardText(todo.title);

    cancelTask(m_toastTask);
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
