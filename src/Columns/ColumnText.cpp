#include "Columns/ColumnText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tamso {

QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QStringList lines;
    if (maxLines < 1 || text.isEmpty())
        return lines;
    width = std::max<qreal>(width, 1);
    const QFontMetricsF metrics(font);
    // Text beyond what `maxLines` lines could ever show is not laid out, so a pasted page stays cheap.
    const qsizetype limit = 400 * qsizetype(maxLines);
    const bool cut = text.size() > limit;
    const QStringList paragraphs = (cut ? text.left(limit) : text).split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size() && lines.size() < maxLines; ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool paragraphDone = false;
        while (!paragraphDone) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            const bool lastAllowed = lines.size() + 1 == maxLines;
            const QString segment = paragraph.mid(line.textStart(), line.textLength());
            const bool moreInParagraph = line.textStart() + line.textLength() < paragraph.size();
            const bool moreAfter = moreInParagraph || p + 1 < paragraphs.size() || cut;
            if (lastAllowed && moreAfter) {
                // The rest of the text goes into the last line and is cut there.
                QString rest = paragraph.mid(line.textStart());
                if (p + 1 < paragraphs.size())
                    rest += QStringLiteral(" …");
                lines << metrics.elidedText(rest, Qt::ElideRight, width);
                paragraphDone = true;
                break;
            }
            lines << segment.trimmed();
            if (lastAllowed)
                paragraphDone = true;
        }
        layout.endLayout();
    }
    return lines;
}

namespace {

// Characters whose advances simply add up: no shaping joins, reorders or combines them.
bool isSimpleCharacter(char16_t c)
{
    if (c < 0x20)
        return false;
    if (c < 0x0300)
        return true;
    if (c < 0x0370)
        return false; // combining marks
    if (c < 0x0590)
        return true; // Greek, Cyrillic, Armenian
    return (c >= 0x2E80 && c < 0xD800) || (c >= 0xF900 && c < 0xFE00) || (c >= 0xFF00 && c < 0xFFF0);
}

// Whether a paragraph fits on one line. Text of simple scripts is judged from the sum of its characters'
// advances, each measured once per font, and shaped only when that sum is too close to the width to tell.
bool fitsOnOneLine(const QString& paragraph, const QFont& font, const QFontMetricsF& metrics, qreal width)
{
    static QHash<QString, QHash<char16_t, qreal>> advancesByFont; // main thread only, like every view
    QHash<char16_t, qreal>& advances = advancesByFont[font.key()];
    qreal sum = 0;
    for (const QChar c : paragraph) {
        if (!isSimpleCharacter(c.unicode()))
            return metrics.horizontalAdvance(paragraph) <= width;
        auto it = advances.find(c.unicode());
        if (it == advances.end())
            it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        sum += *it;
        // Kerning only narrows text, and by far less than a fifth ("AVATAR WAVE" loses some 4%).
        if (sum > width * 1.2)
            return false;
    }
    if (sum <= width * 0.97)
        return true;
    return metrics.horizontalAdvance(paragraph) <= width;
}

} // namespace

int wrappedLineCount(const QString& text, const QFont& font, qreal width, int maxLines)
{
    if (maxLines < 1 || text.isEmpty())
        return 0;
    width = std::max<qreal>(width, 1);
    // Measuring is much cheaper than laying out: a paragraph that fits takes one line, one that does not
    // takes at least two, which settles the count whenever at most two lines are left.
    const QFontMetricsF metrics(font);
    const qsizetype limit = 400 * qsizetype(maxLines);
    const QStringList paragraphs = text.left(limit).split(u'\n');
    int count = 0;
    for (const QString& paragraph : paragraphs) {
        const int left = maxLines - count;
        if (left == 0)
            break;
        if (fitsOnOneLine(paragraph, font, metrics, width))
            count += 1;
        else if (left <= 2)
            count += left;
        else
            return int(wrappedLines(text, font, width, maxLines).size());
    }
    return count;
}

int wrappedHeight(const QString& text, const QFont& font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    return int(std::ceil(std::max(wrappedLineCount(text, font, width, maxLines), 1) * metrics.lineSpacing()));
}

void drawLines(QPainter& painter, const QPointF& topLeft, const QStringList& lines, const QFont& font,
               const QColor& color, bool struckThrough)
{
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    qreal y = topLeft.y();
    for (const QString& line : lines) {
        const qreal baseline = y + metrics.ascent();
        painter.drawText(QPointF(topLeft.x(), baseline), line);
        if (struckThrough) {
            const qreal middle = std::round(y + metrics.ascent() - metrics.xHeight() / 2) + 0.5;
            painter.setPen(QPen(color, 1));
            painter.drawLine(QPointF(topLeft.x(), middle),
                             QPointF(topLeft.x() + metrics.horizontalAdvance(line), middle));
            painter.setPen(color);
        }
        y += metrics.lineSpacing();
    }
    painter.restore();
}

namespace {
QFont headerTitleFont()
{
    return boardFont(16, QFont::DemiBold);
}
QFont headerSubtitleFont()
{
    return boardFont(11);
}
constexpr int headerLineGap = 2;
} // namespace

int headerTextHeight(const QString& title, const QString& subtitle, qreal width, int subtitleLines)
{
    return wrappedHeight(title, headerTitleFont(), width, 2) + headerLineGap
        + wrappedHeight(subtitle, headerSubtitleFont(), width, subtitleLines);
}

void drawHeaderText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& title,
                    const QString& subtitle, int subtitleLines)
{
    // The colours of the light board: primary and secondary.
    drawLines(painter, topLeft, wrappedLines(title, headerTitleFont(), width, 2), headerTitleFont(),
              QColor(0, 0, 0, 217));
    const qreal subtitleTop = topLeft.y() + wrappedHeight(title, headerTitleFont(), width, 2) + headerLineGap;
    drawLines(painter, QPointF(topLeft.x(), subtitleTop),
              wrappedLines(subtitle, headerSubtitleFont(), width, subtitleLines), headerSubtitleFont(),
              QColor(0, 0, 0, 128));
}

QFont boardFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(int(std::round(pixelSize)));
    font.setWeight(weight);
    return font;
}

} // namespace tamso
