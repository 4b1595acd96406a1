// A long todo list makes rows only for the part that can be seen, in its card and in the scroll
// area around it, and still shows every todo, in order, as the user scrolls through it. A goal's
// many windows do the same in their own scroll area.

#include "ColumnTestSupport.h"

#include "Columns/ExpandableGoalCard.h"
#include "Columns/GoalColumn.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/GoalWindowArea.h"
#include "Columns/WindowCard.h"
#include "Columns/TodoListView.h"
#include "Columns/TodoRow.h"
#include "Columns/UnifiedTodoColumn.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamso;
using namespace tamso::test;

namespace {

constexpr int todoCount = 3000;
constexpr int viewportHeight = 900;
constexpr int columnWidth = 360;

// Every tenth title is long enough to wrap, so rows differ in height.
QList<UnifiedTodoEntry> manyEntries()
{
    QList<UnifiedTodoEntry> entries;
    for (int n = 1; n <= todoCount; ++n) {
        const QString title = n % 10 == 0
            ? QStringLiteral("Todo %1 with a title long enough to wrap onto a second line").arg(n)
            : QStringLiteral("Todo %1").arg(n);
        entries.append({todo(n, title), n % 2 ? std::optional(uuid(9000)) : std::nullopt,
                        n % 2 ? QStringLiteral("Launch") : QStringLiteral("Unsorted")});
    }
    return entries;
}

// What a scroll position shows (the numbers of the todos or windows in view, in screen order) is
// made, in order and without gaps, and follows on from what was seen before.
void expectFollowsOn(const QList<int>& inView, int& lastSeen, int scroll)
{
    ASSERT_FALSE(inView.isEmpty()) << "nothing shown at scroll " << scroll;
    for (qsizetype i = 1; i < inView.size(); ++i)
        EXPECT_EQ(inView[i], inView[i - 1] + 1) << "a gap at scroll " << scroll;
    EXPECT_LE(inView.first(), lastSeen + 1) << "skipped before scroll " << scroll;
    lastSeen = std::max(lastSeen, inView.last());
}

// The column in a scroll area the way the board holds it: the card is the scrolled widget.
class LongListTest : public ::testing::Test {
public:
    void showColumn(bool expanded)
    {
        area.setWidgetResizable(false);
        area.resize(columnWidth + 40, viewportHeight);
        column = new UnifiedTodoColumn;
        column->setReduceMotion(true);
        UnifiedTodoColumnValue value;
        value.copy = TamsoCopy(AppLanguage::english);
        value.entries = manyEntries();
        value.isSelected = value.isExpanded = expanded;
        column->setValue(value);
        area.setWidget(column);
        column->resize(columnWidth, column->heightForWidth(columnWidth));
        area.show();
        settle();
    }

    // The rows that exist and show, by their place in the list.
    QList<TodoRow*> madeRows() const
    {
        QList<TodoRow*> rows = column->findChildren<TodoRow*>();
        rows.removeIf([](TodoRow* row) { return !row->isVisible(); });
        std::sort(rows.begin(), rows.end(), [](TodoRow* a, TodoRow* b) { return a->y() < b->y(); });
        return rows;
    }

    // The part of the column the viewport shows, in the column's coordinates.
    QRect shownPart() const
    {
        return QRect(column->mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size()) & column->rect();
    }

    QScrollArea area;
    UnifiedTodoColumn* column = nullptr;
};

TEST_F(LongListTest, AnExpandedColumnHoldsRowsOnlyNearTheViewportAndScrollingShowsEveryTodoInOrder)
{
    showColumn(true);
    ASSERT_GT(column->height(), 30 * viewportHeight); // the whole list is laid out, far taller than the view

    QScrollBar* bar = area.verticalScrollBar();
    int lastSeen = 0; // the highest todo number seen so far
    qsizetype mostRows = 0;
    for (int value = 0;; value = std::min(value + viewportHeight / 3, bar->maximum())) {
        bar->setValue(value);
        settle();
        const QList<TodoRow*> rows = madeRows();
        mostRows = std::max(mostRows, rows.size());
        const QRect shown = shownPart();
        QList<int> inView;
        for (TodoRow* row : rows) {
            const QRect frame(row->mapTo(column, QPoint(0, 0)), row->size());
            // Every row that is made is near what is shown: none far away.
            EXPECT_LT(std::max(shown.top() - frame.bottom(), frame.top() - shown.bottom()), 2 * viewportHeight)
                << "a row made far out of view at scroll " << value;
            if (frame.intersects(shown)) {
                const int n = row->value().todo.title.section(u' ', 1, 1).toInt();
                EXPECT_EQ(row->todoID(), uuid(n));
                inView.append(n);
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectFollowsOn(inView, lastSeen, value));
        if (value == bar->maximum())
            break;
    }
    EXPECT_EQ(lastSeen, todoCount);
    EXPECT_LT(mostRows, 200) << "rows for far more than the view";
}

TEST_F(LongListTest, ACollapsedColumnHoldsRowsOnlyForItsCardsHeight)
{
    showColumn(false);
    ASSERT_EQ(column->height(), int(ExpandableGoalCard::collapsedHeight));
    const QList<TodoRow*> rows = madeRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first()->todoID(), uuid(1));
    // The card shows fewer than ten rows; a few beyond its edge are allowed, not the list.
    EXPECT_LT(rows.size(), 20);
    for (TodoRow* row : rows)
        EXPECT_LT(row->mapTo(column, QPoint(0, 0)).y(), int(ExpandableGoalCard::collapsedHeight) + viewportHeight);
}

TEST_F(LongListTest, ANewValueKeepsTheMadeRowsAndMovesThemWithTheList)
{
    showColumn(true);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    settle();
    const QList<TodoRow*> before = madeRows();
    ASSERT_FALSE(before.isEmpty());
    const QUuid firstShown = before.first()->todoID();

    // Todo 1 leaves the top of the list: every row below moves up, the rows in view stay the same widgets.
    UnifiedTodoColumnValue value = column->value();
    value.entries.removeFirst();
    column->setValue(value);
    settle();

    TodoRow* kept = column->todoList()->row(firstShown);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(before.contains(kept));
    EXPECT_EQ(kept->geometry(), column->todoList()->rowFrame(firstShown));
    EXPECT_EQ(column->todoList()->row(uuid(1)), nullptr);
    EXPECT_EQ(column->todoList()->rowOrder().size(), todoCount - 1);
}

// Two hundred windows in one expanded goal: the window area scrolls in its own 560-point area,
// and only the cards near what it shows exist.
TEST(ManyWindowsTest, CardsAreMadeOnlyNearTheWindowAreasViewAndScrollingShowsEveryWindowInOrder)
{
    constexpr int windowCount = 200;
    GoalColumn column;
    column.setReduceMotion(true);
    GoalColumnValue value;
    value.title = QStringLiteral("Launch");
    value.copy = TamsoCopy(AppLanguage::english);
    value.accent = QColor(0x28, 0xCD, 0x41);
    value.goalID = uuid(9000);
    value.isSelected = value.isExpanded = true;
    for (int n = 1; n <= windowCount; ++n)
        value.windows << window(quint32(n), QStringLiteral("Window %1").arg(n));
    column.setValue(value);
    column.resize(columnWidth, column.heightForWidth(columnWidth));
    column.show();
    settle();
    GoalWindowArea* area = column.columnContent()->windowArea();
    ASSERT_TRUE(area->isScrolling());
    QScrollArea* scroll = area->scrollArea();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    int lastSeen = 0;
    qsizetype mostCards = 0;
    for (int at = 0;; at = std::min(at + GoalWindowArea::scrollHeight / 3, bar->maximum())) {
        bar->setValue(at);
        settle();
        const QRect shown(area->grid()->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
        QList<WindowCard*> cards = area->grid()->findChildren<WindowCard*>();
        cards.removeIf([](WindowCard* card) { return !card->isVisible(); });
        mostCards = std::max(mostCards, cards.size());
        QList<int> inView;
        for (WindowCard* card : std::as_const(cards)) {
            EXPECT_LT(std::max(shown.top() - card->geometry().bottom(), card->geometry().top() - shown.bottom()),
                      2 * GoalWindowArea::scrollHeight)
                << "a card made far out of view at scroll " << at;
            if (card->geometry().intersects(shown))
                inView << int(card->value().window.id);
        }
        std::sort(inView.begin(), inView.end());
        ASSERT_NO_FATAL_FAILURE(expectFollowsOn(inView, lastSeen, at));
        if (at == bar->maximum())
            break;
    }
    EXPECT_EQ(lastSeen, windowCount);
    EXPECT_LT(mostCards, 60) << "cards for far more than the view";
}

// An edited row is made wherever it is, and stays made while other parts of the list change,
// until the edit ends.
TEST_F(LongListTest, AnEditedRowFarOutOfViewIsMadeAndKeptUntilTheEditEnds)
{
    showColumn(false);
    const QUuid far = uuid(todoCount - 5);
    ASSERT_EQ(column->todoList()->row(far), nullptr);
    column->beginEdit(far);
    settle();
    ASSERT_NE(column->todoList()->row(far), nullptr);
    EXPECT_TRUE(column->todoList()->row(far)->field());

    // Changes at the start and in the middle of the list, while the edit stays open.
    UnifiedTodoColumnValue value = column->value();
    value.entries.removeFirst();
    value.entries[todoCount / 2].todo.title = QStringLiteral("Renamed in the middle");
    column->setValue(value);
    settle();
    ASSERT_EQ(column->editingTodoID(), far);
    EXPECT_NE(column->todoList()->row(far), nullptr);
    EXPECT_EQ(column->todoList()->row(far)->geometry(), column->todoList()->rowFrame(far));

    column->commitEdit(far);
    column->todoList()->updateMadeRows();
    settle();
    EXPECT_EQ(column->todoList()->row(far), nullptr);
}

} // namespace
