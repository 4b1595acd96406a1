#include "Model/BoardValues.h"

#include "Model/CaseText.h"

#include <QHashFunctions>

#include <algorithm>

namespace tamso {

namespace {

// One callable for the rawValue overloads of every enumeration.
constexpr auto rawValueOf = [](auto value) { return rawValue(value); };

} // namespace

QString rawValue(TodoStatus status)
{
    switch (status) {
    case TodoStatus::todo: return QStringLiteral("todo");
    case TodoStatus::ing: return QStringLiteral("ing");
    case TodoStatus::completed: return QStringLiteral("completed");
    }
    return {};
}

std::optional<TodoStatus> todoStatusFromRawValue(const QString& raw)
{
    return caseFromText(allTodoStatuses, raw, rawValueOf);
}

QString rawValue(GoalPriority priority)
{
    switch (priority) {
    case GoalPriority::p0: return QStringLiteral("p0");
    case GoalPriority::p1: return QStringLiteral("p1");
    case GoalPriority::p2: return QStringLiteral("p2");
    case GoalPriority::p3: return QStringLiteral("p3");
    }
    return {};
}

std::optional<GoalPriority> goalPriorityFromRawValue(const QString& raw)
{
    return caseFromText(allGoalPriorities, raw, rawValueOf);
}

QString rawValue(GoalAccent accent)
{
    switch (accent) {
    case GoalAccent::blue: return QStringLiteral("blue");
    case GoalAccent::green: return QStringLiteral("green");
    case GoalAccent::orange: return QStringLiteral("orange");
    case GoalAccent::purple: return QStringLiteral("purple");
    case GoalAccent::pink: return QStringLiteral("pink");
    }
    return {};
}

std::optional<GoalAccent> goalAccentFromRawValue(const QString& raw)
{
    return caseFromText(allGoalAccents, raw, rawValueOf);
}

// The numbers are red, green and blue bytes, so orange is 255, 149, 0. A value outside the
// enumeration gives an invalid QColor.
QColor color(GoalAccent accent)
{
    switch (accent) {
    case GoalAccent::blue: return QColor(0x00, 0x7A, 0xFF);
    case GoalAccent::green: return QColor(0x28, 0xCD, 0x41);
    case GoalAccent::orange: return QColor(0xFF, 0x95, 0x00);
    case GoalAccent::purple: return QColor(0xAF, 0x52, 0xDE);
    case GoalAccent::pink: return QColor(0xFF, 0x2D, 0x55);
    }
    return {};
}

// has_value is hashed beside the date so that a missing date and a present but invalid one do not
// look alike.
size_t qHash(const TodoItem& todo, size_t seed) noexcept
{
    return qHashMulti(seed, todo.id, todo.title, int(todo.status), todo.completedAt.has_value(),
                      todo.completedAt.value_or(QDateTime()), todo.order);
}

bool Goal::hasOpenTodo() const
{
    return std::any_of(todos.cbegin(), todos.cend(), [](const TodoItem& todo) { return todo.isOpen(); });
}

QList<TodoItem> Goal::visibleTodos() const
{
    if (!hasOpenTodo())
        return {};

    // A missing completion date counts as the earliest moment; on a tie the first in the list stays.
    const TodoItem* latestCompleted = nullptr;
    for (const TodoItem& todo : todos) {
        if (todo.isOpen())
            continue;
        if (!latestCompleted) {
            latestCompleted = &todo;
            continue;
        }
        const std::optional<QDateTime>& best = latestCompleted->completedAt;
        // The strict comparison keeps the earlier entry on a tie. Completed at 10:00, none, 11:00
        // and 11:00 picks the third.
        if (todo.completedAt && (!best || *todo.completedAt > *best))
            latestCompleted = &todo;
    }

    QList<TodoItem> kept;
    for (const TodoItem& todo : todos) {
        // Matching is by id, so ids are expected to be unique within a goal.
        if (todo.isOpen() || (latestCompleted && todo.id == latestCompleted->id))
            kept.append(todo);
    }
    // Equal order values keep their sequence from the list, which a plain sort would not promise.
    std::stable_sort(kept.begin(), kept.end(), [](const TodoItem& a, const TodoItem& b) { return a.order < b.order; });
    return kept;
}

size_t qHash(const Goal& goal, size_t seed) noexcept
{
    return qHashMulti(seed, goal.id, goal.title, int(goal.accent), int(goal.priority), goal.todos);
}

} // namespace tamso
