/*
 * Checks the board's calculations that need no widgets: ContentView's static functions get plain
 * values and their results are compared directly. No screen, store or fake platform is built, so a
 * failure here points at the calculation and not at drawing or timing. The cases fix the rules
 * that are easy to lose, above all how ties are ordered.
 */
#include "Board/ContentView.h"
#include "support/BoardSamples.h"

#include <gtest/gtest.h>

namespace tamso {
namespace {

TEST(BoardArithmetic, RailTakesItsWidthOnlyWithVisibleGoals)
{
    EXPECT_EQ(ContentView::railWidth(true), 136);
    EXPECT_EQ(ContentView::railWidth(false), 0);
}

TEST(BoardArithmetic, SelectionScrollIdentifiersNameTheColumns)
{
    const QUuid goal = QUuid::createUuid();
    // QUuid::toString writes lower-case hex digits, so the expected text is put into upper case;
    // the comparison is case-sensitive.
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::goal(goal)),
              goal.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::unifiedTodos()), QStringLiteral("unified-todos"));
    EXPECT_EQ(ContentView::selectionScrollID(TargetSelection::unassigned()), QStringLiteral("unassigned"));
    // No selection gives no identifier at all, which is distinct from an empty one.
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

    // The goals go in as B, A, so sorting by title or by priority would give A first and fail.
    const std::vector<WindowMoveTarget> targets = ContentView::windowMoveTargets({b, a}, copy);

    const std::vector<WindowMoveTarget> expected = {
        {std::nullopt, copy.unsorted()}, {b.id, QStringLiteral("B")}, {a.id, QStringLiteral("A")}};
    EXPECT_EQ(targets, expected);
}

} // namespace
} // namespace tamso
