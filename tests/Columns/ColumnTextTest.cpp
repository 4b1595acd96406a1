/*
 * Checks how text is cut into lines for a font, a width and a line limit, and that the shorter
 * ways to count those lines and measure their height agree with the layout. The lines from
 * wrappedLines() are checked first, for their number, their width and a closing ellipsis, and the
 * count and the height are then compared with them. The word-breaking tests share one kind of case
 * and one checker, and take their widths from words measured in the title's own font, so a case
 * holds whatever font size the screen gives.
 */
#include "Columns/ColumnText.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace tamso;

namespace {

TEST(ColumnText, WrapsToAtMostTheGivenLinesAndCutsTheLast)
{
    const QFont font = boardFont(12);
    const QChar ellipsis(0x2026);
    struct Case {
        const char* name;
        QString text;
        int maxLines;
        int lines;
        bool endsCut;
    };
    const Case cases[] = {
        {"short", "Buy milk", 2, 1, false},
        {"empty", "", 2, 0, false},
        {"inner_line_break_stays", "first\nsecond", 2, 2, false},
        {"more_breaks_than_lines", "one\ntwo\nthree", 2, 2, true},
        {"long_text_cut_at_two_lines", QString("word ").repeated(80), 2, 2, true},
        {"one_line_only", QString("word ").repeated(80), 1, 1, true},
        {"pasted_page", QString(200000, QChar(u'x')), 2, 2, true},
        {"chinese_without_spaces", QString::fromUtf8("和设计组确认首页插图与配色").repeated(10), 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = wrappedLines(c.text, font, 200, c.maxLines);
        ASSERT_EQ(lines.size(), c.lines);
        // Advances are fractions of a pixel, so a line may pass the limit of 200 by half a pixel
        // and still count as fitting.
        for (const QString& line : lines)
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 200.5) << line.toStdString();
        // An empty text gives no lines at all, and last() must not be called on an empty list.
        if (!lines.isEmpty())
            EXPECT_EQ(lines.last().endsWith(ellipsis), c.endsCut) << lines.last().toStdString();
        EXPECT_EQ(wrappedLineCount(c.text, font, 200, c.maxLines), lines.size());
        // An empty text has no lines but still takes the height of one, hence the 1 in the max.
        // The rounding up comes after the multiplication: two lines at a spacing of 14.4 make 29,
        // while rounding each line first would make 30.
        EXPECT_EQ(wrappedHeight(c.text, font, 200, c.maxLines),
                  int(std::ceil(std::max<qsizetype>(lines.size(), 1) * QFontMetricsF(font).lineSpacing())));
    }
}

// The header title's font, and the width of a text in it.
struct TitleFont {
    QFont font = boardFont(16, QFont::DemiBold);
    // Made from font, so font has to stay declared above it: members are initialised in the order
    // of their declaration.
    QFontMetricsF metrics{font};
    qreal width(const char* text) const { return metrics.horizontalAdvance(QString::fromUtf8(text)); }
};

struct WrapCase {
    const char* name;
    const char* text;
    qreal width;
    QStringList lines; // a line given with a trailing "…" stands for any line cut after that start
};

// Compares lines with a case one by one. The sizes are asserted first because the loop indexes
// both lists; the assertion leaves just this helper, so the caller's loop goes on with its next
// case. For an expected "beta…" the line must end in the ellipsis and start with "beta", and how
// many more letters fit before the cut is left open.
void expectLines(const QStringList& lines, const WrapCase& c, const QFontMetricsF& metrics)
{
    const QString ellipsis(QChar(0x2026));
    ASSERT_EQ(lines.size(), c.lines.size()) << lines.join(u'|').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_LE(metrics.horizontalAdvance(lines[i]), c.width + 0.5) << lines[i].toStdString();
        if (c.lines[i].endsWith(ellipsis)) {
            EXPECT_TRUE(lines[i].endsWith(ellipsis)) << lines[i].toStdString();
            EXPECT_TRUE(lines[i].startsWith(c.lines[i].chopped(1))) << lines[i].toStdString();
        } else {
            EXPECT_EQ(lines[i].toStdString(), c.lines[i].toStdString());
        }
    }
}

// Qt's word-boundary-or-anywhere wrapping keeps to this rule; the test holds it there.
TEST(ColumnText, LinesBreakBetweenWordsAndInsideOnlyAWordWiderThanTheLine)
{
    const TitleFont f;
    const WrapCase cases[] = {
        {"two_words_two_lines", "Quarterly report", f.width("Quarterly") + 4, {"Quarterly", "report"}},
        {"cjk_after_a_word",
         "Café & 東京 trip",
         f.width("Café & 東京") + 2,
         {QString::fromUtf8("Café & 東京"), "trip"}},
        {"cjk_between_its_characters",
         "Café & 東京 trip",
         f.width("Café & 東") + 2,
         {QString::fromUtf8("Café & 東"), QString::fromUtf8("京 trip")}},
        {"third_word_left_over_is_cut", "alpha beta gamma", f.width("alpha beta") - 2, {"alpha", "beta…"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectLines(wrappedLines(QString::fromUtf8(c.text), f.font, c.width, 2), c, f.metrics);
    }
    // A word wider than the line is broken where it overflows, and only that word.
    const qreal narrow = f.width("Supercalifragilistic") / 2;
    // Half the word's width forces a break inside it. What is left of the word and "day" are
    // together too wide for the second line, so that one ends cut.
    const QStringList broken = wrappedLines("Supercalifragilistic day", f.font, narrow, 2);
    ASSERT_EQ(broken.size(), 2);
    EXPECT_TRUE(QStringLiteral("Supercalifragilistic").startsWith(broken[0])) << broken[0].toStdString();
    EXPECT_GE(broken[0].size(), 5);
    EXPECT_LE(f.metrics.horizontalAdvance(broken[0]), narrow + 0.5);
    EXPECT_TRUE(broken[1].endsWith(QChar(0x2026)));
}

TEST(ColumnText, AHeaderTitleNeverBreaksInsideAWordItCutsAWordWiderThanTheLine)
{
    const TitleFont f;
    const WrapCase cases[] = {
        // Four columns of a 1600-pixel screen leave a title some 60 to 70 pixels.
        {"word_wider_than_the_line_is_cut", "Quarterly report", f.width("Quarterly") - 10, {"Quar…", "report"}},
        {"words_that_fit_wrap_whole", "Quarterly report", f.width("Quarterly") + 4, {"Quarterly", "report"}},
        {"cut_word_then_the_rest_cut", "Prepare Friday's proposal", f.width("Prepare") - 6, {"Prep…", "Frida…"}},
        {"cjk_between_characters",
         "Café & 東京 trip",
         f.width("Café & 東") + 2,
         {QString::fromUtf8("Café & 東"), QString::fromUtf8("京 trip")}},
        {"one_long_word_one_line", "Supercalifragilistic", f.width("Supercalifragilistic") / 2, {"Super…"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = headerTitleLines(QString::fromUtf8(c.text), c.width);
        expectLines(lines, c, f.metrics);
        // The header's height counts the lines it draws.
        EXPECT_EQ(wrappedLineCount(QString::fromUtf8(c.text), f.font, c.width, 2, LongWords::elide), lines.size());
    }
}

TEST(ColumnText, LineCountAgreesWithTheLayoutAtEveryWidth)
{
    // Near a line's own width the quick measure must give the layout's answer.
    const QFont font = boardFont(12, QFont::Medium);
    for (const QString& text : {QStringLiteral("Write the release notes"), QStringLiteral("AVATAR WAVE fifty"),
                                QString::fromUtf8("和设计组确认首页插图"), QString::fromUtf8("Ελληνικά κείμενα")}) {
        const qreal exact = QFontMetricsF(font).horizontalAdvance(text);
        // Half-pixel steps from 90 to 110 percent of the text's width pass the point where two
        // lines become one, which is where a quick measure and the layout could disagree by a
        // rounding.
        for (qreal width = exact * 0.9; width <= exact * 1.1; width += 0.5) {
            EXPECT_EQ(wrappedLineCount(text, font, width, 2), wrappedLines(text, font, width, 2).size())
                << text.toStdString() << " at " << width;
            EXPECT_EQ(wrappedLineCount(text, font, width, 2, LongWords::elide),
                      wrappedLines(text, font, width, 2, LongWords::elide).size())
                << text.toStdString() << " at " << width;
        }
    }
}

} // namespace
