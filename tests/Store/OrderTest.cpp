#include "support/StoreTestSupport.h"

#include <QSignalSpy>

namespace tamso::test {
namespace {

QList<TodoItem> todos(int open, int completed = 0)
{
    QList<TodoItem> result;
    for (int i = 0; i < open; ++i)
        result.append(makeTodo(QStringLiteral("open"), 0, i % 2 ? TodoStatus::ing : TodoStatus::todo));
    for (int i = 0; i < completed; ++i)
        result.append(makeTodo(QStringLiteral("done"), 0, TodoStatus::completed));
    return result;
}

class OrderTest : public StoreFixture {};

TEST_F(OrderTest, GoalsSortByPriorityThenOpenTodosThenPosition)
{
    // Completed todos do not count: A has three todos but only one open.
    storeGoals(fake.defaults,
               {makeGoal(QStringLiteral("A"), todos(1, 2)), makeGoal(QStringLiteral("B"), {}, GoalPriority::p1),
                makeGoal(QStringLiteral("C"), todos(3)), makeGoal(QStringLiteral("D"), todos(1))});
    createStore();
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"B", "C", "A", "D"}));
}

TEST_F(OrderTest, NewGoalLandsAfterOtherGoalsOfItsPriorityAndBeforeLowerOnes)
{
    storeGoals(fake.defaults,
               {makeGoal(QStringLiteral("Low"), todos(2), GoalPriority::p3), makeGoal(QStringLiteral("Empty"), {}),
                makeGoal(QStringLiteral("Busy"), todos(1))});
    createStore();
    ASSERT_EQ(goalTitles(store->goals()), (QStringList{"Busy", "Empty", "Low"}));

    store->createGoal(QStringLiteral("New"));
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"Busy", "Empty", "New", "Low"}));
}

TEST_F(OrderTest, SortPublishesOnEveryCallWhenOnAndNeverWhenOff)
{
    storeGoals(fake.defaults, {makeGoal(QStringLiteral("A"), todos(1)), makeGoal(QStringLiteral("B"))});
    createStore();
    const QUuid b = store->goals()[1].id;

    // The rename does not sort; a priority change does, publishing again though nothing moves.
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
    store->setGoalPriority(GoalPriority::p3, b);
    EXPECT_EQ(goalsChanged.count(), 2);
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"A", "B"}));

    store->setAutoSortingGoals(false);
    goalsChanged.clear();
    // On a sorted board p0 would put B first. With sorting off, only the priority change itself is
    // published.
    store->setGoalPriority(GoalPriority::p0, b);
    EXPECT_EQ(goalsChanged.count(), 1);
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"A", "B"}));

    // Switching sorting back on sorts at once.
    store->setAutoSortingGoals(true);
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"B", "A"}));
}

TEST_F(OrderTest, FilterHidesGoalsWithoutOpenTodosAndKeepsBoardOrder)
{
    // With sorting on, Done would already stand behind Z and A before the filter is applied.
    fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
    storeGoals(fake.defaults,
               {makeGoal(QStringLiteral("Done"), todos(0, 2)), makeGoal(QStringLiteral("Z"), todos(1)),
                makeGoal(QStringLiteral("Empty")), makeGoal(QStringLiteral("A"), todos(1, 1))});
    createStore();
    EXPECT_EQ(goalTitles(store->visibleGoals()), (QStringList{"Done", "Z", "Empty", "A"}));

    store->setHidingGoalsWithoutOpenTodos(true);
    EXPECT_EQ(goalTitles(store->visibleGoals()), (QStringList{"Z", "A"}));
    EXPECT_EQ(store->goals().size(), 4);
}

TEST_F(OrderTest, LoadingRenumbersTheBoardOrderKeepingEveryListsElementOrder)
{
    // Equal stored orders resolve goal by goal in stored order, then the unassigned todos.
    fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
    // By stored order come e with 0, c with 2, and then the three fives in the order a, b, d. They
    // are renumbered 0, 1, 2, 3 and 4.
    TodoItem a = makeTodo(QStringLiteral("a"), 5);
    TodoItem b = makeTodo(QStringLiteral("b"), 5);
    TodoItem c = makeTodo(QStringLiteral("c"), 2);
    TodoItem d = makeTodo(QStringLiteral("d"), 5);
    TodoItem e = makeTodo(QStringLiteral("e"), 0);
    storeGoals(fake.defaults, {makeGoal(QStringLiteral("G1"), {a, b}), makeGoal(QStringLiteral("G2"), {c})});
    storeUnassignedTodos(fake.defaults, {d, e});
    createStore();

    ASSERT_EQ(store->goals().size(), 2);
    const QList<TodoItem>& g1 = store->goals()[0].todos;
    const QList<TodoItem>& g2 = store->goals()[1].todos;
    ASSERT_EQ(g1.size(), 2);
    EXPECT_EQ(g1[0].id, a.id);
    EXPECT_EQ(g1[0].order, 2);
    EXPECT_EQ(g1[1].id, b.id);
    EXPECT_EQ(g1[1].order, 3);
    EXPECT_EQ(g2[0].order, 1);
    ASSERT_EQ(store->unassignedTodos().size(), 2);
    // Only the numbers change, not the places in the list: d stays ahead of e although its order
    // is 4 and that of e is 0.
    EXPECT_EQ(store->unassignedTodos()[0].id, d.id);
    EXPECT_EQ(store->unassignedTodos()[0].order, 4);
    EXPECT_EQ(store->unassignedTodos()[1].order, 0);
}

} // namespace
} // namespace tamso::test
