#include "support/StoreTestSupport.h"

#include "Model/StoredForm.h"

namespace tamso::test {

quint64 addDiscoverableWindow(FakePlatform& fake, const WindowSetup& setup)
{
    fake.windowServer.addWindow(
        FakeWindowServer::entry(setup.number, setup.pid, setup.owner, setup.title, setup.bounds), setup.onScreen);
    // A second window of the same process keeps the application already there, so its own bundle
    // identifier is ignored.
    if (!fake.workspace.applications.contains(setup.pid))
        fake.workspace.addApplication(setup.pid, ActivationPolicy::regular, setup.bundleIdentifier);
    if (!setup.withElement)
        return 0;
    FakeAccessibility::Element element;
    element.position = setup.bounds.topLeft();
    element.size = setup.bounds.size();
    element.minimized = setup.minimized;
    element.title = setup.title;
    element.document = setup.document;
    return fake.accessibility.addElement(setup.pid, element);
}

// The application and any accessibility element of the window stay behind.
void removeDiscoverableWindow(FakePlatform& fake, quint32 number)
{
    // A list that is absent stays absent rather than becoming empty.
    auto drop = [number](std::optional<QVariantList>& list) {
        if (!list)
            return;
        list->removeIf(
            [number](const QVariant& entry) { return entry.toMap().value(WindowListKey::number).toUInt() == number; });
    };
    drop(fake.windowServer.allWindows);
    drop(fake.windowServer.onScreenWindows);
}

QList<quint32> windowNumbers(const QList<WindowItem>& windows)
{
    QList<quint32> numbers;
    numbers.reserve(windows.size());
    for (const WindowItem& window : windows)
        numbers.append(window.id);
    return numbers;
}

std::optional<QUuid> goalOfWindow(const WindowStore& store, quint32 number)
{
    for (const WindowItem& window : store.windows()) {
        if (window.id == number)
            return window.goalID;
    }
    return std::nullopt;
}

TodoItem makeTodo(const QString& title, qint64 order, TodoStatus status)
{
    TodoItem todo;
    todo.id = QUuid::createUuid();
    todo.title = title;
    todo.status = status;
    todo.order = order;
    if (status == TodoStatus::completed)
        todo.completedAt = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    return todo;
}

Goal makeGoal(const QString& title, QList<TodoItem> todos, GoalPriority priority)
{
    Goal goal;
    goal.id = QUuid::createUuid();
    goal.title = title;
    goal.priority = priority;
    goal.todos = std::move(todos);
    return goal;
}

QStringList goalTitles(const QList<Goal>& goals)
{
    QStringList titles;
    for (const Goal& goal : goals)
        titles.append(goal.title);
    return titles;
}

void storeGoals(FakeDefaultsStore& defaults, const QList<Goal>& goals, const QString& key)
{
    // Replaces whatever the key held before.
    defaults.values[key] = encodeGoals(goals);
}

void storeUnassignedTodos(FakeDefaultsStore& defaults, const QList<TodoItem>& todos)
{
    defaults.values[WindowStore::unassignedTodosKey] = encodeTodos(todos);
}

void storeAssignments(FakeDefaultsStore& defaults, const WindowAssignments& assignments, const QString& key)
{
    defaults.values[key] = encodeAssignments(assignments);
}

WindowStore& StoreFixture::createStore(bool startTimers)
{
    // Destroys the old store before the records are cleared, so nothing it writes on the way out
    // counts as a write of the new one. The stored values remain, and the new store loads them.
    store.reset();
    fake.defaults.writes.clear();
    fake.defaults.batches.clear();
    store = std::make_unique<WindowStore>(fake.platform(), startTimers);
    loadWrites = fake.defaults.writes;
    loadBatches = fake.defaults.batches;
    fake.defaults.writes.clear();
    fake.defaults.batches.clear();
    return *store;
}

} // namespace tamso::test
