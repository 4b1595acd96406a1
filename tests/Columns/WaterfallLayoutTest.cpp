#include "Columns/WaterfallLayout.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tamso;

namespace {

// The first four fields are the input and the last four the expected result. With a fixed item
// height only the number of entries in heights matters, since their values are never asked for.
struct SizeCase {
    // Also used as the test's name suffix, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    WaterfallSpec spec;
    std::optional<qreal> proposedWidth;
    std::vector<qreal> heights;
    qreal width;
    int columnCount;
    qreal columnWidth;
    qreal height;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

WaterfallMeasure table(const std::vector<qreal>& heights)
{
    // The list is captured by copy, so the callback stays valid after a temporary argument such as
    // table({1, 1, 1}) is gone. at() throws on an index outside the list, which turns a wrong item
    // index into a test failure.
    return [heights](int index, qreal) { return heights.at(index); };
}

// Fixed-height mode must never measure: a measure that fails the test shows it.
WaterfallMeasure mustNotMeasure()
{
    return [](int, qreal) -> qreal {
        ADD_FAILURE() << "fixed-height mode measured an item";
        // ADD_FAILURE() records the failure and carries on, so the lambda still has to return a
        // height.
        return 0;
    };
}

// Two columns with 8 between them and no fixed height, so heights come from the callback. At width
// 300 a column is (300 - 8) / 2 = 146 wide and the second one starts at 154.
const WaterfallSpec measuredTwo{1, 8, std::nullopt, 2};
const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
const qreal inf = std::numeric_limits<qreal>::infinity();

class WaterfallSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WaterfallSizeTest, ReportsCountWidthAndHeight)
{
    const SizeCase& c = GetParam();
    const bool fixed = c.spec.fixedItemHeight.has_value();
    // Only the number of heights reaches the function directly. A fixed-height spec gets the
    // failing callback, so such a case passes only if the height follows from the row count alone.
    const WaterfallSize size =
        waterfallSize(c.spec, c.proposedWidth, int(c.heights.size()), fixed ? mustNotMeasure() : table(c.heights));
    EXPECT_DOUBLE_EQ(size.width, c.width);
    EXPECT_EQ(size.columnCount, c.columnCount);
    EXPECT_DOUBLE_EQ(size.columnWidth, c.columnWidth);
    EXPECT_DOUBLE_EQ(size.height, c.height);
}

// A board with n columns needs n * 320 + (n - 1) * 22, which gives the switch points. A missing,
// infinite or NaN width falls back to one 320 column. Fixed heights count whole rows: seven cells
// in three columns make three rows, 3 * 292 + 2 * 22 = 920. In the masonry case the right column
// ends at 58 + 10 = 68, so the left one's 100 + 8 decides. Width and height are both raised to at
// least 1.
INSTANTIATE_TEST_SUITE_P(
    Waterfall, WaterfallSizeTest,
    ::testing::Values(
        // Board: one column below 662, two from 662, three from 1004, four from 1346.
        SizeCase{"board_661", WaterfallSpec::board(), 661, {1}, 661, 1, 661, 292},
        SizeCase{"board_662", WaterfallSpec::board(), 662, {1}, 662, 2, 320, 292},
        SizeCase{"board_1003", WaterfallSpec::board(), 1003, {1}, 1003, 2, 490.5, 292},
        SizeCase{"board_1004", WaterfallSpec::board(), 1004, {1}, 1004, 3, 320, 292},
        SizeCase{"board_1346", WaterfallSpec::board(), 1346, {1}, 1346, 4, 320, 292},
        SizeCase{"board_no_width", WaterfallSpec::board(), std::nullopt, {1}, 320, 1, 320, 292},
        SizeCase{"board_infinite_width", WaterfallSpec::board(), inf, {1}, 320, 1, 320, 292},
        SizeCase{"board_nan_width", WaterfallSpec::board(), nan, {1}, 320, 1, 320, 292},
        SizeCase{"board_tiny_width_raised_to_one", WaterfallSpec::board(), 0.25, {}, 1, 1, 1, 1},
        SizeCase{"board_seven_cells_three_columns",
                 WaterfallSpec::board(),
                 1004,
                 {1, 1, 1, 1, 1, 1, 1},
                 1004,
                 3,
                 320,
                 3 * 292 + 2 * 22},
        SizeCase{"fixed_no_items_is_one_high", WaterfallSpec::board(), 1004, {}, 1004, 3, 320, 1},
        SizeCase{
            "window_grid_five_cards", WaterfallSpec::windowGrid(), 300, {1, 1, 1, 1, 1}, 300, 2, 146, 3 * 126 + 2 * 8},
        SizeCase{"window_grid_one_card", WaterfallSpec::windowGrid(), 300, {1}, 300, 2, 146, 126},
        SizeCase{"window_grid_eight_cards", WaterfallSpec::windowGrid(), 300, std::vector<qreal>(8, 1), 300, 2, 146,
                 528},
        SizeCase{"window_grid_nine_cards", WaterfallSpec::windowGrid(), 300, std::vector<qreal>(9, 1), 300, 2, 146,
                 662},
        // Measured: 100 left (tie), 50 right, 10 right (58 < 108); the left keeps its spacing.
        SizeCase{"measured_masonry", measuredTwo, 300, {100, 50, 10}, 300, 2, 146, 108},
        SizeCase{"measured_single_item_has_no_trailing_spacing", measuredTwo, 300, {40}, 300, 2, 146, 40},
        SizeCase{"measured_no_items_is_one_high", measuredTwo, 300, {}, 300, 2, 146, 1},
        SizeCase{"measured_zero_heights_are_one_high", measuredTwo, 300, {0}, 300, 2, 146, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Waterfall, FixedHeightPlacesItemIInColumnIModNEvenWhenEarlierItemsAreTaller)
{
    // Items far taller than the pitch: rows keep the pitch and the frames keep their own height.
    const std::vector<qreal> heights{700, 50, 400, 126, 10};
    // Unlike the size function, placement does use the measured heights in fixed-height mode, but
    // only for the frames' own heights. The origin (10, 20) shows that frames are offset by the
    // given rectangle.
    const WaterfallPlacement placement =
        waterfallPlace(WaterfallSpec::windowGrid(), QRectF(10, 20, 300, 1), int(heights.size()), table(heights));
    // Stops the test here on a wrong count, because the loop below indexes frames by the number of
    // heights.
    ASSERT_EQ(placement.frames.size(), heights.size());
    const qreal pitch = 126 + 8;
    for (size_t i = 0; i < heights.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(placement.frames[i].x(), 10 + (i % 2) * 154.0);
        // Integer division gives the row. Item 4 is in row 2, so its top is 20 + 2 * 134 = 288,
        // although item 0 above it reaches down to 720.
        EXPECT_DOUBLE_EQ(placement.frames[i].y(), 20 + (i / 2) * pitch);
        EXPECT_DOUBLE_EQ(placement.frames[i].width(), 146);
        EXPECT_DOUBLE_EQ(placement.frames[i].height(), heights[i]);
    }
}

TEST(Waterfall, MeasuredPlacementGoesToTheShortestColumnAndTheLeftmostOnTies)
{
    struct Case {
        const char* name;
        std::vector<qreal> heights;
        std::vector<int> columns;
    };
    // In the last case the columns stand at 18 and 13 after two items, so the third goes right and
    // raises that column to 22. The fourth then goes left, since 18 < 22.
    const Case cases[]{
        {"masonry", {100, 50, 10}, {0, 1, 1}},
        {"equal_heights_fill_left_first", {30, 30, 30, 30}, {0, 1, 0, 1}},
        {"strictly_lower_column_wins", {10, 5, 1, 100}, {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WaterfallPlacement placement =
            waterfallPlace(measuredTwo, QRectF(0, 0, 300, 1), int(c.heights.size()), table(c.heights));
        // Parentheses matter: they make two zeros, while braces would make the list 2, 0. Each
        // entry is the top of the next item in that column, spacing included.
        std::vector<qreal> tops(2, 0);
        for (size_t i = 0; i < c.heights.size(); ++i) {
            const int k = c.columns[i];
            EXPECT_DOUBLE_EQ(placement.frames[i].x(), k * 154.0) << i;
            EXPECT_DOUBLE_EQ(placement.frames[i].y(), tops[k]) << i;
            EXPECT_DOUBLE_EQ(placement.frames[i].height(), c.heights[i]) << i;
            tops[k] += c.heights[i] + 8;
        }
    }
}

TEST(Waterfall, WidthsOutsideTheInvariantsNeverGiveNegativeOrEndlessColumns)
{
    // The window grid at 8 points or less has no room for its columns; the board at huge widths.
    for (qreal width : {8.0, 1.0, 0.0, -5.0, nan, inf}) {
        SCOPED_TRACE(width);
        const WaterfallPlacement placement =
            waterfallPlace(WaterfallSpec::windowGrid(), QRectF(0, 0, width, 1), 3, table({1, 1, 1}));
        // Width 8 leaves exactly 0 per column, and smaller widths would go negative without a
        // lower bound. A NaN column width fails here too, because comparisons with NaN are false.
        EXPECT_GE(placement.columnWidth, 0);
        EXPECT_EQ(placement.columnCount, 2);
        ASSERT_EQ(placement.frames.size(), 3u);
    }
    // A count this large does not fit an int, and converting such a double directly is undefined
    // behaviour, so the result has to be capped first.
    EXPECT_EQ(waterfallColumnCount(WaterfallSpec::board(), 1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(waterfallColumnCount(WaterfallSpec::board(), nan), 1);
}

// A widget of a fixed natural height, as a column card or window card would be.
class Block : public QWidget {
public:
    explicit Block(int naturalHeight, int maximumWidth = QWIDGETSIZE_MAX) : m_height(naturalHeight)
    {
        setMaximumWidth(maximumWidth);
    }
    // The hint's width of 50 is smaller than the columns used below, so a block that fills its
    // column shows that the layout stretches items up to their maximum width.
    QSize sizeHint() const override { return QSize(50, m_height); }

private:
    int m_height;
};

TEST(WaterfallLayoutWidget, FixedHeightGridNeverClipsATallerItemAndKeepsItsPitch)
{
    QWidget board;
    auto* layout = new WaterfallLayout(WaterfallSpec::board(), &board);
    auto* tall = new Block(700);
    auto* narrow = new Block(100, 200);
    layout->addWidget(new Block(292));
    layout->addWidget(tall);
    layout->addWidget(new Block(150));
    layout->addWidget(narrow);
    layout->setGeometry(QRect(0, 0, 1004, 2000));

    EXPECT_EQ(tall->geometry(), QRect(342, 0, 320, 700));
    // The fourth item starts the second row at the pitch, under the tall one's neighbour, whatever the tall one does.
    EXPECT_EQ(narrow->geometry().topLeft(), QPoint(0, 292 + 22));
    // A narrower item sits at the leading edge of its column.
    EXPECT_EQ(narrow->geometry().width(), 200);
    EXPECT_TRUE(layout->hasHeightForWidth());
    // The rows keep their pitch, but the layout's height takes in what reaches below them, so a
    // scroll area around it can show all of the tall item.
    EXPECT_EQ(layout->heightForWidth(1004), 700);
    EXPECT_EQ(layout->heightForWidth(661), 4 * 292 + 3 * 22);
}

TEST(WaterfallLayoutWidget, HalfPointColumnsKeepTheirGapsAfterRounding)
{
    QWidget board;
    auto* layout = new WaterfallLayout(WaterfallSpec::board(), &board);
    QList<QWidget*> blocks;
    for (int i = 0; i < 2; ++i) {
        blocks << new Block(292);
        layout->addWidget(blocks.back());
    }
    layout->setGeometry(QRect(0, 0, 1003, 600));
    // 490.5-point columns: the pixel edges round, the gap stays 22 and the grid fills the width.
    EXPECT_EQ(blocks[1]->geometry().left() - blocks[0]->geometry().right() - 1, 22);
    EXPECT_EQ(blocks[1]->geometry().right(), 1002);
}

TEST(WaterfallLayoutWidget, HiddenWidgetsTakeNoCell)
{
    QWidget grid;
    auto* layout = new WaterfallLayout(WaterfallSpec::windowGrid(), &grid);
    QList<QWidget*> blocks;
    for (int i = 0; i < 3; ++i) {
        blocks << new Block(126);
        layout->addWidget(blocks.back());
    }
    // Lets show() run its normal course without a window appearing on the screen, so the hide()
    // below acts on a block that has really been shown.
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    blocks[0]->hide();
    layout->setGeometry(QRect(0, 0, 300, 400));
    EXPECT_EQ(blocks[1]->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(blocks[2]->geometry().topLeft(), QPoint(154, 0));
    // The two remaining blocks share one row. Counting the hidden one would give two rows, 2 * 126
    // + 8 = 260.
    EXPECT_EQ(layout->heightForWidth(300), 126);
}

TEST(WaterfallLayoutWidget, MoveWidgetReordersPlacement)
{
    QWidget grid;
    auto* layout = new WaterfallLayout(WaterfallSpec::windowGrid(), &grid);
    auto* first = new Block(126);
    auto* second = new Block(126);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->moveWidget(second, 0);
    // The stray widget is given a parent so that the grid deletes it. Were it inserted at 0, it
    // would take the first cell and both checks below would fail.
    layout->moveWidget(new QWidget(&grid), 0); // not in the layout: nothing happens
    layout->setGeometry(QRect(0, 0, 300, 126));
    EXPECT_EQ(second->geometry().left(), 0);
    EXPECT_EQ(first->geometry().left(), 154);
}

} // namespace
