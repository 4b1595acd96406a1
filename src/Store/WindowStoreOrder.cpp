#include "Store/WindowStore.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace tamso {

namespace {

qsizetype openTodoCount(const Goal& goal)
{
    return std::count_if(goal.todos.cbegin(), goal.todos.cend(), [](const TodoItem& todo) { return todo.isOpen(); });
}

} // namespace

void WindowStore::sortGoalsIfNeeded()
{
    if (!m_isAutoSortingGoals)
        return;

    // The position before the sort is the last key, so the order is total and stability is moot.
    std::vector<std::pair<qsizetype, const Goal*>> ranked;
    ranked.reserve(std::size_t(m_goals.size()));
    for (qsizetype i = 0; i < m_goals.size(); ++i)
        ranked.emplace_back(i, &m_goals[i]);

    std::vector<qsizetype> openCounts(std::size_t(m_goals.size()));
    for (qsizetype i = 0; i < m_goals.size(); ++i)
        openCounts[std::size_t(i)] = openTodoCount(m_goals[i]);

    std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
        if (a.second->priority != b.second->priority)
            return a.second->priority < b.second->priority; // p0 first
        const qsizetype openA = openCounts[std::size_t(a.first)];
        const qsizetype openB = openCounts[std::size_t(b.first)];
        if (openA != openB)
            return openA > openB;
        return a.first < b.first;
    });

    QList<Goal> sorted;
    sorted.reserve(m_goals.size());
    for (const auto& [index, goal] : ranked)
        sorted.append(*goal);
    // Published on every call, also when nothing moved.
    publishGoals(std::move(sorted));
}

QList<Goal> WindowStore::visibleGoals() const
{
    if (!m_isHidingGoalsWithoutOpenTodos)
        return m_goals;
    QList<Goal> visible;
    for (const Goal& goal : m_goals) {
        if (goal.hasOpenTodo())
            visible.append(goal);
    }
    return visible;
}

QList<TodoItem> WindowStore::boardTodoList() const
{
    QList<TodoItem> all;
    for (const Goal& goal : m_goals)
        all.append(goal.todos);
    all.append(m_unassignedTodos);
    return all;
}

void WindowStore::applyTodoOrder(const QList<TodoItem>& ordered)
{
    QHash<QUuid, qint64> indexByID;
    indexByID.reserve(ordered.size());
    for (qsizetype i = 0; i < ordered.size(); ++i)
        indexByID.insert(ordered[i].id, qint64(i));

    auto renumber = [&](QList<TodoItem>& todos) {
        for (TodoItem& todo : todos) {
            auto it = indexByID.constFind(todo.id);
            if (it != indexByID.constEnd())
                todo.order = *it;
        }
    };

    // Only the order fields change; every list keeps its element order. One publish per list
    // that holds todos stands for the per-todo assignments.
    bool goalsHoldTodos = false;
    QList<Goal> goals = m_goals;
    for (Goal& goal : goals) {
        goalsHoldTodos = goalsHoldTodos || !goal.todos.isEmpty();
        renumber(goal.todos);
    }
    if (goalsHoldTodos)
        publishGoals(std::move(goals));

    if (!m_unassignedTodos.isEmpty()) {
        QList<TodoItem> unassigned = m_unassignedTodos;
        renumber(unassigned);
        publishUnassignedTodos(std::move(unassigned));
    }
}

void WindowStore::normalizeTodoOrder()
{
    QList<TodoItem> all = boardTodoList();
    std::stable_sort(all.begin(), all.end(), [](const TodoItem& a, const TodoItem& b) { return a.order < b.order; });
    applyTodoOrder(all);
}

} // namespace tamso
