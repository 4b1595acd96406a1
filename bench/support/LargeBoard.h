#pragma once

// The large board every interface and store benchmark runs on: 100 goals of 30 todos, 500 todos
// in no goal and 200 windows of 20 applications. One builder, so the figures of different
// benchmarks speak of the same board.

#include "Model/BoardValues.h"
#include "Platform/DefaultsStore.h"
#include "Platform/Fake/FakePlatform.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <memory>

namespace tamso::bench {

constexpr int goalCount = 100;
constexpr int todosPerGoal = 30;
constexpr int unassignedCount = 500;
constexpr quint32 windowCount = 200;
constexpr int processCount = 20;

// The process that owns window n.
inline qint32 ownerOfWindow(quint32 n)
{
    return 1000 + qint32(n % processCount);
}

// The goals, each with its todos in all three states, ordered from `order` on.
QList<Goal> largeBoardGoals(qint64& order);
// The todos in no goal, ordered from `order` on.
QList<TodoItem> largeBoardUnassignedTodos(qint64& order);

struct LargeDesktop {
    std::function<QRectF(quint32 n)> bounds;
    std::function<bool(quint32 n)> isOnScreen = [](quint32) { return true; };
};

// Saves the board into `defaults` (every third window assigned to a goal) and lists its windows,
// their applications and accessibility elements on the fake desktop. Returns the goals saved.
QList<Goal> saveLargeBoard(FakePlatform& fake, DefaultsStore& defaults, const LargeDesktop& desktop);

// The fake desktop of the large board: the saved board and its 200 windows, each 1280 by 800.
std::unique_ptr<FakePlatform> largeDesktop();

// The process's resident set in megabytes; 0 when /proc cannot tell.
double residentMegabytes();

// Runs the benchmarks inside a QApplication, offscreen unless QT_QPA_PLATFORM names a platform.
// `beforeTheApplicationGoes` frees what needs the application object (widgets, pixmaps) while it still exists.
int runQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeTheApplicationGoes = {});

} // namespace tamso::bench
