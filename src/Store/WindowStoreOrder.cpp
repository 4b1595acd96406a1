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

std::vector<WindowStore::BoardTodo> WindowStore::boardTodosByOrder() const
{
    // Pointers and orders only: sorting the todos themselves would copy every title.
    std::vector<BoardTodo> all;
    qsizetype count = m_unassignedTodos.size();
    for (const Goal& goal : m_goals)
        count += goal.todos.size();
    all.reserve(std::size_t(count));
    auto collect = [&all](const QList<TodoItem>& todos) {
        for (const TodoItem& todo : todos)
            all.push_back({todo.order, qsizetype(all.size()), &todo});
    };
    for (const Goal& goal : m_goals)
        collect(goal.todos);
    collect(m_unassignedTodos);
    std::stable_sort(all.begin(), all.end(), [](const BoardTodo& a, const BoardTodo& b) { return a.order < b.order; });
    return all;
}

void WindowStore::applyTodoOrder(const std::vector<BoardTodo>& ordered)
{
    struct NewOrder {
        QUuid id;
        qint64 order;
    };
    // By place on the board: cheaper than a look-up by identifier, and the same while the lists
    // are as they were, identifiers being unique on the board (made so at load).
    std::vector<NewOrder> byPlace(ordered.size());
    for (std::size_t i = 0; i < ordered.size(); ++i)
        byPlace[std::size_t(ordered[i].position)] = {ordered[i].todo->id, qint64(i)};
    // Only needed when a list changed under a handler of the first publish.
    QHash<QUuid, qint64> byID;
    std::size_t place = 0;
    auto renumber = [&](QList<TodoItem>& todos) {
        for (TodoItem& todo : todos) {
            const std::size_t at = place++;
            if (at < byPlace.size() && byPlace[at].id == todo.id) {
                todo.order = byPlace[at].order;
                continue;
            }
            if (byID.isEmpty()) {
                for (const NewOrder& entry : byPlace)
                    byID.insert(entry.id, entry.order);
            }
            if (const auto it = byID.constFind(todo.id); it != byID.constEnd())
                todo.order = *it;
        }
    };

    // Only the order fields change; every list keeps its element order. One publish per list
    // that holds todos stands for the per-todo assignments. The lists are moved out, not copied,
    // since the old ones are dropped anyway; nothing reads them before they are published again.
    const bool goalsHoldTodos =
        std::any_of(m_goals.cbegin(), m_goals.cend(), [](const Goal& goal) { return !goal.todos.isEmpty(); });
    if (goalsHoldTodos) {
        QList<Goal> goals = std::move(m_goals);
        for (Goal& goal : goals)
            renumber(goal.todos);
        publishGoals(std::move(goals));
    }

    if (!m_unassignedTodos.isEmpty()) {
        QList<TodoItem> unassigned = std::move(m_unassignedTodos);
        renumber(unassigned);
        publishUnassignedTodos(std::move(unassigned));
    }
}

void WindowStore::normalizeTodoOrder()
{
    applyTodoOrder(boardTodosByOrder());
}

} // namespace tamso
