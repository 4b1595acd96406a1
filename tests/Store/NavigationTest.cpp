#include "support/StoreTestSupport.h"

#include "Store/WrappingIncrement.h"

#include <QSignalSpy>

#include <limits>

namespace tamso::test {
namespace {

using Direction = NavigationDirection;

// Expected state with a target selected and no window. Comparing whole states also catches a wrong
// layer or a window id left behind.
BoardNavigationState targets(const TargetSelection& target)
{
    return {target, BoardNavigationLayer::targets, std::nullopt};
}

BoardNavigationState windowsLayer(const TargetSelection& target, quint32 window)
{
    return {target, BoardNavigationLayer::windows, window};
}

// Five goals without automatic sorting, so the targets are: 0 All todos, 1 Unsorted, 2 to 6 the
// goals. The first goal holds windows 1 to 5, the second goal's todo is open.
class NavigationTest : public StoreFixture {
protected:
    void SetUp() override
    {
        fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
        QList<Goal> goals;
        for (int i = 0; i < 5; ++i)
            goals.append(makeGoal(QStringLiteral("Goal %1").arg(i)));
        goals[1].todos.append(makeTodo(QStringLiteral("open")));
        storeGoals(fake.defaults, goals);
        WindowAssignments assignments;
        for (quint32 number = 1; number <= 5; ++number) {
            WindowSetup setup;
            setup.number = number;
            setup.title = QStringLiteral("Window %1").arg(number);
            addDiscoverableWindow(fake, setup);
            assignments.insert(QString::number(number), goals[0].id);
        }
        storeAssignments(fake.defaults, assignments);
        createStore();
        store->refresh();
        // Creation order equals board order only because sorting is off; target() depends on that.
        for (const Goal& goal : goals)
            goalIDs.append(goal.id);
    }

    // Maps a board position from 0 to 6 to its target. The two fixed targets come first, so
    // position 2 is goalIDs[0] and position 6 is goalIDs[4].
    TargetSelection target(int index) const
    {
        if (index == 0)
            return TargetSelection::unifiedTodos();
        if (index == 1)
            return TargetSelection::unassigned();
        return TargetSelection::goal(goalIDs[index - 2]);
    }

    TargetSelection windowGoal() const { return TargetSelection::goal(goalIDs[0]); }

    QList<QUuid> goalIDs;
};

TEST_F(NavigationTest, ArrowsMoveThroughTheTargetGridWithoutWrapping)
{
    // c = 3, n = 7: rows 0 1 2 / 3 4 5 / 6.
    const struct {
        // Both numbers are board positions. From 3, down gives 3 + 3 = 6, which exists; from 4 it
        // gives 7, past the last target, so the selection stays at 4 and does not slip sideways to
        // 6.
        int from;
        Direction direction;
        int to;
    } cases[] = {
        {2, Direction::right, 2}, {6, Direction::right, 6}, {4, Direction::down, 4}, {3, Direction::down, 6},
        {6, Direction::up, 3},    {3, Direction::left, 3},  {4, Direction::left, 3}, {0, Direction::right, 1},
        {2, Direction::up, 2},    {1, Direction::down, 4},  {5, Direction::up, 2},
    };
    // Tests that leave this call out work with a single column.
    store->setTargetGridColumnCount(3);
    for (const auto& c : cases) {
        store->activateTarget(target(c.from), false);
        store->moveSelection(c.direction);
        EXPECT_EQ(store->boardNavigation(), targets(target(c.to))) << c.from << " " << int(c.direction);
    }
}

TEST_F(NavigationTest, FromIdleEveryArrowSelectsAllTodos)
{
    for (Direction direction : {Direction::left, Direction::right, Direction::up, Direction::down}) {
        store->clearTargetSelection();
        store->moveSelection(direction);
        EXPECT_EQ(store->boardNavigation(), targets(TargetSelection::unifiedTodos()));
    }
}

TEST_F(NavigationTest, OneColumnStepsUpAndDownOnly)
{
    // No column count is set, so each target is a row of its own: left and right have nowhere to
    // go, and up and down move by one position.
    store->activateTarget(target(3), false);
    store->moveSelection(Direction::left);
    store->moveSelection(Direction::right);
    EXPECT_EQ(store->boardNavigation().target, target(3));
    store->moveSelection(Direction::down);
    EXPECT_EQ(store->boardNavigation().target, target(4));
    store->moveSelection(Direction::up);
    store->moveSelection(Direction::up);
    EXPECT_EQ(store->boardNavigation().target, target(2));
}

TEST_F(NavigationTest, TargetListFollowsTheHidingFilter)
{
    // Only the goal with an open todo stays: n = 3.
    store->setHidingGoalsWithoutOpenTodos(true);
    store->activateTarget(target(3), false);
    store->moveSelection(Direction::down);
    EXPECT_EQ(store->boardNavigation().target, target(3));
    store->moveSelection(Direction::up);
    EXPECT_EQ(store->boardNavigation().target, target(1));
}

TEST_F(NavigationTest, ArrowsMoveThroughTheWindowsInTwoColumns)
{
    // Five windows: rows 0 1 / 2 3 / 4.
    const struct {
        // Both numbers are indices in the window list. From 2, down gives 2 + 2 = 4; from 3 it
        // gives 5, which is past the end, so the selection stays.
        int from;
        Direction direction;
        int to;
    } cases[] = {
        {1, Direction::right, 1}, {4, Direction::right, 4}, {3, Direction::down, 3}, {1, Direction::up, 1},
        {0, Direction::right, 1}, {1, Direction::left, 0},  {2, Direction::left, 2}, {2, Direction::down, 4},
        {4, Direction::up, 2},    {1, Direction::down, 3},  {0, Direction::up, 0},
    };
    const QList<WindowItem> list = store->windows(std::optional<QUuid>(goalIDs[0]));
    ASSERT_EQ(list.size(), 5);
    for (const auto& c : cases) {
        // Enters the windows layer at the first window, so each case starts from index 0. To reach
        // 3, the walk makes 3 / 2 = 1 step down to index 2 and one step right.
        store->activateTarget(windowGoal(), true);
        // Walk to the start with moves already covered: down by rows, then right.
        for (int row = 0; row < c.from / 2; ++row)
            store->moveSelection(Direction::down);
        if (c.from % 2)
            store->moveSelection(Direction::right);
        // Checks the walk first, so a failure there is not blamed on the move under test.
        ASSERT_EQ(store->boardNavigation(), windowsLayer(windowGoal(), list[c.from].id)) << c.from;

        store->moveSelection(c.direction);
        EXPECT_EQ(store->boardNavigation(), windowsLayer(windowGoal(), list[c.to].id))
            << c.from << " " << int(c.direction);
    }
}

TEST_F(NavigationTest, ArrowAfterTheSelectedWindowLeftTheListSelectsTheFirst)
{
    store->activateTarget(windowGoal(), true);
    // One row down in two columns: from window 1 to window 3.
    store->moveSelection(Direction::down);
    ASSERT_EQ(store->boardNavigation().selectedWindowID, 3u);

    // The search hides the selected window without a merge to repair the state.
    store->setSearchText(QStringLiteral("Window 5"));
    // Window 3 is no longer listed, so there is no place to move from; the direction is ignored
    // and the first listed window, 5, is taken.
    store->moveSelection(Direction::up);
    EXPECT_EQ(store->boardNavigation(), windowsLayer(windowGoal(), 5u));

    store->setSearchText(QStringLiteral("no such window"));
    // With no window left to select, the state falls back to the targets layer and keeps the goal.
    store->moveSelection(Direction::right);
    EXPECT_EQ(store->boardNavigation(), targets(windowGoal()));
}

TEST_F(NavigationTest, ActivateTargetEntersWindowsOnlyWhereThereAreSome)
{
    QSignalSpy navigationChanged(store.get(), &WindowStore::boardNavigationChanged);
    // No target and an unknown goal are both refused without a signal.
    store->activateTarget(TargetSelection::none(), true);
    store->activateTarget(TargetSelection::goal(QUuid::createUuid()), false);
    EXPECT_EQ(navigationChanged.count(), 0);

    store->activateTarget(windowGoal(), true);
    EXPECT_EQ(store->boardNavigation(), windowsLayer(windowGoal(), 1u));
    // The windows layer is asked for, but an empty column has no window to select, so the goal
    // itself is selected.
    store->activateTarget(target(3), true); // a goal without windows
    EXPECT_EQ(store->boardNavigation(), targets(target(3)));
    store->activateTarget(TargetSelection::unifiedTodos(), true);
    EXPECT_EQ(store->boardNavigation(), targets(TargetSelection::unifiedTodos()));
    EXPECT_EQ(navigationChanged.count(), 3);

    store->activateTarget(TargetSelection::unifiedTodos(), false); // unchanged: not assigned
    EXPECT_EQ(navigationChanged.count(), 3);

    // A goal hidden by the filter cannot be selected.
    store->setHidingGoalsWithoutOpenTodos(true);
    store->activateTarget(windowGoal(), false);
    EXPECT_EQ(store->boardNavigation(), targets(TargetSelection::unifiedTodos()));
}

TEST_F(NavigationTest, EscapeLeavesTheWindowsLayerAndTheBackgroundClearsTheSelection)
{
    QSignalSpy navigationChanged(store.get(), &WindowStore::boardNavigationChanged);
    store->activateTarget(windowGoal(), true);
    store->returnToTargetSelection();
    EXPECT_EQ(store->boardNavigation(), targets(windowGoal()));
    // Already in the targets layer, so nothing changes: the two signals come from the activation
    // and the first return.
    store->returnToTargetSelection();
    EXPECT_EQ(navigationChanged.count(), 2);

    store->clearTargetSelection();
    // Clearing an idle board publishes nothing, so the count rises by one for both calls.
    store->clearTargetSelection();
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
    EXPECT_EQ(navigationChanged.count(), 3);
}

TEST_F(NavigationTest, RequestAddTodoWritesTheGoalBeforeRaisingTheCounter)
{
    QStringList events;
    // Both listeners write to one list, which shows the order of the signals. Whoever reacts to
    // the counter reads the goal id at that moment, so the id must already be the new one.
    QObject::connect(store.get(), &WindowStore::todoEditorGoalIDChanged,
                     [&] { events.append(QStringLiteral("goal")); });
    QObject::connect(store.get(), &WindowStore::todoEditorRequestIDChanged,
                     [&] { events.append(QStringLiteral("counter")); });

    store->requestAddTodo(goalIDs[2]);
    // The goal signal comes again although the id is the same, and the counter still rises, from 1
    // to 2.
    store->requestAddTodo(goalIDs[2]); // seen again by the board
    EXPECT_EQ(events, (QStringList{"goal", "counter", "goal", "counter"}));
    EXPECT_EQ(store->todoEditorGoalID(), goalIDs[2]);
    EXPECT_EQ(store->todoEditorRequestID(), 2);
    EXPECT_EQ(store->boardNavigation(), targets(target(4)));

    events.clear();
    // An unknown goal is refused before either value is written.
    store->requestAddTodo(QUuid::createUuid());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(store->boardNavigation(), targets(target(4)));
}

TEST_F(NavigationTest, RequestForAHiddenGoalOpensItsEditorButKeepsTheSelection)
{
    store->setHidingGoalsWithoutOpenTodos(true);
    store->activateTarget(target(3), false); // the goal with an open todo
    // This goal exists but is hidden. Opening the editor needs only an existing goal, while
    // selecting it needs a visible one.
    store->requestAddTodo(goalIDs[0]);
    EXPECT_EQ(store->boardNavigation(), targets(target(3)));
    EXPECT_EQ(store->todoEditorGoalID(), goalIDs[0]);
    EXPECT_EQ(store->todoEditorRequestID(), 1);
}

TEST_F(NavigationTest, CancelRaisesTheCounterOnlyWhenAnEditorIsOpen)
{
    QSignalSpy counterChanged(store.get(), &WindowStore::todoEditorRequestIDChanged);
    store->cancelTodoEditor();
    EXPECT_EQ(counterChanged.count(), 0);
    EXPECT_EQ(store->todoEditorRequestID(), 0);

    store->requestAddTodo(goalIDs[1]);
    // The request took the counter from 0 to 1 and the cancel takes it to 2. The next cancel finds
    // no editor and leaves it there.
    store->cancelTodoEditor();
    EXPECT_FALSE(store->todoEditorGoalID());
    EXPECT_EQ(store->todoEditorRequestID(), 2);
    store->cancelTodoEditor();
    EXPECT_EQ(store->todoEditorRequestID(), 2);
}

TEST(TodoEditorCounter, WrapsFromTheLargestToTheSmallestValue)
{
    // Signed overflow is undefined behaviour in C++, so the wrap must come from the helper and not
    // from a plain ++ on a qint64. It is called directly because the counter cannot be raised that
    // far through requests.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    EXPECT_EQ(wrappingIncrement(largest), smallest);
    EXPECT_EQ(wrappingIncrement(smallest), smallest + 1);
    EXPECT_EQ(wrappingIncrement(-1), 0);
    EXPECT_EQ(wrappingIncrement(41), 42);
}

TEST_F(NavigationTest, HidingTheSelectedGoalClosesOnlyItsOwnEditor)
{
    // Editor of the selected goal: closed with the selection.
    store->requestAddTodo(goalIDs[0]);
    store->setHidingGoalsWithoutOpenTodos(true);
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
    EXPECT_FALSE(store->todoEditorGoalID());
    EXPECT_EQ(store->todoEditorRequestID(), 2);

    // Editor of another goal: it stays, only the selection goes.
    store->setHidingGoalsWithoutOpenTodos(false);
    store->requestAddTodo(goalIDs[1]);
    store->activateTarget(target(2), false);
    store->setHidingGoalsWithoutOpenTodos(true);
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
    EXPECT_EQ(store->todoEditorGoalID(), goalIDs[1]);
    EXPECT_EQ(store->todoEditorRequestID(), 3);
}

TEST_F(NavigationTest, WithoutTheFilterNothingIsReconciled)
{
    const QUuid open = goalIDs[1];
    const QUuid todo = store->goals()[1].todos[0].id;
    store->requestAddTodo(open);
    store->deleteTodo(todo, open); // the goal has no open todo left, but the filter is off
    // target(3) is the goal in open, since 3 less the two fixed targets is index 1. The request
    // selected it, and it is still on the board.
    EXPECT_EQ(store->boardNavigation(), targets(target(3)));
    EXPECT_EQ(store->todoEditorGoalID(), open);
}

} // namespace
} // namespace tamso::test
