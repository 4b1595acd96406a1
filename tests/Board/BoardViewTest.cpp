#include "Board/BoardView.h"
#include "Board/GoalBreadcrumbRail.h"
#include "Board/GoalBreadcrumbRailChip.h"
#include "Columns/GoalColumn.h"
#include "support/BoardScreenFixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>

namespace tamso::test {
namespace {

class BoardViewTest : public BoardScreenFixture {
protected:
    BoardView* board() const { return screen->board(); }
    // Where a widget lies in the screen's coordinates.
    QRect onScreen(const QWidget* widget) const
    {
        return QRect(widget->mapTo(screen.get(), QPoint(0, 0)), widget->size());
    }
    // Turns the wheel over a scroll area until it stops moving, as a user scrolling down would.
    static void wheelToTheEnd(QScrollArea* area)
    {
        QScrollBar* bar = area->verticalScrollBar();
        for (int turn = 0; turn < 500; ++turn) {
            const int before = bar->value();
            const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
            QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(area->viewport(), &wheel);
            if (bar->value() == before)
                return;
        }
    }
    // The number of grid columns drawn: the different left edges of the grid's items.
    int drawnColumns() const
    {
        QSet<int> lefts;
        for (const QWidget* item : board()->gridItems())
            if (item->isVisible())
                lefts.insert(item->x());
        return int(lefts.size());
    }
};

TEST_F(BoardViewTest, ManyGoalsStayInsideTheWindowAndTheLastRowAndChipScrollIntoView)
{
    makeLargeBoard(fake, 60, 2, 0, 0);
    createScreen(QSize(900, 620));
    ASSERT_EQ(store->visibleGoals().size(), 60);
    const QRect window(0, 0, 900, 620); // the window as it was asked for

    // The rail of 60 chips is far taller than the window, yet it sets no minimum height.
    EXPECT_GT(board()->rail()->height(), 620);
    EXPECT_EQ(screen->size(), QSize(900, 620));
    EXPECT_LE(screen->minimumSizeHint().height(), 620);
    EXPECT_LE(onScreen(board()).bottom(), window.bottom());
    const QRect viewport = onScreen(board()->scrollArea()->viewport());
    EXPECT_LE(viewport.bottom(), window.bottom()) << "the bottom of the board's scroll area is in the window";

    // The wheel brings the last row, the last goal's column and the add-goal tile, into view.
    wheelToTheEnd(board()->scrollArea());
    QWidget* tile = board()->gridItems().last();
    EXPECT_TRUE(viewport.contains(onScreen(tile))) << "tile at " << onScreen(tile).y();
    QWidget* lastGoal = board()->goalColumn(store->visibleGoals().last().id);
    ASSERT_TRUE(lastGoal);
    EXPECT_LE(onScreen(lastGoal).bottom(), viewport.bottom()) << "the row above it is over too";

    // The rail scrolls in its own cell, so its last chip can be reached too.
    QScrollArea* rail = board()->railScrollArea();
    const QRect railArea = onScreen(rail->viewport());
    EXPECT_LE(railArea.bottom(), window.bottom());
    GoalBreadcrumbRailChip* lastChip = board()->rail()->chips().last();
    EXPECT_FALSE(railArea.contains(onScreen(lastChip)));
    wheelToTheEnd(rail);
    EXPECT_TRUE(railArea.contains(onScreen(lastChip)));

    // Selecting a goal brings its chip into the rail's view.
    GoalBreadcrumbRailChip* firstChip = board()->rail()->chips().first();
    ASSERT_FALSE(railArea.contains(onScreen(firstChip)));
    store->activateTarget(TargetSelection::goal(store->visibleGoals().first().id), false);
    settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(railArea.contains(onScreen(firstChip)));
}

TEST_F(BoardViewTest, AnExpandedColumnInTheLastRowCanBeScrolledToItsEnd)
{
    // Two goals: one row, no scroll bar until the long goal's card expands far below the window.
    makeLargeBoard(fake, 2, 60, 0, 0);
    createScreen(QSize(1440, 900));
    const Goal longGoal = store->visibleGoals().last();
    QWidget* column = board()->goalColumn(longGoal.id);
    ASSERT_TRUE(column);
    const int rowTop = column->y();

    store->activateTarget(TargetSelection::goal(longGoal.id), false);
    settle();
    QCoreApplication::processEvents();
    ASSERT_GT(column->height(), 900) << "the expanded card shows all of its todos";
    EXPECT_EQ(column->y(), rowTop) << "the grid keeps its rows where they were";

    wheelToTheEnd(board()->scrollArea());
    const QRect viewport = onScreen(board()->scrollArea()->viewport());
    EXPECT_LE(onScreen(column).bottom(), viewport.bottom()) << "the card's last todo can be reached";
}

TEST_F(BoardViewTest, ColumnCountWrittenIsTheCountDrawnWithAndWithoutAScrollBar)
{
    struct Case {
        const char* name;
        int goals;
        int height;
        bool scrollBar;
    };
    const Case cases[] = {
        {"board taller than the window", 12, 700, true},
        {"board that fits", 3, 1400, false},
    };
    // Around every width where the scroll bar's 16 or so pixels decide between two counts.
    QList<int> widths;
    for (int width = 1180; width <= 1240; ++width)
        widths.append(width);
    for (int width = 1530; width <= 1580; ++width)
        widths.append(width);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.defaults.values.clear();
        makeLargeBoard(fake, c.goals, 2, 0, 0);
        createScreen(QSize(widths.first(), c.height));
        for (int width : widths) {
            SCOPED_TRACE(width);
            screen->resize(width, c.height);
            settle();
            ASSERT_EQ(board()->scrollArea()->verticalScrollBar()->isVisible(), c.scrollBar);
            ASSERT_GE(board()->gridItems().size(), 5) << "enough items to fill a row";
            EXPECT_EQ(store->targetGridColumnCount(), drawnColumns());
            EXPECT_EQ(board()->writtenColumnCount(), drawnColumns());
        }
    }
}

// The accessible children of the board content, as the objects they stand for.
QList<QObject*> accessibleChildren(QWidget* content)
{
    QList<QObject*> objects;
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(content);
    if (!interface)
        return objects;
    for (int index = 0; index < interface->childCount(); ++index) {
        QAccessibleInterface* child = interface->child(index);
        objects.append(child ? child->object() : nullptr);
        if (child) {
            EXPECT_EQ(interface->indexOfChild(child), index);
        }
    }
    return objects;
}

// The grid's items in the order a sighted user reads them: rows from the top, each from the left.
QList<QWidget*> byPosition(QList<QWidget*> items)
{
    std::stable_sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return items;
}

// A widget's children that its grid lays out, in the grid's order; a grid that places its
// children itself (a column's window cards) shows them in the order of their places.
QList<QWidget*> laidOut(QWidget* grid)
{
    QList<QWidget*> items;
    if (!grid->layout()) {
        for (QWidget* child : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                items.append(child);
        return byPosition(items);
    }
    for (int index = 0; index < grid->layout()->count(); ++index)
        if (QWidget* item = grid->layout()->itemAt(index)->widget(); item && item->isVisible())
            items.append(item);
    return items;
}

TEST_F(BoardViewTest, ScreenReadersMeetColumnsAndWindowCardsInTheOrderOnScreen)
{
    makeLargeBoard(fake, 6, 2, 0, 0);
    for (quint32 number : {701u, 702u, 703u, 704u})
        addSampleWindow(fake,
                        {number, qint32(number), QStringLiteral("App %1").arg(number),
                         QStringLiteral("Window %1").arg(number), QColor(Qt::gray), true});
    createScreen(QSize(1440, 1400), true);
    store->setAutoSortingGoals(false);
    discoverAll(fake, *store);
    const QList<Goal> goals = store->goals();
    for (quint32 number : {701u, 702u, 703u, 704u})
        store->assign(number, goals[2].id);
    settle();

    // The grid laid out and what a screen reader meets, for the board and for one column's cards.
    QWidget* content = board()->scrollArea()->widget();
    const auto expectScreenOrder = [&](QWidget* grid) {
        QCoreApplication::processEvents(); // the grid lays out its new order
        const QList<QWidget*> items = laidOut(grid);
        ASSERT_GE(items.size(), 4);
        ASSERT_EQ(byPosition(items), items) << "the grid's order is the reading order";
        const QList<QObject*> children = accessibleChildren(grid);
        ASSERT_GE(children.size(), items.size());
        for (qsizetype index = 0; index < items.size(); ++index)
            EXPECT_EQ(children[index], items[index]) << "child " << index;
    };
    const auto windowGrid = [&] {
        return board()->goalColumn(goals[2].id)->findChild<QWidget*>(QStringLiteral("windowGrid"));
    };
    {
        SCOPED_TRACE("as made");
        expectScreenOrder(content);
    }

    // The last goal moves to the front; its column was made last.
    store->moveGoal(goals.last().id, goals.first().id);
    settle();
    ASSERT_EQ(store->visibleGoals().first().id, goals.last().id);
    {
        SCOPED_TRACE("a goal moved");
        expectScreenOrder(content);
    }

    // An expanded card is raised above the cards it overlaps; it keeps its place for the reader.
    store->activateTarget(TargetSelection::goal(goals[2].id), false);
    settle();
    ASSERT_TRUE(board()->goalColumn(goals[2].id)->value().isExpanded);
    {
        SCOPED_TRACE("a card expanded");
        expectScreenOrder(content);
    }
    ASSERT_TRUE(windowGrid());
    {
        SCOPED_TRACE("window cards as made");
        expectScreenOrder(windowGrid());
    }

    // The most recently used window comes first: the cards reorder.
    std::reverse(fake.windowServer.allWindows->begin(), fake.windowServer.allWindows->end());
    std::reverse(fake.windowServer.onScreenWindows->begin(), fake.windowServer.onScreenWindows->end());
    discoverAll(fake, *store);
    settle();
    ASSERT_EQ(store->windows(std::optional<QUuid>(goals[2].id)).first().id, 704u);
    {
        SCOPED_TRACE("window cards reordered");
        expectScreenOrder(windowGrid());
    }
}

} // namespace
} // namespace tamso::test
