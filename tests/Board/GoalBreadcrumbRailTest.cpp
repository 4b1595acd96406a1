/*
 * Checks the rail of goal chips over the board: the text it builds, its geometry, which chip is
 * selected, where clicks end up and what survives a redraw. Goals go in through setValues and the
 * result is read back from chips(); clicks come back through the callback, which records goal ids
 * in order. Most cases share a fixture whose rail is a child of a widget counting the presses that
 * get through. Where a scroll position matters, the test replaces the title's clock and moves it
 * by hand. The last test draws pictures.
 */
#include "Board/GoalBreadcrumbRail.h"
#include "Board/GoalBreadcrumbRailChip.h"
#include "Board/MarqueeGoalTitle.h"
#include "WindowSelectionSheetGallery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <memory>

namespace tamso {
namespace {

TodoItem todo(const QString& title, TodoStatus status = TodoStatus::todo)
{
    return {QUuid::createUuid(), title, status, std::nullopt, 0};
}

// The id is new on each call, so a test keeps the Goal it made when it wants to show that goal
// again or compare its id.
Goal goal(const QString& title, QList<TodoItem> todos = {}, GoalAccent accent = GoalAccent::blue)
{
    Goal made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.accent = accent;
    made.todos = std::move(todos);
    return made;
}

// Reads the rail's current list in its order. Child widgets would not do, as a removed chip can
// remain a child until its deletion is processed.
QStringList chipTexts(const GoalBreadcrumbRail& rail)
{
    QStringList texts;
    for (const GoalBreadcrumbRailChip* chip : rail.chips())
        texts.append(chip->title()->text());
    return texts;
}

// Records the presses that reach the board behind the rail.
class Backdrop : public QWidget {
public:
    int presses = 0;

protected:
    // Qt hands a mouse press that a child ignores to its parent, so a count of 0 means the rail
    // accepted it.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(GoalBreadcrumbRailTitle, CountsOpenTodosBeforeTheTitle)
{
    struct Case {
        const char* name;
        QList<TodoItem> todos;
        QString expected;
    };
    const Case cases[] = {
        {"no todos", {}, QStringLiteral("(0)Write")},
        {"completed ones are not counted, ones in progress are",
         {todo("a"), todo("b", TodoStatus::ing), todo("c", TodoStatus::completed)},
         QStringLiteral("(2)Write")},
        {"all completed", {todo("a", TodoStatus::completed)}, QStringLiteral("(0)Write")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoalBreadcrumbRail::breadcrumbTitle(goal(QStringLiteral("Write"), c.todos)), c.expected);
    }
}

class GoalBreadcrumbRailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backdrop.resize(400, 400);
        // The backdrop owns the rail and deletes it. Nothing here resizes the rail, so the sizes
        // tested below are its own.
        rail = new GoalBreadcrumbRail(&backdrop);
        // Shown after the rail exists: a child created under a visible parent stays hidden until
        // it is shown itself.
        backdrop.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&backdrop)); // titles move once they can be seen
    }
    void show(const QList<Goal>& goals, TargetSelection target = TargetSelection::none())
    {
        // Appends without filtering, so the list proves both the order and the number of calls.
        rail->setValues({goals, target, [this](const Goal& chosen) { selected.append(chosen.id); }});
    }

    Backdrop backdrop;
    GoalBreadcrumbRail* rail = nullptr;
    QList<QUuid> selected;
    Goal write = goal(QStringLiteral("Write"), {todo("a"), todo("b", TodoStatus::completed)}, GoalAccent::green);
    Goal travel = goal(QStringLiteral("Travel"), {}, GoalAccent::orange);
    Goal longGoal = goal(QStringLiteral("Quarterly planning and the budget review"), {todo("a")}, GoalAccent::purple);
};

TEST_F(GoalBreadcrumbRailTest, OneChipPerGoalInOrderWithTitleTooltipAndLabel)
{
    show({write, travel});
    EXPECT_EQ(chipTexts(*rail), (QStringList{"(1)Write", "(0)Travel"}));
    const QList<GoalBreadcrumbRailChip*> chips = rail->chips();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->toolTip(), QStringLiteral("(1)Write"));
    EXPECT_EQ(chips[0]->accessibleName(), QStringLiteral("(1)Write"));
    EXPECT_EQ(chips[1]->title()->accessibleName(), QStringLiteral("(0)Travel"));
    EXPECT_EQ(rail->width(), 116);
    // A trailing-aligned stack, 10 points in, 4 points apart.
    EXPECT_EQ(chips[0]->geometry().top(), 10);
    // bottom() and right() name the last row and column inside a QRect, hence the + 1. A chip 25
    // high at 10 has its bottom at 34, and the next one starts at 39.
    EXPECT_EQ(chips[1]->geometry().top(), chips[0]->geometry().bottom() + 1 + 4);
    EXPECT_EQ(chips[0]->geometry().right() + 1, 116 - 10);
    EXPECT_EQ(rail->height(), chips[1]->geometry().bottom() + 1 + 10);
    EXPECT_EQ(chips[0]->title()->titleWidth(), 64);
    // The blank after the text, which counts towards the distance of one pass.
    EXPECT_EQ(chips[0]->title()->gap(), 18);
}

TEST_F(GoalBreadcrumbRailTest, OnlyTheTargetGoalsChipIsSelectedAndEmphasized)
{
    struct Case {
        const char* name;
        TargetSelection target;
        bool writeSelected;
    };
    const Case cases[] = {
        {"no target", TargetSelection::none(), false},
        {"the Unsorted column", TargetSelection::unassigned(), false},
        {"the All-todos column", TargetSelection::unifiedTodos(), false},
        {"another goal", TargetSelection::goal(travel.id), false},
        {"this goal", TargetSelection::goal(write.id), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One rail takes the targets in turn, so a row also checks that the previous selection is
        // cleared: the last has to turn travel off and write on.
        show({write, travel}, c.target);
        GoalBreadcrumbRailChip* chip = rail->chips().at(0);
        EXPECT_EQ(chip->isSelected(), c.writeSelected);
        EXPECT_EQ(chip->title()->isEmphasized(), c.writeSelected);
        EXPECT_EQ(rail->chips().at(1)->isSelected(), c.target == TargetSelection::goal(travel.id));
    }
}

TEST_F(GoalBreadcrumbRailTest, ClickingAChipSelectsItsGoalAndTheRailKeepsItsOwnClicks)
{
    show({write, travel}, TargetSelection::goal(write.id));
    QTest::mouseClick(rail->chips().at(1), Qt::LeftButton);
    QTest::mouseClick(rail->chips().at(0), Qt::LeftButton); // the target already: still reported
    EXPECT_EQ(selected, (QList<QUuid>{travel.id, write.id}));

    // Between the chips and in the padding: nothing happens and the board never sees it.
    const QPoint between(rail->width() / 2, rail->chips().at(0)->geometry().bottom() + 3);
    // The gap is the four rows after bottom(), so + 3 lands in the third of them.
    QTest::mouseClick(rail, Qt::LeftButton, {}, between);
    // QWidget treats a double click as a press by default, so it needs the same check; (3, 3) lies
    // in the 10 point padding.
    QTest::mouseDClick(rail, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(backdrop.presses, 0);
    EXPECT_EQ(selected.size(), 2);
}

TEST_F(GoalBreadcrumbRailTest, ACallbackThatRedrawsTheRailRunsToItsEnd)
{
    // Its captures report when they are destroyed: a callback freed while it runs would see it.
    struct Sentinel {
        bool* destroyed;
        ~Sentinel() { *destroyed = true; }
    };
    bool destroyed = false;
    // Starts as true, so the test also fails if the callback never runs.
    bool destroyedDuringCall = true;
    QUuid received;
    // Sentinel is an aggregate without a constructor; building it through make_shared with
    // parentheses needs C++20.
    auto sentinel = std::make_shared<Sentinel>(&destroyed);
    rail->setValues({{write, travel},
                     TargetSelection::none(),
                     [this, sentinel, &destroyedDuringCall, &received](const Goal& chosen) {
                         // Replaces the callback that is running now. If the rail kept no hold on
                         // it during the call, its captures would be destroyed here.
                         show({travel}, TargetSelection::goal(travel.id)); // the board redraws at once
                         destroyedDuringCall = *sentinel->destroyed;
                         received = chosen.id;
                     }});
    // Drops the test's own share, leaving the sentinel's life to the callback alone.
    sentinel.reset();
    // The clicked chip is the one for write, which the redraw inside the callback removes from the
    // rail.
    QTest::mouseClick(rail->chips().at(0), Qt::LeftButton);
    EXPECT_FALSE(destroyedDuringCall);
    EXPECT_EQ(received, write.id) << "the goal clicked, not what replaced it";
    EXPECT_EQ(chipTexts(*rail), QStringList{"(0)Travel"});
}

TEST_F(GoalBreadcrumbRailTest, EmptyGoalsDrawNothing)
{
    show({write});
    show({});
    // A deletion requested with deleteLater() waits for the event loop, which does not run here;
    // this carries out the pending ones so the search for children is meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rail->chips().isEmpty());
    EXPECT_TRUE(rail->findChildren<GoalBreadcrumbRailChip*>().isEmpty()) << "the old chip is gone";
    // Without chips the two 10 point paddings go as well.
    EXPECT_EQ(rail->height(), 0);
}

TEST_F(GoalBreadcrumbRailTest, ChipsAreKeptByGoalSoAScrollKeepsRunningWhileItsGoalMoves)
{
    show({longGoal, write});
    GoalBreadcrumbRailChip* longChip = rail->chips().at(0);
    qint64 now = 0;
    longChip->title()->setClock([&now] { return now; });
    ASSERT_TRUE(longChip->title()->isRunning());
    // At 14 points per second 2500 ms is about 35 points, well within a pass of at least 64 + 18 =
    // 82, so the offset has not wrapped.
    now = 2500;
    longChip->title()->advance();
    const qreal offset = longChip->title()->offset();
    ASSERT_LT(offset, -1);

    show({write, longGoal});
    ASSERT_EQ(rail->chips().at(1), longChip) << "the same chip, moved";
    EXPECT_LT(rail->chips().at(0)->y(), longChip->y());
    // Exact equality holds because the clock has not moved since the offset was read.
    EXPECT_EQ(longChip->title()->offset(), offset) << "the move restarts nothing";

    // Completing one of its todos changes the text: the scroll starts over.
    Goal completed = longGoal;
    // The copy keeps longGoal's id, so the rail matches it to the same chip.
    completed.todos[0].status = TodoStatus::completed;
    show({write, completed});
    EXPECT_EQ(longChip->title()->text(), QStringLiteral("(0)Quarterly planning and the budget review"));
    EXPECT_EQ(longChip->title()->offset(), 0);
    EXPECT_TRUE(longChip->title()->isRunning());
    longChip->title()->setClock({}); // `now` goes before the rail
}

TEST(GoalBreadcrumbRailGallery, RendersTheRailInEnglishAndChinese)
{
    struct Case {
        const char* file;
        QStringList titles;
    };
    const Case cases[] = {
        {"rail-en", {"Write", "Quarterly planning and the budget review", "Travel", "Home"}},
        {"rail-zh-Hans", {"写作", "季度规划与预算审查会议准备", "旅行", "家务"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        qint64 now = 0; // outlives the titles that read it
        QWidget board;
        board.resize(180, 200);
        auto* rail = new GoalBreadcrumbRail(&board);
        QList<Goal> goals;
        for (qsizetype index = 0; index < c.titles.size(); ++index)
            goals.append(goal(c.titles[index], {todo("a"), todo("b", TodoStatus::completed)},
                              allGoalAccents[size_t(index) % allGoalAccents.size()]));
        // The target is the long title, so the picture shows selection and scrolling on one chip.
        // Nothing is clicked, hence the empty callback.
        rail->setValues({goals, TargetSelection::goal(goals[1].id), {}});
        rail->move(board.width() - rail->width() - 10, 16);
        board.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&board));
        // Part of the way into its pass, so the picture shows a title mid-scroll.
        for (GoalBreadcrumbRailChip* chip : rail->chips())
            chip->title()->setClock([&now] { return now; });
        // 1.2 s at 14 points per second is about 17 points.
        now = 1200;
        for (GoalBreadcrumbRailChip* chip : rail->chips())
            chip->title()->advance();
        EXPECT_TRUE(test::saveGalleryImage(board, QString::fromLatin1(c.file), QColor(0xF2, 0xF2, 0xF7)));
    }
}

} // namespace
} // namespace tamso
