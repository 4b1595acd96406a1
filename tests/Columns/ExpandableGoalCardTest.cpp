#include "Columns/ExpandableGoalCard.h"
#include "Columns/WaterfallLayout.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <limits>

using namespace tamso;

namespace {

// A column stand-in of a chosen natural height, with a button at its very bottom.
class Column : public QWidget {
public:
    explicit Column(int naturalHeight) : m_height(naturalHeight)
    {
        bottomButton = new QPushButton(QStringLiteral("bottom"), this);
        bottomButton->setObjectName(QStringLiteral("bottomButton"));
    }
    void setNaturalHeight(int height)
    {
        m_height = height;
        // Announces that the size hint has changed; without it the enclosing layout could go on
        // using the old height.
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(320, m_height); }
    QPushButton* bottomButton;

protected:
    // The button fills the whole column, so a hit test at any depth of the content finds it,
    // including the part a collapsed card cuts off.
    void resizeEvent(QResizeEvent*) override { bottomButton->setGeometry(0, 0, width(), height()); }

private:
    int m_height;
};

TEST(ExpandableHeight, ClampsProgressAndNeverGoesBelowCollapsed)
{
    struct Case {
        const char* name;
        qreal progress;
        qreal natural;
        qreal height;
    };
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // The height runs linearly from the collapsed height to the natural one: halfway to 692 is 292
    // + 0.5 * (692 - 292) = 492. Content shorter than 292 leaves nothing to grow into, and a NaN
    // in either argument must end at 292 instead of spreading into the layout.
    const Case cases[]{
        {"collapsed_short_content", 0, 150, 292},
        {"collapsed_tall_content", 0, 700, 292},
        {"expanded_short_content", 1, 200, 292},
        {"expanded_tall_content", 1, 700, 700},
        {"halfway", 0.5, 692, 492},
        {"above_one_is_expanded", 1.5, 700, 700},
        {"below_zero_is_collapsed", -0.2, 700, 292},
        {"nan_progress_is_collapsed", nan, 700, 292},
        {"nan_content_height_stays_collapsed", 1, nan, 292},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(expandableHeight(c.progress, c.natural, 292), c.height) << c.name;
}

// Six cards stand three to a row, so cards[3] is directly below cards[0]. Only the first column,
// 700 high, is taller than a collapsed card; the other five are 150.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage.resize(1004, 1400);
        layout = new WaterfallLayout(WaterfallSpec::board(), &stage);
        for (int i = 0; i < 6; ++i) {
            auto* card = new ExpandableGoalCard;
            auto* column = new Column(i == 0 ? 700 : 150);
            card->setContent(column);
            columns << column;
            cards << card;
            layout->addWidget(card);
        }
        // The stage gets real visibility, layout and child geometry without a window appearing on
        // the screen.
        stage.setAttribute(Qt::WA_DontShowOnScreen);
        stage.show();
        settle();
    }
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QWidget stage;
    WaterfallLayout* layout = nullptr;
    QList<ExpandableGoalCard*> cards;
    QList<Column*> columns;
};

// How many pixels of its own a widget shows on screen: none while it is hidden.
int paintedPixels(QWidget* widget)
{
    if (!widget->isVisible())
        return 0;
    QImage picture(widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int painted = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            painted += qAlpha(picture.pixel(x, y)) != 0;
    return painted;
}

// Whether a click at a point of `stage` reaches `widget` rather than what lies under it.
bool takesClickAt(QWidget* stage, QWidget* widget, QPoint point)
{
    QWidget* hit = stage->childAt(point);
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

TEST_F(CardTest, CollapsedCardsAreOneRowHighWithTheFadeBandAtTheBottom)
{
    for (ExpandableGoalCard* card : cards) {
        EXPECT_EQ(card->height(), 292);
        auto* band = card->findChild<QWidget*>(QStringLiteral("fadeBand"));
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->isVisible());
        EXPECT_EQ(band->geometry(), QRect(0, 292 - 48, card->width(), 48));
    }
    // Over the tall column the band fades the content out.
    EXPECT_GT(paintedPixels(cards[0]->findChild<QWidget*>(QStringLiteral("fadeBand"))), 0);
    // The content is laid out at its full natural height; the card's bounds cut it.
    EXPECT_EQ(columns[0]->height(), 700);
}

TEST_F(CardTest, ExpandingWithReducedMotionJumpsAndDrawsOverTheRowsBelow)
{
    ExpandableGoalCard* card = cards[0];
    card->setReduceMotion(true);
    card->setExpanded(true);
    EXPECT_FALSE(card->isAnimating());
    EXPECT_EQ(card->expansionProgress(), 1);
    settle();
    EXPECT_EQ(card->height(), 700);
    // The grid keeps its pitch: the card below has not moved.
    EXPECT_EQ(cards[3]->geometry().top(), 292 + 22);
    // Stacked above its neighbours, with its shadow just behind it.
    const QObjectList& siblings = stage.children();
    EXPECT_GT(siblings.indexOf(card), siblings.indexOf(cards[3]));
    auto* shadow = stage.findChild<QWidget*>(QStringLiteral("cardShadow"));
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(shadow->geometry().contains(card->geometry()));
    EXPECT_GT(paintedPixels(shadow), 0);
    // No fade over the expanded card's bottom, and its bottom takes clicks.
    auto* band = card->findChild<QWidget*>(QStringLiteral("fadeBand"));
    EXPECT_EQ(paintedPixels(band), 0);
    const QPoint bottom = card->geometry().bottomLeft() + QPoint(20, -10);
    EXPECT_TRUE(takesClickAt(&stage, columns[0]->bottomButton, bottom));
    // A short column expanded stays one row high.
    cards[1]->setReduceMotion(true);
    cards[1]->setExpanded(true);
    settle();
    EXPECT_EQ(cards[1]->height(), 292);

    card->setExpanded(false);
    settle();
    EXPECT_EQ(card->height(), 292);
    // The shadow is gone: nothing of it is drawn, and the card below takes a click where it fell.
    EXPECT_EQ(paintedPixels(shadow), 0);
    // Neither decoration is ever shown to screen readers.
    for (QWidget* decoration : {static_cast<QWidget*>(shadow), band}) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(decoration);
        ASSERT_NE(interface, nullptr);
        EXPECT_TRUE(interface->state().invisible) << decoration->objectName().toStdString();
    }
    const QPoint below = cards[3]->geometry().topLeft() + QPoint(20, 2);
    ASSERT_TRUE(shadow->geometry().contains(below));
    EXPECT_TRUE(takesClickAt(&stage, cards[3], below));
}

// The shadow reaches past every edge of the expanded card, the same all along each straight part,
// not at the corners alone.
TEST_F(CardTest, TheShadowRunsAlongEveryEdgeOfTheExpandedCard)
{
    ExpandableGoalCard* card = cards[0];
    card->setReduceMotion(true);
    card->setExpanded(true);
    settle();
    auto* shadow = stage.findChild<QWidget*>(QStringLiteral("cardShadow"));
    ASSERT_NE(shadow, nullptr);
    QImage picture(shadow->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    shadow->render(&picture);
    // The card as the shadow falls: 4 further down.
    const QRect frame = card->geometry().translated(-shadow->pos() + QPoint(0, 4));
    const int clear = 30; // past the rounded corners and the blur's reach from them
    struct Edge {
        const char* name;
        QPoint from; // 3 outside the edge, where its straight part begins
        QPoint step;
        int length;
    };
    const Edge edges[] = {
        {"top", QPoint(frame.left() + clear, frame.top() - 3), QPoint(1, 0), frame.width() - 2 * clear},
        {"bottom", QPoint(frame.left() + clear, frame.bottom() + 3), QPoint(1, 0), frame.width() - 2 * clear},
        {"left", QPoint(frame.left() - 3, frame.top() + clear), QPoint(0, 1), frame.height() - 2 * clear},
        {"right", QPoint(frame.right() + 3, frame.top() + clear), QPoint(0, 1), frame.height() - 2 * clear},
    };
    const int first = qAlpha(picture.pixel(edges[0].from));
    EXPECT_GT(first, 0);
    for (const Edge& edge : edges) {
        int differing = 0;
        for (int i = 0; i < edge.length; ++i)
            differing += qAlpha(picture.pixel(edge.from + i * edge.step)) != first;
        EXPECT_EQ(differing, 0) << edge.name;
    }
}

TEST_F(CardTest, ExpansionAnimatesOnTheCardCurveAndEndsExpanded)
{
    ExpandableGoalCard* card = cards[0];
    card->setExpanded(true);
    QPropertyAnimation* animation = card->animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 160);
    EXPECT_EQ(animation->propertyName(), QByteArray("expansionProgress"));
    const QEasingCurve curve = animation->easingCurve();
    EXPECT_EQ(curve.type(), QEasingCurve::BezierSpline);
    // A single Bezier segment is listed as two control points and the end point, hence three
    // entries. With these control points the curve has reached about 0.75 at a fifth of the time.
    const QList<QPointF> points = curve.toCubicSpline();
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0], QPointF(0.16, 1));
    EXPECT_EQ(points[1], QPointF(0.3, 1));
    // The curve rises fast: past half of the way after a fifth of the time.
    EXPECT_GT(curve.valueForProgress(0.2), 0.5);

    // A quarter of the 160 ms, so the progress must lie strictly between the two ends.
    animation->setCurrentTime(40);
    const qreal early = card->expansionProgress();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1);
    settle();
    EXPECT_GT(card->height(), 292);
    EXPECT_LT(card->height(), 700);

    // The animation is still running here, so the spy is in place before finished is emitted; 5000
    // ms is only an upper limit for the wait.
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    ASSERT_TRUE(finished.wait(5000));
    settle();
    EXPECT_EQ(card->expansionProgress(), 1);
    EXPECT_EQ(card->height(), 700);

    // Collapsing animates back from where it is.
    card->setExpanded(false);
    ASSERT_NE(card->animation(), nullptr);
    card->animation()->setCurrentTime(160);
    settle();
    EXPECT_EQ(card->height(), 292);
}

TEST_F(CardTest, AnExpandedCardStaysAboveCardsAddedAfterIt)
{
    ExpandableGoalCard* card = cards[0];
    card->setReduceMotion(true);
    card->setExpanded(true);
    settle();
    auto* later = new ExpandableGoalCard;
    later->setContent(new Column(100));
    layout->addWidget(later);
    settle();
    const QObjectList& siblings = stage.children();
    // A newly added child goes to the top of the stack, so the expanded card has to be raised
    // again after the insertion.
    EXPECT_GT(siblings.indexOf(card), siblings.indexOf(later));
    // The new card sits in the third row, under the expanded card's lower part.
    ASSERT_TRUE(later->geometry().contains(QPoint(160, 650)));
    // The third row starts at 2 * (292 + 22) = 628, so y = 650 lies inside both the new card and
    // the expanded one, which reaches down to 700. The hit must go to the expanded card's content.
    EXPECT_EQ(stage.childAt(QPoint(160, 650)), columns[0]->bottomButton);
}

TEST_F(CardTest, AClickOnTheFadeBandReachesTheContentUnderIt)
{
    // The first column is 700 high, so its button lies under the band.
    QSignalSpy clicked(columns[0]->bottomButton, &QPushButton::clicked);
    // The band starts at 292 - 48 = 244, so y = 282 is inside it. childAt passes over widgets that
    // are transparent for mouse events, which is how the button can be found through the band.
    const QPoint inBand(cards[0]->width() / 2, 292 - 10);
    ASSERT_EQ(cards[0]->childAt(inBand), columns[0]->bottomButton);
    QTest::mouseClick(columns[0]->bottomButton, Qt::LeftButton, {},
                      columns[0]->bottomButton->mapFrom(cards[0], inBand));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(CardTest, AGrowingColumnResizesItsExpandedCard)
{
    ExpandableGoalCard* card = cards[2];
    card->setReduceMotion(true);
    card->setExpanded(true);
    columns[2]->setNaturalHeight(520);
    // Two rounds, because handling the column's layout request can post a further one for the
    // card's own parent.
    settle();
    settle();
    EXPECT_EQ(card->height(), 520);
    EXPECT_EQ(columns[2]->height(), 520);
}

// A column stand-in that paints itself black over its whole natural height.
class BlackColumn : public Column {
public:
    using Column::Column;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

TEST(ExpandableGoalCard, TheFadeBandFadesTallContentAndLeavesNoGhostUnderShortContent)
{
    QWidget stage;
    stage.setAutoFillBackground(true);
    QPalette palette = stage.palette();
    // Blue is used because it shows up in a pixel as a difference between the channels, while
    // black fading to white keeps red and blue equal.
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    stage.setPalette(palette);
    stage.resize(700, 300);
    auto* tall = new ExpandableGoalCard(&stage);
    auto* shortCard = new ExpandableGoalCard(&stage);
    for (auto [card, height] : {std::pair{tall, 700}, std::pair{shortCard, 150}}) {
        auto* column = new BlackColumn(height);
        // The button covers the column and would hide the black that the test samples.
        column->bottomButton->hide();
        card->setContent(column);
    }
    tall->setGeometry(0, 0, 320, 292);
    shortCard->setGeometry(340, 0, 320, 292);
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.show();
    QCoreApplication::processEvents();
    const QImage picture = stage.grab().toImage();
    // Above the band the tall column is as it paints; at the bottom it is faded towards white.
    EXPECT_EQ(picture.pixelColor(160, 200), QColor(Qt::black));
    const QColor faded = picture.pixelColor(160, 290);
    EXPECT_GT(faded.red(), 100);
    EXPECT_EQ(faded.red(), faded.blue());
    // Under the short column there is only the board.
    EXPECT_EQ(picture.pixelColor(340 + 160, 285), QColor(0, 0, 255));
}

// The card has no parent and is not shown, so progress and heightForWidth must be right without
// any layout pass.
TEST(ExpandableGoalCard, TurningReducedMotionOnMidAnimationJumpsToTheEnd)
{
    ExpandableGoalCard card;
    card.setContent(new Column(600));
    card.setExpanded(true);
    ASSERT_TRUE(card.isAnimating());
    card.setReduceMotion(true);
    EXPECT_FALSE(card.isAnimating());
    EXPECT_EQ(card.expansionProgress(), 1);
    EXPECT_EQ(card.heightForWidth(320), 600);
}

} // namespace
