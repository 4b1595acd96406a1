#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;

namespace tamso {

// What a line does with a word wider than the whole line: breaks it where it overflows (a todo's long
// link shows more of itself), or cuts it with an ellipsis, so it never reads as two words (goal titles).
enum class LongWords { breakInside, elide };

// Text of the columns: wrapped to a width, at most `maxLines` lines, the last one cut with an ellipsis.
// Lines break where the line-breaking rules allow (between words; in CJK text between most characters).
// Line breaks inside the text stay line breaks.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines,
                         LongWords longWords = LongWords::breakInside);
// The number of lines wrappedLines() gives, measured without laying the text out where that suffices.
int wrappedLineCount(const QString& text, const QFont& font, qreal width, int maxLines,
                     LongWords longWords = LongWords::breakInside);
int wrappedHeight(const QString& text, const QFont& font, qreal width, int maxLines,
                  LongWords longWords = LongWords::breakInside);
// Draws the lines from `topLeft` down; a struck-through text gets a solid line in its own colour.
void drawLines(QPainter& painter, const QPointF& topLeft, const QStringList& lines, const QFont& font,
               const QColor& color, bool struckThrough = false);

// A column header's title (16-point semibold, at most 2 lines, a word wider than the line cut) over its
// subtitle (11-point, secondary).
int headerTextHeight(const QString& title, const QString& subtitle, qreal width, int subtitleLines);
QStringList headerTitleLines(const QString& title, qreal width);
void drawHeaderText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& title,
                    const QString& subtitle, int subtitleLines);

// A font of the board at a pixel size (the board's points are pixels) and weight.
QFont boardFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace tamso
