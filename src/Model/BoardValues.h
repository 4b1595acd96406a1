#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>

namespace tamso {

// The state of a todo. Declaration order is the status cycle.
enum class TodoStatus { todo, ing, completed };
inline constexpr std::array<TodoStatus, 3> allTodoStatuses{TodoStatus::todo, TodoStatus::ing, TodoStatus::completed};
QString rawValue(TodoStatus status);
std::optional<TodoStatus> todoStatusFromRawValue(const QString& raw);

// p0 is the highest priority and sorts first.
enum class GoalPriority { p0, p1, p2, p3 };
inline constexpr std::array<GoalPriority, 4> allGoalPriorities{GoalPriority::p0, GoalPriority::p1, GoalPriority::p2,
                                                               GoalPriority::p3};
QString rawValue(GoalPriority priority);
std::optional<GoalPriority> goalPriorityFromRawValue(const QString& raw);

enum class GoalAccent { blue, green, orange, purple, pink };
inline constexpr std::array<GoalAccent, 5> allGoalAccents{GoalAccent::blue, GoalAccent::green, GoalAccent::orange,
                                                          GoalAccent::purple, GoalAccent::pink};
QString rawValue(GoalAccent accent);
std::optional<GoalAccent> goalAccentFromRawValue(const QString& raw);
// The accent's system colour (light appearance).
QColor color(GoalAccent accent);

struct TodoItem {
    QUuid id;
    QString title;
    TodoStatus status = TodoStatus::todo;
    std::optional<QDateTime> completedAt;
    qint64 order = 0;

    bool isOpen() const { return status != TodoStatus::completed; }
    friend bool operator==(const TodoItem&, const TodoItem&) = default;
};
size_t qHash(const TodoItem& todo, size_t seed = 0) noexcept;

struct Goal {
    QUuid id;
    QString title;
    GoalAccent accent = GoalAccent::blue;
    GoalPriority priority = GoalPriority::p2;
    QList<TodoItem> todos;

    // True when at least one todo is not completed.
    bool hasOpenTodo() const;
    // The todos the goal's column lists: the open ones and the latest completed one, by order.
    QList<TodoItem> visibleTodos() const;
    friend bool operator==(const Goal&, const Goal&) = default;
};
size_t qHash(const Goal& goal, size_t seed = 0) noexcept;

} // namespace tamso
