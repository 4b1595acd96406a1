#include "Store/WindowStore.h"

#include "Store/StoreLookup.h"

#include <algorithm>

namespace tamso {

void WindowStore::createGoal(const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;

    // The first colour nobody uses, hidden goals included, so neighbours rarely look alike.
    GoalAccent accent = GoalAccent::blue;
    for (GoalAccent candidate : allGoalAccents) {
        const bool used = std::any_of(m_goals.cbegin(), m_goals.cend(),
                                      [candidate](const Goal& goal) { return goal.accent == candidate; });
        if (!used) {
            accent = candidate;
            break;
        }
    }

    Goal goal;
    goal.id = QUuid::createUuid();
    goal.title = trimmed;
    goal.accent = accent;
    goal.priority = GoalPriority::p2;
    const QUuid id = goal.id;

    QList<Goal> goals = m_goals;
    goals.append(std::move(goal));
    publishGoals(std::move(goals));
    // A new goal has no open todo; with the filter on the user would not see what they created.
    publishHidingGoalsWithoutOpenTodos(false);
    sortGoalsIfNeeded();
    activateTarget(TargetSelection::goal(id), false);
    saveState();
}

void WindowStore::renameGoal(const QUuid& goalID, const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const qsizetype index = indexOfGoal(m_goals, goalID);
    if (index < 0 || m_goals[index].title == trimmed)
        return;
    QList<Goal> goals = m_goals;
    goals[index].title = trimmed;
    publishGoals(std::move(goals));
    saveState();
}

void WindowStore::setGoalPriority(GoalPriority priority, const QUuid& goalID)
{
    const qsizetype index = indexOfGoal(m_goals, goalID);
    if (index < 0 || m_goals[index].priority == priority)
        return;
    QList<Goal> goals = m_goals;
    goals[index].priority = priority;
    publishGoals(std::move(goals));
    sortGoalsIfNeeded();
    saveState();
}

void WindowStore::deleteGoal(const Goal& goal)
{
    // No existence check: the column's value may be stale, and republishing, saving and
    // refreshing bring the board back in line either way.
    const QUuid id = goal.id;
    QList<Goal> goals = m_goals;
    goals.removeIf([&id](const Goal& g) { return g.id == id; });
    publishGoals(std::move(goals));

    m_assignments.removeIf([&id](const WindowAssignments::iterator& it) { return it.value() == id; });

    if (m_boardNavigation.target == TargetSelection::goal(id))
        setBoardNavigationIfChanged(BoardNavigationState::idle());
    saveState();
    refresh();
}

void WindowStore::moveGoal(const QUuid& sourceID, const QUuid& beforeID)
{
    if (sourceID == beforeID)
        return;
    const qsizetype sourceIndex = indexOfGoal(m_goals, sourceID);
    if (sourceIndex < 0 || indexOfGoal(m_goals, beforeID) < 0)
        return;
    if (m_isAutoSortingGoals)
        return;

    QList<Goal> goals = m_goals;
    Goal moved = goals.takeAt(sourceIndex);
    publishGoals(goals);
    // Directly before the target, whether the goal came from before or after it.
    goals.insert(indexOfGoal(goals, beforeID), std::move(moved));
    publishGoals(std::move(goals));
    saveState();
}

void WindowStore::setHidingGoalsWithoutOpenTodos(bool on)
{
    if (m_isHidingGoalsWithoutOpenTodos == on)
        return;
    // Never stored: every launch starts with the filter off.
    publishHidingGoalsWithoutOpenTodos(on);
    reconcileSelectionWithVisibleGoals();
}

} // namespace tamso
