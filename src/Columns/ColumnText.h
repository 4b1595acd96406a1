#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;

namespace tamso {

// Text of the columns: wrapped to a width, at most `maxLines` lines, the last one cut with an ellipsis.
// Line breaks inside the text stay line breaks.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines);
// The number of lines wrappedLines() gives, measured without laying the text out where that suffices.
int wrappedLineCount(const QString& text, const QFont& font, qreal width, int maxLines);
int wrappedHeight(const QString& text, const QFont& font, qreal width, int maxLines);
// Draws the lines from `topLeft` down; a struck-through text gets a solid line in its own colour.
void drawLines(QPainter& painter, const QPointF& topLeft, const QStringList& lines, const QFont& font,
               const QColor& color, bool struckThrough = false);

// A column header's title (16-point semibold, at most 2 lines) over its subtitle (11-point, secondary).
int headerTextHeight(const QString& title, const QString& subtitle, qreal width, int subtitleLines);
void drawHeaderText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& title,
                    const QString& subtitle, int subtitleLines);

// A font of the board at a pixel size (the board's points are pixels) and weight.
QFont boardFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace tamso
