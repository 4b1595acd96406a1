/*
 * Checks how text is broken into lines for a column of fixed width, with a limit on the number of
 * lines and an ellipsis where text was cut. The list from wrappedLines is the reference:
 * wrappedLineCount and wrappedHeight get the same arguments and must agree with it. The second
 * test compares count and list again at widths stepped closely around the text's own width.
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
        // Advances are fractional, so half a unit above the width of 200 is tolerated.
        for (const QString& line : lines)
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 200.5) << line.toStdString();
        // Empty text gives an empty list, on which last() must not be called.
        if (!lines.isEmpty())
            EXPECT_EQ(lines.last().endsWith(ellipsis), c.endsCut) << lines.last().toStdString();
        EXPECT_EQ(wrappedLineCount(c.text, font, 200, c.maxLines), lines.size());
        // Empty text still takes the height of one line, since the count is raised to 1 before the
        // multiplication.
        EXPECT_EQ(wrappedHeight(c.text, font, 200, c.maxLines),
                  int(std::ceil(std::max<qsizetype>(lines.size(), 1) * QFontMetricsF(font).lineSpacing())));
    }
}

TEST(ColumnText, LineCountAgreesWithTheLayoutAtEveryWidth)
{
    // Near a line's own width the quick measure must give the layout's answer.
    const QFont font = boardFont(12, QFont::Medium);
    for (const QString& text : {QStringLiteral("Write the release notes"), QStringLiteral("AVATAR WAVE fifty"),
                                QString::fromUtf8("和设计组确认首页插图"), QString::fromUtf8("Ελληνικά κείμενα")}) {
        const qreal exact = QFontMetricsF(font).horizontalAdvance(text);
        // The small steps cross the width at which the text stops needing a second line.
        for (qreal width = exact * 0.9; width <= exact * 1.1; width += 0.5) {
            EXPECT_EQ(wrappedLineCount(text, font, width, 2), wrappedLines(text, font, width, 2).size())
                << text.toStdString() << " at " << width;
        }
    }
}

} // namespace
