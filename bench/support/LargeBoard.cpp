#include "support/LargeBoard.h"

#include "Model/StoredForm.h"
#include "Store/WindowStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>

#include <unistd.h>

namespace tamso::bench {

QList<Goal> largeBoardGoals(qint64& order)
{
    QList<Goal> goals;
    for (int g = 0; g < goalCount; ++g) {
        Goal goal;
        goal.id = QUuid::createUuid();
        goal.title = QStringLiteral("Goal %1").arg(g);
        goal.accent = allGoalAccents[g % allGoalAccents.size()];
        goal.priority = allGoalPriorities[g % allGoalPriorities.size()];
        for (int t = 0; t < todosPerGoal; ++t) {
            TodoItem todo;
            todo.id = QUuid::createUuid();
            todo.title = QStringLiteral("Todo %1 of goal %2").arg(t).arg(g);
            todo.status = allTodoStatuses[t % allTodoStatuses.size()];
            // The time depends on t alone, so completion times differ within a goal but repeat
            // from goal to goal.
            if (todo.status == TodoStatus::completed)
                todo.completedAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC).addSecs(t);
            todo.order = order++;
            goal.todos.append(todo);
        }
        goals.append(goal);
    }
    return goals;
}

QList<TodoItem> largeBoardUnassignedTodos(qint64& order)
{
    QList<TodoItem> todos;
    for (int t = 0; t < unassignedCount; ++t) {
        TodoItem todo;
        todo.id = QUuid::createUuid();
        todo.title = QStringLiteral("Loose todo %1").arg(t);
        todo.order = order++;
        todos.append(todo);
    }
    return todos;
}

QList<Goal> saveLargeBoard(FakePlatform& fake, DefaultsStore& defaults, const LargeDesktop& desktop)
{
    qint64 order = 0;
    const QList<Goal> goals = largeBoardGoals(order);
    defaults.setValue(WindowStore::goalsKey, encodeGoals(goals));
    defaults.setValue(WindowStore::unassignedTodosKey, encodeTodos(largeBoardUnassignedTodos(order)));

    WindowAssignments assignments;
    for (quint32 n = 1; n <= windowCount; ++n) {
        const qint32 pid = ownerOfWindow(n);
        const QRectF bounds = desktop.bounds(n);
        const QString title = QStringLiteral("Window %1 — document").arg(n);
        fake.windowServer.addWindow(FakeWindowServer::entry(n, pid, QStringLiteral("App %1").arg(pid), title, bounds),
                                    desktop.isOnScreen(n));
        // Windows share processes, so only the first of each adds the application: window 21 finds
        // 1001 already added by window 1.
        if (!fake.workspace.applications.contains(pid))
            fake.workspace.addApplication(pid, ActivationPolicy::regular, QStringLiteral("org.app%1").arg(pid));
        fake.accessibility.addElement(pid, {bounds.topLeft(), bounds.size(), false, title, {}});
        // Ids are random, so they must come from the goals just saved. Window 3 gets the goal at
        // index 3, window 102 the one at index 2.
        if (n % 3 == 0)
            assignments.insert(QString::number(n), goals.at(int(n) % goalCount).id);
    }
    defaults.setValue(WindowStore::assignmentsKey, encodeAssignments(assignments));
    return goals;
}

std::unique_ptr<FakePlatform> largeDesktop()
{
    auto fake = std::make_unique<FakePlatform>();
    saveLargeBoard(*fake, fake->defaults, {[](quint32 n) { return QRectF(n * 3, n * 2, 1280, 800); }});
    return fake;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages: 25600 pages of 4096 bytes give 100.
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

int runQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeTheApplicationGoes)
{
    // Must precede the QApplication, which picks its platform plugin while being constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of argv first, so the check below does not reject them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeTheApplicationGoes)
        beforeTheApplicationGoes();
    return 0;
}

} // namespace tamso::bench
