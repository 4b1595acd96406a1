/*
 * Runs the goal operations of the store on a fake platform and checks what each one changes,
 * publishes and saves. A test puts its data into the fake defaults first, creates the store from
 * them, and then calls one or more operations. Results are read from the goal list, the board
 * navigation, the signal spies and the record of writes in the fake, which tests clear when an
 * earlier step would blur the next check.
 */
#include "support/StoreTestSupport.h"

#include <QSignalSpy>

#include <functional>

namespace tamso::test {
namespace {

class GoalOperationsTest : public StoreFixture {
protected:
    // Goals in this order with automatic sorting off, so the board order is the stored one.
    void createUnsortedStore(const QStringList& names)
    {
        // Has to be in the defaults before the store is created, because with sorting on the goals
        // are already sorted while they load.
        fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
        QList<Goal> goals;
        for (const QString& title : names)
            goals.append(makeGoal(title));
        storeGoals(fake.defaults, goals);
        createStore();
    }

    // Finds the id by title in the live list, taking the first match. A missing title fails the
    // test but does not stop it: the caller goes on with a null id.
    QUuid idOf(const QString& title) const
    {
        for (const Goal& goal : store->goals()) {
            if (goal.title == title)
                return goal.id;
        }
        ADD_FAILURE() << "no goal " << title.toStdString();
        return {};
    }

    // Tells that the goals were written at some point since the record was last cleared, not what
    // was written.
    bool savedGoals() const { return fake.defaults.writes.contains(WindowStore::goalsKey); }
};

TEST_F(GoalOperationsTest, CreateTrimsSelectsAndSaves)
{
    createStore();
    // Attached after the store exists, so signals from loading are not counted.
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
    QSignalSpy hidingChanged(store.get(), &WindowStore::isHidingGoalsWithoutOpenTodosChanged);

    store->createGoal(QStringLiteral(" \n Write  book \t"));

    ASSERT_EQ(store->goals().size(), 1);
    const Goal& goal = store->goals()[0];
    // Only the ends are trimmed; the two spaces inside the title stay.
    EXPECT_EQ(goal.title, QStringLiteral("Write  book"));
    EXPECT_EQ(goal.priority, GoalPriority::p2);
    EXPECT_TRUE(goal.todos.isEmpty());
    EXPECT_FALSE(goal.id.isNull());
    EXPECT_EQ(store->boardNavigation(),
              (BoardNavigationState{TargetSelection::goal(goal.id), BoardNavigationLayer::targets, std::nullopt}));
    EXPECT_EQ(goalsChanged.count(), 2); // the append, then the sort
    EXPECT_EQ(hidingChanged.count(), 1); // written even though it was already off
    EXPECT_TRUE(savedGoals());
}

TEST_F(GoalOperationsTest, CreateWithBlankTitleDoesNothing)
{
    createStore();
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
    store->createGoal(QStringLiteral("  \n\t "));
    EXPECT_TRUE(store->goals().isEmpty());
    EXPECT_EQ(goalsChanged.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
}

TEST_F(GoalOperationsTest, NewGoalsTakeTheFirstUnusedAccent)
{
    createStore();
    for (int i = 0; i < 6; ++i)
        store->createGoal(QStringLiteral("Goal %1").arg(i));
    QList<GoalAccent> accents;
    for (const Goal& goal : store->goals())
        accents.append(goal.accent);
    EXPECT_EQ(accents,
              (QList<GoalAccent>{GoalAccent::blue, GoalAccent::green, GoalAccent::orange, GoalAccent::purple,
                                 GoalAccent::pink, GoalAccent::blue}));

    Goal green = makeGoal(QStringLiteral("Green"));
    green.accent = GoalAccent::green;
    Goal blue = makeGoal(QStringLiteral("Blue"));
    blue.accent = GoalAccent::blue;
    storeGoals(fake.defaults, {green, blue});
    createStore();
    store->createGoal(QStringLiteral("Third"));
    EXPECT_EQ(store->goals().last().accent, GoalAccent::orange);

    // Leaves green and orange in use, so the next goal takes blue. The choice goes by the accents
    // in use: counting the two goals and taking the third accent would give orange again.
    store->deleteGoal(blue);
    store->createGoal(QStringLiteral("Fourth"));
    EXPECT_EQ(store->goals().last().accent, GoalAccent::blue);
}

TEST_F(GoalOperationsTest, CreatingWhileFilteringSwitchesTheFilterOffAndShowsTheGoal)
{
    createStore();
    store->setHidingGoalsWithoutOpenTodos(true);
    store->createGoal(QStringLiteral("Fresh"));
    EXPECT_FALSE(store->isHidingGoalsWithoutOpenTodos());
    ASSERT_EQ(store->visibleGoals().size(), 1);
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::goal(store->visibleGoals()[0].id));
}

TEST_F(GoalOperationsTest, WithoutAutomaticSortingNewGoalsAppendAndPrioritiesDoNotMove)
{
    storeGoals(fake.defaults, {makeGoal(QStringLiteral("Low"), {}, GoalPriority::p3)});
    createStore();
    // Created later, but p2 comes before p3, so it sorts ahead of Low.
    store->createGoal(QStringLiteral("Sorted"));
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"Sorted", "Low"}));

    store->setAutoSortingGoals(false);
    store->createGoal(QStringLiteral("Appended"));
    // At p0 it would move to the front of a sorted board; here it must stay last.
    store->setGoalPriority(GoalPriority::p0, idOf(QStringLiteral("Appended")));
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"Sorted", "Low", "Appended"}));
}

TEST_F(GoalOperationsTest, RenameAndPriorityPublishAndSaveOnlyRealChanges)
{
    createUnsortedStore({"Alpha", "Beta"});
    const QUuid alpha = idOf(QStringLiteral("Alpha"));
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);

    // None of these may publish or save: the title is the same after trimming, the title is blank,
    // the goal is unknown, the priority is already p2, and again the goal is unknown.
    const std::function<void()> refusals[] = {
        [&] { store->renameGoal(alpha, QStringLiteral("  Alpha \n")); },
        [&] { store->renameGoal(alpha, QStringLiteral("   ")); },
        [&] { store->renameGoal(QUuid::createUuid(), QStringLiteral("Gamma")); },
        [&] { store->setGoalPriority(GoalPriority::p2, alpha); },
        [&] { store->setGoalPriority(GoalPriority::p0, QUuid::createUuid()); },
    };
    for (const auto& refusal : refusals)
        refusal();
    EXPECT_EQ(goalsChanged.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());

    store->renameGoal(alpha, QStringLiteral(" Omega "));
    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"Omega", "Beta"}));
    EXPECT_EQ(goalsChanged.count(), 1);
    EXPECT_TRUE(savedGoals());

    // Without this the write from the rename would satisfy the check after the priority change.
    fake.defaults.writes.clear();
    store->setGoalPriority(GoalPriority::p3, alpha);
    EXPECT_EQ(store->goals()[0].priority, GoalPriority::p3);
    EXPECT_TRUE(savedGoals());
}

TEST_F(GoalOperationsTest, DeletingTheSelectedGoalDropsItsTodosAssignmentsAndSelection)
{
    Goal doomed = makeGoal(QStringLiteral("Doomed"), {makeTodo(QStringLiteral("gone"))});
    Goal kept = makeGoal(QStringLiteral("Kept"));
    storeGoals(fake.defaults, {doomed, kept});
    // Keys are the window number as text or a longer form such as terminal:77. Two of the three
    // entries point to the doomed goal, and both must go, even though no window 77 is set up in
    // the fake.
    storeAssignments(
        fake.defaults,
        {{QStringLiteral("1"), doomed.id}, {QStringLiteral("terminal:77"), doomed.id}, {QStringLiteral("2"), kept.id}});
    for (quint32 number : {1u, 2u}) {
        WindowSetup setup;
        setup.number = number;
        setup.title = QStringLiteral("Window %1").arg(number);
        addDiscoverableWindow(fake, setup);
    }
    createStore();
    store->refresh();
    // Confirms that window 1 starts in the goal's column, so the later check of the Unsorted
    // column shows a real move.
    ASSERT_EQ(store->windows(std::optional<QUuid>(doomed.id)).size(), 1);
    // Selects the goal as well as opening its editor, which gives the deletion a selection to
    // drop.
    store->requestAddTodo(doomed.id);
    const qint64 requests = store->todoEditorRequestID();
    fake.defaults.writes.clear();

    store->deleteGoal(doomed);

    EXPECT_EQ(goalTitles(store->goals()), (QStringList{"Kept"}));
    EXPECT_EQ(store->assignments(), (WindowAssignments{{QStringLiteral("2"), kept.id}}));
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
    EXPECT_TRUE(savedGoals());
    // The window comes back without a goal, in the Unsorted column.
    const QList<WindowItem> unsorted = store->windows(std::nullopt);
    ASSERT_EQ(unsorted.size(), 1);
    EXPECT_EQ(unsorted[0].id, 1u);
    // The editor request is not touched.
    EXPECT_EQ(store->todoEditorGoalID(), doomed.id);
    EXPECT_EQ(store->todoEditorRequestID(), requests);
}

TEST_F(GoalOperationsTest, DeletingAnUnknownGoalStillPublishesSavesAndRefreshes)
{
    createUnsortedStore({"Only"});
    store->activateTarget(TargetSelection::goal(idOf(QStringLiteral("Only"))), false);
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
    // Taken before the deletion, so that a further listing of the windows shows up as a refresh.
    const int listCalls = fake.windowServer.windowListCalls;

    store->deleteGoal(makeGoal(QStringLiteral("Stranger")));

    EXPECT_EQ(goalsChanged.count(), 1);
    EXPECT_EQ(store->goals().size(), 1);
    EXPECT_TRUE(savedGoals());
    EXPECT_GT(fake.windowServer.windowListCalls, listCalls);
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::goal(idOf(QStringLiteral("Only"))));
}

struct MoveCase {
    const char* source;
    const char* before;
    QStringList expected;
};

TEST_F(GoalOperationsTest, MoveGoalPutsTheSourceDirectlyBeforeTheTarget)
{
    // For the first case, taking A out leaves B, C, D with C at index 1, so A goes in there. The
    // index C had before the removal, 2, would give B, C, A, D.
    const MoveCase cases[] = {
        {"A", "C", {"B", "A", "C", "D"}},
        {"D", "B", {"A", "D", "B", "C"}},
        {"C", "D", {"A", "B", "C", "D"}}, // already before it: still published and saved
        {"B", "A", {"B", "A", "C", "D"}},
    };
    for (const MoveCase& c : cases) {
        // Each case starts from a new store in the order A, B, C, D, so an earlier move cannot
        // shift its goals.
        createUnsortedStore({"A", "B", "C", "D"});
        QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
        store->moveGoal(idOf(QString::fromLatin1(c.source)), idOf(QString::fromLatin1(c.before)));
        EXPECT_EQ(goalTitles(store->goals()), c.expected) << c.source << " before " << c.before;
        EXPECT_EQ(goalsChanged.count(), 2); // removal, then insertion; no sort
        EXPECT_TRUE(savedGoals());
    }
}

TEST_F(GoalOperationsTest, MoveGoalRefusalsChangeNothing)
{
    createUnsortedStore({"A", "B"});
    const QUuid a = idOf(QStringLiteral("A"));
    const QUuid b = idOf(QStringLiteral("B"));
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
    // A goal onto itself, an unknown source and an unknown target, in that order.
    store->moveGoal(a, a);
    store->moveGoal(QUuid::createUuid(), a);
    store->moveGoal(b, QUuid::createUuid());
    EXPECT_EQ(goalsChanged.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());

    // While sorting is on, a manual move is refused too. Switching it on sorts and publishes by
    // itself, so the spy and the writes are cleared before the move.
    store->setAutoSortingGoals(true);
    goalsChanged.clear();
    fake.defaults.writes.clear();
    const QStringList sorted = goalTitles(store->goals());
    store->moveGoal(b, a);
    EXPECT_EQ(goalTitles(store->goals()), sorted);
    EXPECT_EQ(goalsChanged.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
}

TEST_F(GoalOperationsTest, SwitchingTheFilterReconcilesTheSelectionAndSavesNothing)
{
    createUnsortedStore({"Idle"});
    const QUuid idle = idOf(QStringLiteral("Idle"));
    store->activateTarget(TargetSelection::goal(idle), false);
    QSignalSpy hidingChanged(store.get(), &WindowStore::isHidingGoalsWithoutOpenTodosChanged);
    QSignalSpy navigationChanged(store.get(), &WindowStore::boardNavigationChanged);

    store->setHidingGoalsWithoutOpenTodos(false); // unchanged
    EXPECT_EQ(hidingChanged.count(), 0);

    store->setHidingGoalsWithoutOpenTodos(true);
    EXPECT_EQ(hidingChanged.count(), 1);
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());

    store->setHidingGoalsWithoutOpenTodos(true);
    // The setter ignores an unchanged value, whereas createGoal publishes the flag even when it
    // was already off.
    EXPECT_EQ(hidingChanged.count(), 1);
    // Only the first switch to hiding changed the selection.
    EXPECT_EQ(navigationChanged.count(), 1);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
}

} // namespace
} // namespace tamso::test
