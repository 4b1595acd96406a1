/*
 * Checks a goal title that stands still while its text fits and otherwise scrolls left in an
 * endless loop. Tests set the "marquee" animation's current time and read offset() back, with no
 * event loop turn in between that could move it. Scroll distances are measured with the title's
 * own font, so they hold for whichever font is installed. Changing the text, the weight or the
 * visibility decides anew whether the title scrolls, and a new pass starts at 0.
 */
#include "Board/MarqueeGoalTitle.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

namespace tamso {
namespace {

// Time is driven by setting the animation's current time: no waiting, nothing that flakes.
class MarqueeGoalTitleTest : public ::testing::Test {
protected:
    // Shows the title before returning it, since a hidden one never starts its animation. The
    // caller owns it, as it has no parent.
    std::unique_ptr<MarqueeGoalTitle> shownTitle(const QString& text, qreal width = MarqueeGoalTitle::defaultWidth)
    {
        auto title = std::make_unique<MarqueeGoalTitle>(nullptr, width);
        title->setText(text);
        title->show();
        return title;
    }
    // Finds the animation by its object name, which the rail's tests use too. Changing that name
    // in the widget makes this return null.
    static QVariantAnimation* animation(MarqueeGoalTitle& title)
    {
        return title.findChild<QVariantAnimation*>(QStringLiteral("marquee"));
    }
    static bool isRunning(MarqueeGoalTitle& title) { return animation(title)->state() == QAbstractAnimation::Running; }
    static qreal measured(const QString& text, bool emphasized)
    {
        return QFontMetricsF(MarqueeGoalTitle::titleFont(emphasized)).horizontalAdvance(text);
    }

    const QString longText = QStringLiteral("(3)Quarterly planning and the budget review");
};

TEST_F(MarqueeGoalTitleTest, ShortTitleStandsStill)
{
    auto title = shownTitle(QStringLiteral("(0)Tax"));
    EXPECT_LE(title->textWidth(), 64);
    EXPECT_FALSE(title->isScrolling());
    // A duration of 0 stands for a title that does not scroll.
    EXPECT_EQ(title->passDuration(), 0);
    EXPECT_FALSE(isRunning(*title));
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
        // One pass moves the text by its own width plus the 18-point gap, then jumps back to 0.
        const qreal distance = measured(c.text, false) + 18;
        ASSERT_GT(measured(c.text, false), c.width);
        EXPECT_EQ(title->textWidth(), measured(c.text, false)) << "measured at medium weight";
        ASSERT_TRUE(isRunning(*title));
        QVariantAnimation* pass = animation(*title);
        EXPECT_EQ(pass->loopCount(), -1) << "endless";
        EXPECT_EQ(pass->startValue().toReal(), 0);
        EXPECT_DOUBLE_EQ(pass->endValue().toReal(), -distance);
        // The four-second minimum applies below 56 points: 40 points would take 2.9 s and get 4000
        // ms, while 140 points take 10000 ms.
        EXPECT_EQ(pass->duration(), std::lround(std::max(distance / 14, 4.0) * 1000));
        EXPECT_EQ(title->passDuration(), pass->duration());

        pass->setCurrentTime(pass->duration() / 2);
        EXPECT_NEAR(title->offset(), -distance / 2, 0.5) << "linear";
        // The second loop starts again at 0 rather than running back.
        pass->setCurrentTime(pass->duration() + pass->duration() / 4);
        // A quarter into the second loop must look like a quarter into the first. An animation
        // that ran back and forth would be at three quarters instead.
        EXPECT_NEAR(title->offset(), -distance / 4, 0.5);
    }
    auto fourSeconds = shownTitle(QStringLiteral("abcdef"), 5);
    EXPECT_EQ(fourSeconds->passDuration(), 4000);
    auto rail = shownTitle(longText);
    // Only text wider than 64 scrolls, so a pass covers more than 64 + 18 = 82 points, and 82000 /
    // 14 is 5857 ms in integer division.
    EXPECT_GT(rail->passDuration(), (64 + 18) * 1000 / 14) << "a scrolling rail title always takes more than 5.9 s";
}

TEST_F(MarqueeGoalTitleTest, NewTextOrWeightRestartsFromTheStartAndEqualValuesDoNot)
{
    auto title = shownTitle(longText);
    QVariantAnimation* pass = animation(*title);
    // An ASSERT inside a lambda leaves only the lambda, and it needs a void return type, so
    // nothing may be returned here.
    auto advance = [&] {
        pass->setCurrentTime(pass->duration() / 2);
        ASSERT_LT(title->offset(), -1);
    };

    advance();
    title->setText(longText);
    // Not emphasized is already the current state, so this repeats a value just as the line before
    // does.
    title->setEmphasized(false);
    EXPECT_LT(title->offset(), -1) << "an equal text or weight leaves the pass running";
    EXPECT_EQ(pass->currentTime(), pass->duration() / 2);

    // A completed todo changes the count in the text.
    title->setText(QStringLiteral("(2)Quarterly planning and the budget review"));
    EXPECT_EQ(title->offset(), 0);
    EXPECT_EQ(pass->currentTime(), 0);
    EXPECT_TRUE(isRunning(*title));

    advance();
    title->setEmphasized(true);
    EXPECT_EQ(title->offset(), 0);
    EXPECT_EQ(pass->currentTime(), 0);
    EXPECT_TRUE(isRunning(*title));
    // Semibold changes the text's width, so the distance has to be measured again; keeping the old
    // one would make the loop jump.
    EXPECT_DOUBLE_EQ(pass->endValue().toReal(), -(measured(title->text(), true) + 18))
        << "the new pass measures the semibold text";
}

TEST_F(MarqueeGoalTitleTest, TitleThatFitsExactlyStandsStillUntilSemiboldMakesItWider)
{
    const QString text = QStringLiteral("(1)Exactly");
    const qreal medium = measured(text, false);
    if (measured(text, true) <= medium)
        GTEST_SKIP() << "the installed font draws semibold no wider than medium";
    // The frame is exactly as wide as the medium text, which puts the test on the boundary:
    // scrolling needs text strictly wider than the frame.
    auto title = shownTitle(text, medium);
    EXPECT_FALSE(title->isScrolling()) << "as wide as the frame is not too wide";
    EXPECT_FALSE(isRunning(*title));

    title->setEmphasized(true);
    EXPECT_TRUE(title->isScrolling());
    EXPECT_TRUE(isRunning(*title));

    // Moves the text away from 0 first, so the offset check at the end proves a reset.
    animation(*title)->setCurrentTime(1000);
    title->setEmphasized(false);
    EXPECT_FALSE(isRunning(*title)) << "back to the static text";
    EXPECT_EQ(title->offset(), 0);
}

TEST_F(MarqueeGoalTitleTest, TextBecomingNarrowStopsTheScroll)
{
    auto title = shownTitle(longText);
    animation(*title)->setCurrentTime(1500);
    title->setText(QStringLiteral("(0)Short"));
    EXPECT_FALSE(isRunning(*title));
    EXPECT_EQ(title->offset(), 0);
}

TEST_F(MarqueeGoalTitleTest, OnlyAShownTitleMovesAndShowingRestartsIt)
{
    MarqueeGoalTitle title;
    title.setText(longText);
    EXPECT_FALSE(isRunning(title)) << "not shown yet";
    title.show();
    EXPECT_TRUE(isRunning(title));
    animation(title)->setCurrentTime(2000);
    title.hide();
    EXPECT_FALSE(isRunning(title));
    title.show();
    EXPECT_TRUE(isRunning(title));
    // Showing starts a new pass instead of resuming the one that was 2 seconds, or about 28
    // points, along.
    EXPECT_EQ(title.offset(), 0);
}

} // namespace
} // namespace tamso
