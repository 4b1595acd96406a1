#include "Board/ContentView.h"
#include "support/BoardSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamso {
namespace {

struct ColumnCountCase {
    const char* name;
    qreal width;
    bool hasVisibleGoals;
    int columns;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Failures then print the case name instead of raw bytes.
void PrintTo(const ColumnCountCase& c, std::ostream* out)
{
    *out << c.name;
}

class GridColumnCount : public ::testing::TestWithParam<ColumnCountCase> {};

TEST_P(GridColumnCount, FollowsTheBoardWidthAndTheRail)
{
    const ColumnCountCase& c = GetParam();
    EXPECT_EQ(ContentView::gridColumnCount(c.width, c.hasVisibleGoals), c.columns);
}

// Without goals a second column starts at 726 and a third at 1068, a step of 342. With goals the
// rail takes 136 first, so two columns start at 862, and 1920 leaves 1784, past 1068 + 342 + 342 =
// 1752, hence five. Tiny, negative, infinite and not-a-number widths give one column.
INSTANTIATE_TEST_SUITE_P(
    BoardArithmetic, GridColumnCount,
    ::testing::Values(
        ColumnCountCase{"MinimumWindowWithGoals", 900, true, 2},
        ColumnCountCase{"JustBelowTwoWithGoals", 861.9, true, 1}, ColumnCountCase{"TwoFromWithGoals", 862, true, 2},
        ColumnCountCase{"WideWithGoals", 1440, true, 3}, ColumnCountCase{"FullHdWithGoals", 1920, true, 5},
        ColumnCountCase{"NoGoalsBelowTwo", 725.9, false, 1}, ColumnCountCase{"NoGoalsTwoFrom", 726, false, 2},
        ColumnCountCase{"NoGoalsTwoUpTo", 1067.9, false, 2}, ColumnCountCase{"NoGoalsThreeFrom", 1068, false, 3},
        ColumnCountCase{"NarrowerThanThePadding", 40, true, 1}, ColumnCountCase{"ZeroWidth", 0, false, 1},
        ColumnCountCase{"NegativeWidth", -500, true, 1},
        ColumnCountCase{"NotANumber", std::numeric_limits<qreal>::quiet_NaN(), true, 1},
        ColumnCountCase{"Infinite", std::numeric_limits<qreal>::infinity(), false, 1}),
    [](const ::testing::TestParamInfo<ColumnCountCase>& info) { return std::string(info.param.name); });

TEST(BoardArithmetic, RailTakesItsWidthOnlyWithVisibleGoals)
{
    EXPECT_EQ(ContentView::railWidth(true), 136);
    EXPECT_EQ(ContentView::railWidth(false), 0);
}

TEST(BoardArithmetic, SelectionScrollIdentifiersNameTheColumns)
{
    const QUuid goal = QUuid::createUuid();
    // QUuid::toString() gives lower case, so the upper-casing is part of the identifier's expected
    // form.
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::goal(goal)),
              goal.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::unifiedTodos()), QStringLiteral("unified-todos"));
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::unassigned()), QStringLiteral("unassigned"));
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::none()), std::nullopt);
}

QStringList entryTitles(const QList<UnifiedTodoEntry>& entries)
{
    QStringList titles;
    for (const UnifiedTodoEntry& entry : entries)
        titles.append(entry.todo.title);
    return titles;
}

TEST(BoardArithmetic, AllTodosListLooseTodosInEveryStateAndOpenGoalTodosByOrder)
{
    using test::sampleGoal;
    using test::sampleTodo;
    const QList<TodoItem> loose = {sampleTodo("loose done", 4, TodoStatus::completed), sampleTodo("loose tie", 2)};
    const Goal first = sampleGoal("First", GoalAccent::blue, GoalPriority::p1,
                                  {sampleTodo("first done", 0, TodoStatus::completed), sampleTodo("first tie", 2),
                                   sampleTodo("first ing", 1, TodoStatus::ing)});
    // Goals off the board (hidden by the filter) still give their open todos.
    const Goal second = sampleGoal("Second", GoalAccent::green, GoalPriority::p2, {sampleTodo("second tie", 2)});
    const TamsoCopy copy(AppLanguage::english);

    const QList<UnifiedTodoEntry> entries = ContentView::unifiedTodoEntries(loose, {first, second}, copy);

    EXPECT_EQ(entryTitles(entries), QStringList({"first ing", "loose tie", "first tie", "second tie", "loose done"}));
    // Fatal, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].goalID, first.id);
    EXPECT_EQ(entries[0].goalTitle, "First");
    EXPECT_EQ(entries[1].goalID, std::nullopt);
    EXPECT_EQ(entries[1].goalTitle, copy.unsorted());
    EXPECT_EQ(entries[3].goalID, second.id);
}

TEST(BoardArithmetic, MoveTargetsAreUnsortedThenEveryGoalInStoreOrder)
{
    const Goal a = test::sampleGoal("A", GoalAccent::blue, GoalPriority::p0, {});
    const Goal b = test::sampleGoal("B", GoalAccent::pink, GoalPriority::p3, {});
    const TamsoCopy copy(AppLanguage::chinese);

    // Passed as b, a so that sorting by title or by priority would give a different result from
    // keeping the given order.
    const std::vector<WindowMoveTarget> targets = ContentView::windowMoveTargets({b, a}, copy);

    const std::vector<WindowMoveTarget> expected = {
        {std::nullopt, copy.unsorted()}, {b.id, QStringLiteral("B")}, {a.id, QStringLiteral("A")}};
    EXPECT_EQ(targets, expected);
}

} // namespace
} // namespace tamso
