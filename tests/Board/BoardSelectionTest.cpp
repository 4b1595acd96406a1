#include "Board/BoardView.h"
#include "Board/GoalBreadcrumbRail.h"
#include "Board/WindowSelectionSheet.h"
#include "Columns/GoalColumn.h"
#include "Columns/UnifiedTodoColumn.h"
#include "support/BoardScreenFixture.h"

#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace tamso::test {
namespace {

// A board taller than its window, so every column has somewhere to scroll to.
class BoardSelectionTest : public BoardScreenFixture {
protected:
    void SetUp() override
    {
        board = makeLargeBoard(fake, 12, 3, 2, 4);
        createScreen(QSize(1000, 700));
        // Bound to the board of this screen, so a test that calls createScreen() again has to
        // build a new spy.
        spy = std::make_unique<QSignalSpy>(screen->board(), &BoardView::scrollStarted);
    }

    // Looked up in the store on each call, so the index means the store's current order.
    QUuid goal(int index) const { return store->goals()[index].id; }
    // The scrolls begun since the last call, as "id@anchor".
    QStringList takeScrolls()
    {
        QStringList scrolls;
        for (const QList<QVariant>& call : *spy)
            scrolls.append(call[0].toString()
                           + (call[1].value<BoardView::Anchor>() == BoardView::Anchor::top ? "@top" : "@centre"));
        // Cleared so that the next call returns only newer scrolls. Some tests call this just to
        // drop the scrolls of their own preparation.
        spy->clear();
        return scrolls;
    }
    // Has to match the form of ContentView::selectionScrollID(), since the scroll identifiers are
    // compared as text.
    static QString id(const QUuid& goal) { return goal.toString(QUuid::WithoutBraces).toUpper(); }
    void select(const TargetSelection& target)
    {
        store->activateTarget(target, false);
        settle();
    }

    SampleBoard board;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(BoardSelectionTest, QuickTargetChangesScrollOnceToTheLastAfter45Milliseconds)
{
    select(TargetSelection::goal(goal(2)));
    fake.scheduler.advance(0.02);
    select(TargetSelection::goal(goal(6)));
    fake.scheduler.advance(0.02);
    select(TargetSelection::goal(goal(9)));
    // The selections come at 0, 20 and 40 ms. This step ends at 84 ms, 44 ms after the last one
    // but well past 45 ms after the first two, so a wait that was not restarted would already show
    // as a scroll. The next step reaches 46 ms after the last.
    fake.scheduler.advance(0.044);
    EXPECT_EQ(takeScrolls(), QStringList());

    fake.scheduler.advance(0.002);
    EXPECT_EQ(takeScrolls(), QStringList({id(goal(9)) + "@centre"}));
    // The column ends up centred in the visible area.
    QScrollArea* area = screen->board()->scrollArea();
    const QRect column = screen->board()->goalColumn(goal(9))->geometry();
    const int centre = area->verticalScrollBar()->value() + area->viewport()->height() / 2;
    // The scroll bar value is the content position at the top of the viewport, so half the
    // viewport's height added to it gives the line in the middle. The tolerance of 2 absorbs
    // integer rounding.
    EXPECT_NEAR(column.center().y(), centre, 2);

    // Another second without a scroll shows that the two earlier targets were dropped, not merely
    // delayed.
    fake.scheduler.advance(1.0);
    EXPECT_EQ(takeScrolls(), QStringList());
}

TEST_F(BoardSelectionTest, AnimatedScrollCentresTheHeightTheCardIsGrowingTo)
{
    createScreen(QSize(1000, 700), false);
    // The spy from SetUp listens to the board of the earlier screen.
    spy = std::make_unique<QSignalSpy>(screen->board(), &BoardView::scrollStarted);
    GoalColumn* column = screen->board()->goalColumn(goal(8));
    select(TargetSelection::goal(goal(8)));
    ASSERT_TRUE(column->isAnimating()); // still collapsed-looking when the scroll starts
    fake.scheduler.advance(0.046);
    ASSERT_EQ(takeScrolls(), QStringList({id(goal(8)) + "@centre"}));

    QScrollArea* area = screen->board()->scrollArea();
    // The column's present height is still short of where the animation ends, so the expectation
    // uses the natural height, but at least the collapsed one. With y 1000, a final height of 400
    // and a viewport of 600, the scroll goes to 1000 + 200 - 300 = 900. The clamp covers columns
    // too near either end of the board to be centred.
    const int finalHeight = std::max(column->naturalHeight(column->width()), int(ExpandableGoalCard::collapsedHeight));
    const int expected = std::clamp(column->y() + finalHeight / 2 - area->viewport()->height() / 2,
                                    area->verticalScrollBar()->minimum(), area->verticalScrollBar()->maximum());
    // Reads the animation's end value, because the scroll bar itself is still on its way.
    EXPECT_EQ(screen->board()->scrollAnimation()->endValue().toInt(), expected);
}

TEST_F(BoardSelectionTest, FixedColumnsScrollByTheirTextIdentifiers)
{
    select(TargetSelection::unassigned());
    // 50 ms is past the 45 ms wait, so the first scroll starts before the second selection could
    // replace it.
    fake.scheduler.advance(0.05);
    select(TargetSelection::unifiedTodos());
    fake.scheduler.advance(0.05);
    EXPECT_EQ(takeScrolls(), QStringList({"unassigned@centre", "unified-todos@centre"}));
}

TEST_F(BoardSelectionTest, LayerChangesAndClearingDoNotScroll)
{
    // The windows have to be discovered before they can be assigned, and goal 0 needs windows for
    // its windows layer to be entered below.
    discoverAll(fake, *store);
    for (const auto& [number, index] : board.assignments)
        store->assign(number, store->goals()[0].id);
    select(TargetSelection::goal(goal(0)));
    fake.scheduler.advance(0.05);
    // Drops the scroll of the first selection, so that only the layer changes are measured.
    takeScrolls();

    // Into the windows layer and back out (Escape): the target stays, the board stays.
    store->activateTarget(TargetSelection::goal(goal(0)), true);
    settle();
    // Fatal, because without a real change of layer the missing scroll would prove nothing.
    ASSERT_EQ(store->boardNavigation().layer, BoardNavigationLayer::windows);
    store->returnToTargetSelection();
    settle();
    fake.scheduler.advance(0.05);
    EXPECT_EQ(takeScrolls(), QStringList());

    // A pending scroll is cancelled by clearing the selection.
    select(TargetSelection::goal(goal(5)));
    // Only 10 ms of the 45 ms wait have passed, so the scroll is still pending when the selection
    // is cleared.
    fake.scheduler.advance(0.01);
    store->clearTargetSelection();
    settle();
    fake.scheduler.advance(0.1);
    EXPECT_EQ(takeScrolls(), QStringList());
    // The screen keeps the cancelled task, so its state can still be asked for.
    ASSERT_TRUE(screen->selectionScrollTask());
    EXPECT_TRUE(screen->selectionScrollTask()->isCancelled());
}

TEST_F(BoardSelectionTest, JumpingToATodoScrollsToTopThenCentresAndOutlinesFor1point3Seconds)
{
    const Goal target = store->goals()[7];
    const QUuid todo = target.todos[1].id;
    screen->setSearchFocused(true);

    screen->navigateToTodo(target.id, todo);

    EXPECT_FALSE(screen->isSearchFocused());
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::goal(target.id));
    // The scroll to the top begins inside navigateToTodo(), before the clock moves. The centring
    // one comes from the change of target and has to wait its 45 ms.
    EXPECT_EQ(takeScrolls(), QStringList({id(target.id) + "@top"}));
    EXPECT_EQ(screen->highlightedTodoID(), todo);
    // The screen's own state is readable at once, but the column's values are checked only after
    // settling.
    settle();
    EXPECT_EQ(screen->board()->goalColumn(target.id)->value().highlightedTodoID, todo);
    fake.scheduler.advance(0.046);
    EXPECT_EQ(takeScrolls(), QStringList({id(target.id) + "@centre"}));

    // Brings the total since the jump to 1.298 s, just before the outline ends; the next step
    // reaches 1.302 s.
    fake.scheduler.advance(1.3 - 0.046 - 0.002);
    EXPECT_EQ(screen->highlightedTodoID(), todo);
    fake.scheduler.advance(0.004);
    EXPECT_EQ(screen->highlightedTodoID(), std::nullopt);
    settle();
    EXPECT_EQ(screen->board()->goalColumn(target.id)->value().highlightedTodoID, std::nullopt);

    // Jumping within the goal that is already the target only scrolls to the top.
    screen->navigateToTodo(target.id, target.todos[2].id);
    settle();
    fake.scheduler.advance(0.1);
    // The 100 ms were long enough for a centring scroll, but with an unchanged target none was
    // queued.
    EXPECT_EQ(takeScrolls(), QStringList({id(target.id) + "@top"}));
}

struct SecondJumpCase {
    const char* name;
    bool sameTodo;
    double clearedAfterSecondJump; // seconds after the second jump the outline is gone
};
void PrintTo(const SecondJumpCase& c, std::ostream* out)
{
    *out << c.name;
}

class SecondJump : public BoardSelectionTest, public ::testing::WithParamInterface<SecondJumpCase> {};

TEST_P(SecondJump, OnlyTheClearingTaskOfTheOutlinedTodoClearsIt)
{
    const Goal target = store->goals()[3];
    const QUuid first = target.todos[0].id;
    const QUuid second = GetParam().sameTodo ? first : target.todos[1].id;
    screen->navigateToTodo(target.id, first);
    fake.scheduler.advance(0.5);
    screen->navigateToTodo(target.id, second);

    // Checks 10 ms before the expected moment and then 10 ms after it.
    fake.scheduler.advance(GetParam().clearedAfterSecondJump - 0.01);
    EXPECT_EQ(screen->highlightedTodoID(), second);
    fake.scheduler.advance(0.02);
    EXPECT_EQ(screen->highlightedTodoID(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BoardSelection, SecondJump,
                         ::testing::Values(SecondJumpCase{"DifferentTodo", false, 1.3},
                                           SecondJumpCase{"SameTodo", true, 0.8}),
                         [](const ::testing::TestParamInfo<SecondJumpCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BoardSelectionTest, AllTodosArrowJumpsAndRailChipsSelectAndScrollToTheTop)
{
    const Goal target = store->goals()[10];
    screen->board()->unifiedTodoColumn()->value().onNavigate(target.id, target.todos[0].id);
    EXPECT_EQ(screen->highlightedTodoID(), target.todos[0].id);
    // Drops the scroll begun by the arrow, so the chip's scroll is counted alone.
    takeScrolls();

    const Goal other = store->goals()[4];
    screen->setSearchFocused(true);
    screen->board()->rail()->values().onSelect(other);
    EXPECT_FALSE(screen->isSearchFocused());
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::goal(other.id));
    // The clock is not advanced in this test, so the delayed centring scroll does not show up
    // here.
    EXPECT_EQ(takeScrolls(), QStringList({id(other.id) + "@top"}));
    QScrollArea* area = screen->board()->scrollArea();
    // The column's top sits one content padding below the top edge of the viewport.
    EXPECT_NEAR(screen->board()->goalColumn(other.id)->y() - BoardView::contentPadding,
                area->verticalScrollBar()->value(), 1);
}

TEST_F(BoardSelectionTest, ClickOnEmptyBoardSpaceClearsTheSelectionButNotOnTheRail)
{
    select(TargetSelection::goal(goal(1)));
    GoalBreadcrumbRail* rail = screen->board()->rail();
    ASSERT_TRUE(rail->isVisible());
    // Aims at the rail's lower edge. Qt passes a mouse press that a widget does not accept on to
    // its parent, so a click on the rail could otherwise count as one on the board.
    QTest::mouseClick(rail, Qt::LeftButton, {}, QPoint(rail->width() / 2, rail->height() - 2));
    settle();
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::goal(goal(1)));

    QWidget* content = screen->board()->scrollArea()->widget();
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(8, 8));
    settle();
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::none());
}

TEST_F(BoardSelectionTest, ColumnClickSelectsItsTargetAndTakesFocusFromTheSearch)
{
    screen->setSearchFocused(true);
    screen->board()->unsortedColumn()->value().onSelect();
    EXPECT_FALSE(screen->isSearchFocused());
    // The column called unsorted stands for the unassigned target.
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::unassigned());
    settle();
    EXPECT_TRUE(screen->board()->unsortedColumn()->value().isExpanded);
    EXPECT_FALSE(screen->board()->unifiedTodoColumn()->value().isSelected);
}

TEST_F(BoardSelectionTest, ColumnCountIsWrittenOnShowAndOnlyWhenItChanges)
{
    // 1000 wide with the rail: two columns.
    EXPECT_EQ(store->targetGridColumnCount(), 2);
    store->setTargetGridColumnCount(99); // a marker: a write would replace it
    // Less the rail's 136 this leaves 964, still under the 1068 where a third column starts, so
    // the marker has to survive.
    screen->resize(1100, 700);
    settle();
    EXPECT_EQ(store->targetGridColumnCount(), 99);

    // 1300 less 136 is 1164, past 1068, so the count changes to three and replaces the marker.
    screen->resize(1300, 700);
    settle();
    EXPECT_EQ(store->targetGridColumnCount(), 3);

    // Without visible goals the rail goes and the count follows the full width.
    store->setHidingGoalsWithoutOpenTodos(true);
    for (const Goal& g : store->goals())
        for (const TodoItem& todo : g.todos)
            if (todo.isOpen())
                store->deleteTodo(todo.id, g.id);
    settle();
    ASSERT_TRUE(store->visibleGoals().isEmpty());
    EXPECT_FALSE(screen->board()->rail()->isVisible());
    // Even with the full width to itself, 1060 stays under 1068, so two columns are expected.
    screen->resize(1060, 700);
    settle();
    EXPECT_EQ(store->targetGridColumnCount(), 2);
}

TEST_F(BoardSelectionTest, LiveScrollingOfAnyScrollAreaPausesPreviewCapture)
{
    discoverAll(fake, *store);
    QScrollArea elsewhere; // a scroll area that is no part of the board, like a sheet's list
    // The scroll area takes ownership of the widget, so it needs no delete.
    elsewhere.setWidget(new QWidget);
    elsewhere.widget()->resize(200, 2000);
    elsewhere.resize(200, 200);
    elsewhere.show();
    const std::vector<std::pair<const char*, std::function<void()>>> sources = {
        {"board scroll bar step",
         [&] {
             screen->board()->scrollArea()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
         }},
        {"column window list", [&] { screen->board()->unsortedColumn()->value().onScrollActivity(); }},
        {"wheel over another scroll area",
         [&] {
             // An angle delta of -120 is one notch of a common mouse wheel, downwards.
             QWheelEvent wheel(QPointF(50, 50), elsewhere.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(elsewhere.viewport(), &wheel);
         }},
    };
    for (const auto& [name, scroll] : sources) {
        SCOPED_TRACE(name);
        // Lets the pause caused by the previous source run out, so that each source is tested from
        // rest.
        fake.scheduler.advance(1.0);
        const qsizetype before = fake.windowServer.captureCalls.size();
        scroll();
        // Asks for previews as if 0.1 s had passed, inside the pause; the scheduler's clock itself
        // stays where it is.
        store->refreshPreviews(fake.scheduler.now() + 0.1);
        // Runs the queued work before counting, since a capture still waiting in the executor
        // would make the check below pass wrongly.
        fake.executor.runAll();
        EXPECT_EQ(fake.windowServer.captureCalls.size(), before);
        // After the pause, capture goes on: the scroll was what held it back.
        fake.scheduler.advance(0.3);
        store->refreshPreviews(fake.scheduler.now());
        fake.executor.runAll();
        EXPECT_GT(fake.windowServer.captureCalls.size(), before);
    }
}

TEST_F(BoardSelectionTest, AddWindowsItemOpensTheSelectionSheetForItsGoal)
{
    discoverAll(fake, *store);
    const QUuid target = goal(2);
    // Calls the column's callback directly instead of going through its menu.
    screen->board()->goalColumn(target)->value().onAddExistingWindows();
    ASSERT_TRUE(screen->windowPickerRequest());
    WindowSelectionSheet* sheet = screen->windowSelectionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->values().goal.id, target);
    // The sheet offers the store's windows as a whole, not just those without a goal.
    EXPECT_EQ(sheet->values().windows.size(), store->windows().size());

    // Typing in the board's search does not narrow the sheet's windows.
    store->setSearchText("Window 1");
    settle();
    EXPECT_EQ(sheet->values().windows.size(), store->windows().size());

    // Takes a window that belongs to no goal yet, so confirming it has to raise the goal's count
    // from none to one.
    const quint32 window = store->windows(std::nullopt).first().id;
    EXPECT_TRUE(sheet->values().onConfirm({window}));
    EXPECT_EQ(store->windows(target).size(), 1);

    // The goal going away closes the sheet.
    store->deleteGoal(store->goals()[2]);
    settle();
    EXPECT_FALSE(screen->windowPickerRequest());
}

} // namespace
} // namespace tamso::test
