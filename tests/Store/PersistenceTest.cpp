// The store on a real settings file: what one run saves, the next run reads back.

#include "Platform/Fake/FakePlatform.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Store/WindowStore.h"
#include "support/StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tamso {
namespace {

QStringList titles(const QList<Goal>& goals)
{
    QStringList result;
    for (const Goal& goal : goals)
        result << goal.title;
    return result;
}

// Gives a null id, without failing the test, when no goal has the title. The id is returned by
// value, so it stays usable when the goals are reordered later.
QUuid goalNamed(const WindowStore& store, const QString& title)
{
    const auto& goals = store.goals();
    auto it = std::find_if(goals.begin(), goals.end(), [&](const Goal& goal) { return goal.title == title; });
    return it == goals.end() ? QUuid() : it->id;
}

QUuid todoNamed(const QList<TodoItem>& todos, const QString& title)
{
    auto it = std::find_if(todos.begin(), todos.end(), [&](const TodoItem& todo) { return todo.title == title; });
    return it == todos.end() ? QUuid() : it->id;
}

// The fakes for the desktop, a real settings file for the defaults.
class PersistenceTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Tamso.json")); }
    // Each run passes in its own defaults, while the fakes are shared by the runs of a test. Saved
    // values therefore pass from one store to the next through the file.
    Platform platform(QtDefaultsStore& defaults)
    {
        return Platform{fake.windowServer, fake.accessibility, fake.workspace, defaults,
                        fake.scheduler,    fake.executor,      nullptr};
    }

    // A new directory for each test, removed with the fixture, so no settings file is left over
    // from another test.
    QTemporaryDir m_dir;
    FakePlatform fake;
};

TEST_F(PersistenceTest, ASecondStoreOnTheSameFileSeesWhatTheFirstSaved)
{
    // Stays in the fake for both stores, so the second one can find the window again and match it
    // to the saved assignment.
    test::addDiscoverableWindow(fake, {.number = 7, .pid = 300, .owner = "Editor", .title = "notes.txt"});

    QList<Goal> savedGoals;
    QList<TodoItem> savedTodos;
    WindowAssignments savedAssignments;
    QUuid report;
    {
        // Declared before the store, so it is destroyed after it. The end of the block closes the
        // first run before the file is opened again.
        QtDefaultsStore defaults(path());
        WindowStore first(platform(defaults), false);
        first.createGoal("Write report");
        first.createGoal("Plan trip");
        report = goalNamed(first, "Write report");
        const QUuid trip = goalNamed(first, "Plan trip");
        first.setGoalPriority(GoalPriority::p0, trip);
        // With sorting off, an order that sorting would undo: the second store must read the flag
        // before it orders the goals.
        first.setAutoSortingGoals(false);
        // Has to follow the switch above, because moves are refused while sorting is on. Sorting
        // would put the trip first, as it has p0.
        first.moveGoal(report, trip);
        ASSERT_EQ(titles(first.goals()), (QStringList{"Write report", "Plan trip"}));

        first.addTodo("Draft outline", report);
        first.addTodo("Collect figures", report);
        first.addTodo("Book hotel", trip);
        first.addTodo("Call the bank", std::nullopt);
        first.addTodo("Renew passport", std::nullopt);
        const QUuid outline = todoNamed(first.goals().at(0).todos, "Draft outline");
        first.toggleTodo(outline, report); // in progress
        fake.scheduler.advance(90.25);
        first.toggleTodo(outline, report); // completed, with a completion date
        first.toggleTodo(todoNamed(first.unassignedTodos(), "Renew passport"), std::nullopt);

        first.refresh();
        first.assign(7, report);
        first.setLanguage(AppLanguage::french);
        // Switched on so that the second store, which must start with it off, shows that it was
        // not saved.
        first.setHidingGoalsWithoutOpenTodos(true);

        // Copies, because the first store is gone when they are compared.
        savedGoals = first.goals();
        savedTodos = first.unassignedTodos();
        savedAssignments = first.assignments();
        const auto& reportTodos = savedGoals.at(0).todos;
        // Makes sure that the comparison of the goals below really includes a completion date.
        ASSERT_TRUE(std::any_of(reportTodos.begin(), reportTodos.end(),
                                [](const TodoItem& todo) { return todo.completedAt.has_value(); }));
    }

    QtDefaultsStore defaults(path());
    WindowStore second(platform(defaults), false);
    EXPECT_EQ(titles(second.goals()), titles(savedGoals));
    EXPECT_EQ(second.goals(), savedGoals);
    EXPECT_EQ(second.unassignedTodos(), savedTodos);
    EXPECT_EQ(second.assignments(), savedAssignments);
    EXPECT_EQ(second.language(), AppLanguage::french);
    EXPECT_FALSE(second.isAutoSortingGoals());
    EXPECT_FALSE(second.isHidingGoalsWithoutOpenTodos()) << "the hiding filter is never stored";

    // The window list is read from the fake again; only the assignment comes from the file. The
    // goal id must match the one from the first run.
    second.refresh();
    ASSERT_EQ(second.windows().size(), 1);
    EXPECT_EQ(second.windows().at(0).goalID, report);
}

TEST_F(PersistenceTest, AnUnreadableFileStartsABlankBoardAndIsKeptAside)
{
    // The text breaks off inside a string, so it is not valid JSON and cannot be read even in part
    // as a document.
    const QByteArray damaged = R"({"format": 1, "values": {"tamso.goals": {"type": "data", "value": "W3si)";
    {
        // The file is closed at the end of this block, so all bytes are on disk before the
        // defaults open it.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    {
        QtDefaultsStore defaults(path());
        WindowStore store(platform(defaults), false);
        EXPECT_TRUE(store.goals().isEmpty());
        EXPECT_EQ(store.language(), AppLanguage::chinese);
        // Saves to the same path, which would overwrite the damaged content if it had not been
        // moved aside by then.
        store.createGoal("After the damage");
    }

    // The end of the name varies, so it is matched by a pattern. Exactly one copy must exist, even
    // though the store has saved since.
    const QStringList aside = QDir(m_dir.path()).entryList({"Tamso.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(m_dir.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    // The file written after the damage must be readable in the normal way and hold the new goal.
    QtDefaultsStore defaults(path());
    WindowStore reopened(platform(defaults), false);
    EXPECT_EQ(titles(reopened.goals()), QStringList{"After the damage"});
}

} // namespace
} // namespace tamso
