/*
 * Checks a title that scrolls when its text is wider than its frame: when it runs, how far and
 * fast a pass goes, what restarts it and how often it wakes the process. Except in one test that
 * counts real ticks, the tests move a clock by hand and then call advance(), which places the text
 * for that time. All titles share one ticker, so its being active means that some title still
 * scrolls. The second fixture puts the titles in a full board screen, where a fake platform says
 * whether the window is covered.
 */
#include "Board/MarqueeGoalTitle.h"

#include "Board/MarqueeTicker.h"

#include "Board/BoardView.h"
#include "Board/GoalBreadcrumbRail.h"
#include "Board/GoalBreadcrumbRailChip.h"
#include "support/BoardScreenFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace tamso {
namespace {

// Time is driven by a clock the test sets: no waiting, nothing that flakes.
class MarqueeGoalTitleTest : public ::testing::Test {
protected:
    // The title has no parent, so it is a window of its own and the caller owns it. The clock is
    // set before the text and show(), so the first pass already starts on the test's time.
    std::unique_ptr<MarqueeGoalTitle> shownTitle(const QString& text, qreal width = MarqueeGoalTitle::defaultWidth)
    {
        auto title = std::make_unique<MarqueeGoalTitle>(nullptr, width);
        title->setClock([this] { return now; });
        title->setText(text);
        title->show();
        // It moves once its window can be seen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(title.get()));
        return title;
    }
    // Moves the clock on and lets the title catch up, as its timer would.
    void advance(MarqueeGoalTitle& title, qint64 milliseconds)
    {
        now += milliseconds;
        title.advance();
    }
    // Whether anything of the marquee wakes the process: the shared ticker.
    static bool wakes() { return MarqueeTicker::shared().isActive(); }
    static qreal measured(const QString& text, bool emphasized)
    {
        // Expected widths come from the title's own font as installed, so the tests hold no fixed
        // text widths.
        return QFontMetricsF(MarqueeGoalTitle::titleFont(emphasized)).horizontalAdvance(text);
    }

    // Not 0, so that a pass has to count from its own start: measured from 0, the text would begin
    // 14 points along.
    qint64 now = 1000;
    const QString longText = QStringLiteral("(3)Quarterly planning and the budget review");
};

TEST_F(MarqueeGoalTitleTest, ShortTitleStandsStill)
{
    auto title = shownTitle(QStringLiteral("(0)Tax"));
    // Checks the test's own premise: with a font that drew this text wider than the 64 point
    // frame, the rest would not apply.
    EXPECT_LE(title->textWidth(), 64);
    EXPECT_FALSE(title->isScrolling());
    EXPECT_EQ(title->passDuration(), 0);
    EXPECT_FALSE(title->isRunning());
    EXPECT_FALSE(wakes()) << "nothing wakes up for a title that fits";
    EXPECT_EQ(title->offset(), 0);
    EXPECT_EQ(title->size(), QSize(64, 15));
    EXPECT_EQ(title->accessibleName(), QStringLiteral("(0)Tax"));
}

TEST_F(MarqueeGoalTitleTest, WideTitleLoopsOneTextAndGapPerPassAtFourteenPointsPerSecond)
{
    struct Case {
        const char* name;
        QString text;
        qreal width;
    };
    // A short overflow still takes four seconds; a long one runs at 14 points per second.
    const Case cases[] = {
        {"short overflow", QStringLiteral("abcdef"), 5},
        {"long overflow", longText, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto title = shownTitle(c.text, c.width);
        // One pass covers the text and the 18 point gap after it.
        const qreal distance = measured(c.text, false) + 18;
        ASSERT_GT(measured(c.text, false), c.width);
        EXPECT_EQ(title->textWidth(), measured(c.text, false)) << "measured at medium weight";
        EXPECT_DOUBLE_EQ(title->passDistance(), distance);
        ASSERT_TRUE(title->isRunning());
        const int duration = title->passDuration();
        // The four second floor matters for distances under 56 points: 50 points take 4000 ms
        // instead of 3571, while 280 points take 20000 ms.
        EXPECT_EQ(duration, std::lround(std::max(distance / 14, 4.0) * 1000));

        // The text moves in whole device pixels, so it is at most one pixel behind the line.
        advance(*title, duration / 2);
        EXPECT_NEAR(title->offset(), -distance / 2, 1.0) << "linear";
        EXPECT_LE(title->offset(), 0);
        // The second loop starts again at 0 rather than running back.
        advance(*title, duration / 2 + duration / 4);
        // One and a quarter passes have gone by in all. With a pass of 8000 ms that is 10000 ms,
        // or 2000 ms into the second loop. A scroll that ran back would stand at three quarters of
        // the distance instead.
        EXPECT_NEAR(title->offset(), -distance / 4, 1.0);
        EXPECT_TRUE(title->isRunning()) << "endless";
    }
    auto fourSeconds = shownTitle(QStringLiteral("abcdef"), 5);
    EXPECT_EQ(fourSeconds->passDuration(), 4000);
    auto rail = shownTitle(longText);
    // The division gives 5857 ms. Text that overflows 64 points has more than 82 to cover, so the
    // four second floor does not come into play at the default width.
    EXPECT_GT(rail->passDuration(), (64 + 18) * 1000 / 14) << "a scrolling rail title always takes more than 5.9 s";
}

// Counts the paints of a widget and the area they cover.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QRegion painted;

protected:
    // Returning false lets the event go on, so the widget paints as usual and is merely observed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // A union of regions: it tells which area was touched, not how often.
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

TEST_F(MarqueeGoalTitleTest, EachDevicePixelCostsOneWakeAndOneRepaintOfTheTitleAlone)
{
    QWidget chip;
    chip.resize(120, 40);
    auto* title = new MarqueeGoalTitle(&chip);
    title->setClock([this] { return now; });
    title->setText(longText);
    title->move(20, 10);
    chip.show();
    // Handles the first showing and its paints now, before the counters are installed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(title->isRunning());
    // The figures below take one point as one device pixel, which holds at a ratio of 1.
    ASSERT_EQ(title->devicePixelRatioF(), 1.0);
    const qreal pixelsPerSecond = title->passDistance() * 1000 / title->passDuration();
    // Confirms that the text is long enough to run at full speed, without the four second floor.
    ASSERT_NEAR(pixelsPerSecond, 14, 0.1);

    // The ticker waits for the next pixel, not for the next frame of the screen.
    ASSERT_TRUE(wakes());
    // At 14 pixels per second this is about 71 ms.
    EXPECT_NEAR(MarqueeTicker::shared().interval(), 1000 / pixelsPerSecond, 2);

    PaintCounter titlePaints, chipPaints;
    title->installEventFilter(&titlePaints);
    chip.installEventFilter(&chipPaints);
    // One second, woken at every millisecond: only the fourteen pixel steps repaint.
    for (int ms = 0; ms < 1000; ++ms) {
        advance(*title, 1);
        // Qt merges repaint requests that are still pending, so events are handled after each
        // millisecond; otherwise several steps could count as one paint.
        QCoreApplication::processEvents();
    }
    // Fourteen steps are due in one second. One more or less is allowed, as the second need not
    // begin on a pixel boundary.
    EXPECT_GE(titlePaints.paints, 13);
    EXPECT_LE(titlePaints.paints, 15);
    EXPECT_EQ(titlePaints.painted, QRegion(title->rect())) << "only the title's own rectangle";
    // Both regions are in the chip's coordinates. The chip may paint nothing at all, or just the
    // part beneath the title.
    EXPECT_TRUE(QRegion(title->geometry()).contains(chipPaints.painted.boundingRect()) || chipPaints.painted.isEmpty())
        << "what lies under it is repainted only where the title is";
}

// On the process's own clock: a board of many goals wakes no more often than one title would.
TEST_F(MarqueeGoalTitleTest, ManyScrollingTitlesShareOneWakePerPixel)
{
    QWidget rail;
    rail.resize(80, 12 * 20);
    std::vector<MarqueeGoalTitle*> titles;
    for (int i = 0; i < 12; ++i) {
        auto* title = new MarqueeGoalTitle(&rail);
        // The added letters, none for the first title and 33 for the last, give each title a pass
        // of its own length.
        title->setText(longText + QString(i * 3, QLatin1Char('x')));
        title->move(8, i * 20);
        titles.push_back(title);
    }
    rail.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rail));
    // Passes that begin at different moments, as chips come one by one.
    for (MarqueeGoalTitle* title : titles) {
        // Twelve waits of at least 9 ms spread the starts over more than 100 ms, longer than the
        // 71 ms a pixel takes at a ratio of 1. Titles that woke separately would therefore do so
        // at different moments.
        QTest::qWait(9);
        title->startMarquee();
        ASSERT_TRUE(title->isRunning());
    }
    MarqueeTicker& ticker = MarqueeTicker::shared();
    // The ticker belongs to the whole process and may have ticked before, so the difference is
    // what counts.
    const quint64 ticksBefore = ticker.ticks();
    QElapsedTimer elapsed;
    elapsed.start();
    // Five points take under half a second; the 20 s are merely a limit for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(titles.begin(), titles.end(), [](auto* title) { return title->offset() <= -5; }); },
        20000))
        << "every title moves";
    const double waited = double(elapsed.elapsed());
    const quint64 ticks = ticker.ticks() - ticksBefore;
    // In 500 ms at a ratio of 1 this is 7 pixels, which allows 9 ticks. Twelve titles waking
    // separately would need about 84.
    const double pixelsMeanwhile = waited / 1000 * MarqueeGoalTitle::pointsPerSecond * rail.devicePixelRatioF();
    EXPECT_LE(double(ticks), pixelsMeanwhile + 2) << "one wake per pixel for all the titles together";
    // The other side of the bargain: few ticks must not be bought with jumps. After 7 ticks no
    // title may be further along than 8 points.
    for (MarqueeGoalTitle* title : titles)
        EXPECT_GE(title->offset(), -double(ticks) - 1) << "at most one pixel per wake";

    // The titles are hidden but still exist, so it is hiding, not destruction, that has to release
    // the ticker.
    for (MarqueeGoalTitle* title : titles)
        title->hide();
    EXPECT_FALSE(wakes()) << "the last title that stops ends the wakes";
}

TEST_F(MarqueeGoalTitleTest, NewTextOrWeightRestartsFromTheStartAndEqualValuesDoNot)
{
    auto title = shownTitle(longText);
    // A failed ASSERT leaves the lambda, not the test that called it.
    const auto halfway = [&] {
        advance(*title, title->passDuration() / 2);
        ASSERT_LT(title->offset(), -1);
    };

    halfway();
    const qreal offset = title->offset();
    title->setText(longText);
    title->setEmphasized(false);
    // The clock has not moved, so this places the text at the same spot, whereas a restarted pass
    // would put it at 0.
    title->advance();
    EXPECT_EQ(title->offset(), offset) << "an equal text or weight leaves the pass running";

    // A completed todo changes the count in the text.
    title->setText(QStringLiteral("(2)Quarterly planning and the budget review"));
    EXPECT_EQ(title->offset(), 0);
    EXPECT_TRUE(title->isRunning());
    // 10 ms is 0.14 points, less than a pixel, so the offset stays 0. A pass still counted from
    // the old start would be about half way.
    advance(*title, 10);
    EXPECT_EQ(title->offset(), 0) << "the new pass starts now";

    halfway();
    title->setEmphasized(true);
    EXPECT_EQ(title->offset(), 0);
    EXPECT_TRUE(title->isRunning());
    EXPECT_DOUBLE_EQ(title->passDistance(), measured(title->text(), true) + 18)
        << "the new pass measures the semibold text";
}

TEST_F(MarqueeGoalTitleTest, TitleThatFitsExactlyStandsStillUntilSemiboldMakesItWider)
{
    const QString text = QStringLiteral("(1)Exactly");
    const qreal medium = measured(text, false);
    // The test needs a font whose semibold is wider; without one, emphasis could not push the text
    // past the frame.
    if (measured(text, true) <= medium)
        GTEST_SKIP() << "the installed font draws semibold no wider than medium";
    // The frame gets the exact measured width, fractions included, so this is the boundary case:
    // equal widths must not scroll.
    auto title = shownTitle(text, medium);
    EXPECT_FALSE(title->isScrolling()) << "as wide as the frame is not too wide";
    EXPECT_FALSE(title->isRunning());

    title->setEmphasized(true);
    EXPECT_TRUE(title->isScrolling());
    EXPECT_TRUE(title->isRunning());

    // Moves the text away from 0, so that the 0 at the end proves a reset.
    advance(*title, 1000);
    title->setEmphasized(false);
    EXPECT_FALSE(title->isRunning()) << "back to the static text";
    EXPECT_FALSE(wakes());
    EXPECT_EQ(title->offset(), 0);
}

TEST_F(MarqueeGoalTitleTest, TextBecomingNarrowStopsTheScroll)
{
    auto title = shownTitle(longText);
    // 1.5 s is about 21 points into the pass, so the 0 below has to come from the change of text.
    advance(*title, 1500);
    title->setText(QStringLiteral("(0)Short"));
    EXPECT_FALSE(title->isRunning());
    EXPECT_FALSE(wakes());
    EXPECT_EQ(title->offset(), 0);
}

TEST_F(MarqueeGoalTitleTest, OnlyAShownTitleMovesAndShowingRestartsIt)
{
    QWidget window;
    auto* title = new MarqueeGoalTitle(&window);
    title->setClock([this] { return now; });
    title->setText(longText);
    // The text is already too wide here; what is missing is a visible window.
    EXPECT_FALSE(title->isRunning()) << "not shown yet";
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(title->isRunning());
    advance(*title, 2000);
    ASSERT_LT(title->offset(), -1);

    // A way to put the title out of sight and the matching way back. The steps run in turn on one
    // title, so each has to leave it running for the next.
    struct Step {
        const char* name;
        std::function<void()> away, back;
    };
    const Step steps[] = {
        {"hidden", [&] { window.hide(); }, [&] { window.show(); }},
        {"minimised", [&] { window.showMinimized(); }, [&] { window.showNormal(); }},
        {"title hidden", [&] { title->hide(); }, [&] { title->show(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.away();
        QCoreApplication::processEvents();
        EXPECT_FALSE(title->isRunning());
        EXPECT_FALSE(wakes()) << "nothing wakes up while it cannot be seen";
        step.back();
        QCoreApplication::processEvents();
        EXPECT_TRUE(title->isRunning());
        EXPECT_EQ(title->offset(), 0);
        // Scrolls on, so that the 0 expected after the next step shows a new pass, not a title
        // that never moved.
        advance(*title, 2000);
    }
}

// The board screen on the fake platform, which tells it when its window is covered.
class CoveredBoardTest : public test::BoardScreenFixture {
protected:
    void SetUp() override
    {
        // The goals are stored before the screen is created. Two titles are too wide for the rail
        // and Tax fits, hence the two scrolling titles the test expects.
        test::storeSampleBoard(fake.defaults,
                               {test::sampleGoal(QStringLiteral("Quarterly planning and the budget review"),
                                                 GoalAccent::blue, GoalPriority::p1, {}),
                                test::sampleGoal(QStringLiteral("Tax"), GoalAccent::green, GoalPriority::p2, {}),
                                test::sampleGoal(QStringLiteral("Moving house before the summer holidays"),
                                                 GoalAccent::orange, GoalPriority::p2, {})},
                               {});
        createScreen(QSize(1200, 800), false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The rail's titles that do not fit, on the test's clock.
    std::vector<MarqueeGoalTitle*> scrollingTitles()
    {
        std::vector<MarqueeGoalTitle*> titles;
        for (GoalBreadcrumbRailChip* chip : screen->board()->rail()->chips()) {
            // Asks whether the text is too wide, not whether it is moving, so paused titles are
            // found as well.
            if (!chip->title()->isScrolling())
                continue;
            // A chip added later starts on the process's clock, so this function has to be called
            // again after goals are added.
            chip->title()->setClock([this] { return now; });
            titles.push_back(chip->title());
        }
        return titles;
    }
    // Moves the clock on, lets every title catch up as its timer would, and paints.
    void advance(const std::vector<MarqueeGoalTitle*>& titles, qint64 milliseconds)
    {
        now += milliseconds;
        for (MarqueeGoalTitle* title : titles)
            title->advance();
        // Delivers the repaints that the titles asked for, so the paint counters are up to date on
        // return.
        QCoreApplication::processEvents();
    }
    static bool wakes() { return MarqueeTicker::shared().isActive(); }

    qint64 now = 1000;
};

TEST_F(CoveredBoardTest, RailTitlesPauseWhileTheWindowIsCoveredAndMoveAgainOnceItIsSeen)
{
    const quint64 window = screen->winId();
    // Comparing the whole list also rules out a second watch.
    ASSERT_EQ(fake.occlusion.watchedWindows, QList<quint64>{window}) << "the board follows its own window";
    const std::vector<MarqueeGoalTitle*> titles = scrollingTitles();
    ASSERT_EQ(titles.size(), 2u);
    // A QObject cannot be copied or moved, and the installed filter needs a fixed address, so the
    // vector holds pointers.
    std::vector<std::unique_ptr<PaintCounter>> paints;
    for (MarqueeGoalTitle* title : titles) {
        ASSERT_TRUE(title->isRunning());
        paints.push_back(std::make_unique<PaintCounter>());
        title->installEventFilter(paints.back().get());
    }
    advance(titles, 1000);
    ASSERT_LT(titles[0]->offset(), -1) << "moving while the window can be seen";

    fake.occlusion.setCovered(window, true);
    for (MarqueeGoalTitle* title : titles)
        EXPECT_FALSE(title->isRunning());
    EXPECT_FALSE(wakes()) << "nothing wakes up while the window is covered";
    // A goal that comes meanwhile gets a chip whose title waits as well.
    store->createGoal(QStringLiteral("A goal added while nobody could see the board"));
    settle();
    // Finds the new chip too and puts it on the test's clock. The old title pointers stay valid,
    // because chips are kept by goal.
    const std::vector<MarqueeGoalTitle*> covered = scrollingTitles();
    ASSERT_EQ(covered.size(), 3u);
    EXPECT_FALSE(wakes());
    QCoreApplication::processEvents(); // the redraw's own paints
    // Adding the goal redrew the rail; those paints must not count against the covered period.
    for (const auto& counter : paints)
        counter->paints = 0;
    // Running titles would move about 42 points in this time.
    advance(covered, 3000);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paints[i]->paints, 0) << "nor is anything painted";
        // Being covered also takes a title back to the start, although it had moved before.
        EXPECT_EQ(titles[i]->offset(), 0);
    }
    EXPECT_EQ(covered.back()->offset(), 0);

    fake.occlusion.setCovered(window, false);
    for (MarqueeGoalTitle* title : covered)
        EXPECT_TRUE(title->isRunning());
    // One second from a fresh start is about 14 points.
    advance(covered, 1000);
    for (MarqueeGoalTitle* title : covered)
        EXPECT_LT(title->offset(), -1) << "moving again";
    for (const auto& counter : paints)
        EXPECT_GT(counter->paints, 0);

    // Destroyed by hand so the end of the watch can be checked. It also ends the titles while the
    // clock value they read still exists.
    screen.reset();
    EXPECT_EQ(fake.occlusion.watchCount(window), 0) << "the watch ends with the board";
}

} // namespace
} // namespace tamso
