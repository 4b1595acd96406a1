#include "Store/StoredTexts.h"

namespace tamso {

namespace {

// Goals with the same text: equal in every field the text holds. A todo list that is still shared
// with the one the text was written from is equal without a look at its todos.
bool sameGoal(const Goal& a, const Goal& b)
{
    return a.id == b.id && a.title == b.title && a.accent == b.accent && a.priority == b.priority
        && (a.todos.isSharedWith(b.todos) || a.todos == b.todos);
}

} // namespace

QByteArray StoredTexts::goals(const QList<Goal>& goals)
{
    QHash<QUuid, GoalText> kept;
    kept.reserve(goals.size());
    QList<QByteArray> texts;
    texts.reserve(goals.size());
    qsizetype size = 2;
    for (const Goal& goal : goals) {
        auto found = kept.find(goal.id);
        if (found != kept.end() && !sameGoal(found->goal, goal)) {
            // Identifiers are unique in the store; should one repeat, its texts are not kept.
            m_goals.clear();
            return encodeGoals(goals);
        }
        if (found == kept.end()) {
            GoalText entry = m_goals.take(goal.id);
            if (entry.text.isEmpty() || !sameGoal(entry.goal, goal))
                entry = GoalText{goal, encodeGoalText(goal)};
            found = kept.insert(goal.id, std::move(entry));
        }
        texts.append(found->text);
        size += found->text.size() + 1;
    }
    QByteArray out;
    out.reserve(size);
    out.append('[');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(texts[i]);
    }
    out.append(']');
    m_goals = std::move(kept);
    return out;
}

QByteArray StoredTexts::unassignedTodos(const QList<TodoItem>& todos)
{
    if (!m_hasTodosText || !(todos.isSharedWith(m_todosSource) || todos == m_todosSource)) {
        m_todosText = encodeTodos(todos);
        m_hasTodosText = true;
    }
    m_todosSource = todos;
    return m_todosText;
}

QByteArray StoredTexts::assignments(const WindowAssignments& assignments)
{
    if (!m_hasAssignmentsText || !(assignments.isSharedWith(m_assignmentsSource) || assignments == m_assignmentsSource)) {
        m_assignmentsText = encodeAssignments(assignments);
        m_hasAssignmentsText = true;
    }
    m_assignmentsSource = assignments;
    return m_assignmentsText;
}

} // namespace tamso
