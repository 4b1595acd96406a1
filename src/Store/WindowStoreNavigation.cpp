#include "Store/WindowStore.h"

#include "Store/StoreLookup.h"

#include <algorithm>

namespace tamso {

namespace {

// Gives -1 for no identifier as well as for one that has left the list; moveWindowSelection then
// starts at the first window in both cases.
qsizetype indexOfWindow(const QList<WindowItem>& windows, std::optional<quint32> windowID)
{
    if (!windowID)
        return -1;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows[i].id == *windowID)
            return i;
    }
    return -1;
}

BoardNavigationState targetsLayer(const TargetSelection& target)
{
    return BoardNavigationState{target, BoardNavigationLayer::targets, std::nullopt};
}

BoardNavigationState windowsLayer(const TargetSelection& target, quint32 windowID)
{
    return BoardNavigationState{target, BoardNavigationLayer::windows, windowID};
}

} // namespace

void WindowStore::activateTarget(const TargetSelection& target, bool enterWindowLayer)
{
    if (target.kind == TargetSelection::Kind::none)
        return;
    // A goal hidden by the filter cannot be selected and the present selection stays, which is why
    // createGoal turns the filter off before it calls this.
    if (target.isGoal() && indexOfGoal(visibleGoals(), target.goalID) < 0)
        return;
    if (enterWindowLayer) {
        const QList<WindowItem> list = windows(target);
        if (!list.isEmpty()) {
            setBoardNavigationIfChanged(windowsLayer(target, list.first().id));
            return;
        }
    }
    // Also reached when the windows layer was asked for but the target lists no windows, so that
    // layer is not entered without a window to select.
    setBoardNavigationIfChanged(targetsLayer(target));
}

void WindowStore::returnToTargetSelection()
{
    if (m_boardNavigation.layer != BoardNavigationLayer::windows)
        return;
    setBoardNavigationIfChanged(targetsLayer(m_boardNavigation.target));
}

void WindowStore::clearTargetSelection()
{
    setBoardNavigationIfChanged(BoardNavigationState::idle());
}

QList<TargetSelection> WindowStore::targetSelections() const
{
    // The order of the board's cells, read row by row.
    QList<TargetSelection> targets{TargetSelection::unifiedTodos(), TargetSelection::unassigned()};
    for (const Goal& goal : visibleGoals())
        targets.append(TargetSelection::goal(goal.id));
    return targets;
}

void WindowStore::moveSelection(NavigationDirection direction)
{
    if (m_boardNavigation.layer == BoardNavigationLayer::windows)
        moveWindowSelection(direction);
    else
        moveTargetSelection(direction);
}

void WindowStore::moveTargetSelection(NavigationDirection direction)
{
    const QList<TargetSelection> targets = targetSelections();
    const qint64 n = targets.size();
    // At least one column, since the count is a divisor below.
    const qint64 c = std::max<qint64>(1, m_targetGridColumnCount);
    const qint64 i = targets.indexOf(m_boardNavigation.target);

    qint64 j = 0;
    // With no listed target selected, any direction goes to index 0, which exists because two
    // fixed cells precede the goals.
    if (i >= 0) {
        const qint64 column = i % c;
        j = i;
        switch (direction) {
        case NavigationDirection::left:
            if (column > 0)
                j = i - 1;
            break;
        case NavigationDirection::right:
            if (column + 1 < c && i + 1 < n)
                j = i + 1;
            break;
        case NavigationDirection::up:
            if (i >= c)
                j = i - c;
            break;
        // A move off the grid stays put. With 3 columns and 7 targets, down from 4 would give 7,
        // so it stays at 4 although the last row holds index 6.
        case NavigationDirection::down:
            if (i + c < n)
                j = i + c;
            break;
        }
    }
    setBoardNavigationIfChanged(targetsLayer(targets[qsizetype(j)]));
}

void WindowStore::moveWindowSelection(NavigationDirection direction)
{
    const TargetSelection target = m_boardNavigation.target;
    const QList<WindowItem> list = windows(target);
    // The search text or a refresh can empty the list while its layer is active; the target stays
    // selected.
    if (list.isEmpty()) {
        setBoardNavigationIfChanged(targetsLayer(target));
        return;
    }

    // Two columns, like a column's window grid.
    const qsizetype n = list.size();
    const qsizetype i = indexOfWindow(list, m_boardNavigation.selectedWindowID);
    qsizetype j = 0;
    if (i >= 0) {
        j = i;
        switch (direction) {
        // Even indexes form the left column, odd ones the right.
        case NavigationDirection::left:
            if (i % 2 == 1)
                j = i - 1;
            break;
        case NavigationDirection::right:
            if (i % 2 == 0 && i + 1 < n)
                j = i + 1;
            break;
        case NavigationDirection::up:
            if (i >= 2)
                j = i - 2;
            break;
        case NavigationDirection::down:
            if (i + 2 < n)
                j = i + 2;
            break;
        }
    }
    setBoardNavigationIfChanged(windowsLayer(target, list[j].id));
}

void WindowStore::requestAddTodo(const QUuid& goalID)
{
    // The full list: a goal hidden by the filter still gets its editor, only not the selection.
    if (indexOfGoal(m_goals, goalID) < 0)
        return;
    activateTarget(TargetSelection::goal(goalID), false);
    // The board reacts to the counter, so the identifier is written first, also when equal.
    publishTodoEditorGoalID(goalID);
    raiseTodoEditorRequestID();
}

void WindowStore::cancelTodoEditor()
{
    // Without an open editor the counter must not rise, or the board would react to nothing.
    if (!m_todoEditorGoalID)
        return;
    publishTodoEditorGoalID(std::nullopt);
    raiseTodoEditorRequestID();
}

void WindowStore::reconcileSelectionWithVisibleGoals()
{
    if (!m_isHidingGoalsWithoutOpenTodos)
        return;
    if (!m_boardNavigation.target.isGoal())
        return;
    const QUuid goalID = m_boardNavigation.target.goalID;
    if (indexOfGoal(visibleGoals(), goalID) >= 0)
        return;
    // Closes the editor only if it belongs to the goal being hidden; one open for another goal
    // stays.
    if (m_todoEditorGoalID == goalID) {
        publishTodoEditorGoalID(std::nullopt);
        raiseTodoEditorRequestID();
    }
    setBoardNavigationIfChanged(BoardNavigationState::idle());
}

} // namespace tamso
