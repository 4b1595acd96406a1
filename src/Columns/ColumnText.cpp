#include "Columns/ColumnText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tamso {

namespace {

// Paints and layouts ask for the same texts again and again; laying text out is what costs, so
// the answers are kept per text, font, width and line limit. The board shows a few thousand
// texts at most; past that the kept answers are dropped and measured again as they are asked for.
struct TextKey {
    QString text;
    QFont font;
    qreal width;
    int maxLines;
    LongWords longWords;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

size_t qHash(const TextKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.maxLines, int(key.longWords));
}

template <typename Value>
class TextCache {
public:
    template <typename Make>
    const Value& get(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords, Make make)
    {
        TextKey key{text, font, width, maxLines, longWords};
        const auto found = m_values.constFind(key);
        if (found != m_values.cend())
            return *found;
        if (m_values.size() >= capacity)
            m_values.clear();
        return *m_values.insert(std::move(key), make());
    }

private:
    static constexpr qsizetype capacity = 8192;
    QHash<TextKey, Value> m_values;
};

QStringList layOutLines(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords);

// The first line of `text` at `width` with word wrapping: its length in characters, and whether it
// is one word wider than the line.
std::pair<qsizetype, bool> firstWordWrappedLine(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    const std::pair result{std::max<qsizetype>(line.textLength(), 1), line.naturalTextWidth() > width};
    layout.endLayout();
    return result;
}

// wrappedLines() when a word wider than the line is cut with an ellipsis on a line of its own.
QStringList wrappedLinesEliding(const QStringList& paragraphs, bool cut, const QFont& font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (qsizetype p = 0; p < paragraphs.size() && lines.size() < maxLines; ++p) {
        const QString& paragraph = paragraphs[p];
        qsizetype start = 0;
        do {
            const QString rest = paragraph.mid(start);
            const auto [length, tooWide] =
                rest.isEmpty() ? std::pair<qsizetype, bool>{0, false} : firstWordWrappedLine(rest, font, width);
            const bool lastAllowed = lines.size() + 1 == maxLines;
            const bool moreAfter = start + length < paragraph.size() || p + 1 < paragraphs.size() || cut;
            if (lastAllowed && moreAfter) {
                lines << metrics.elidedText(p + 1 < paragraphs.size() ? rest + QStringLiteral(" …") : rest,
                                            Qt::ElideRight, width);
                break;
            }
            const QString segment = rest.left(length).trimmed();
            lines << (tooWide ? metrics.elidedText(segment, Qt::ElideRight, width) : segment);
            start += length;
        } while (start < paragraph.size() && lines.size() < maxLines);
    }
    return lines;
}

} // namespace

QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords)
{
    static TextCache<QStringList> cache;
    return cache.get(text, font, width, maxLines, longWords,
                     [&] { return layOutLines(text, font, width, maxLines, longWords); });
}

namespace {
QStringList layOutLines(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords)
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
    if (longWords == LongWords::elide)
        return wrappedLinesEliding(paragraphs, cut, font, width, maxLines);
    // Qt's word-boundary-or-anywhere mode breaks inside a word only when it is wider than the line.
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
} // namespace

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

namespace {
int countLines(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords);
} // namespace

int wrappedLineCount(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords)
{
    static TextCache<int> cache;
    return cache.get(text, font, width, maxLines, longWords,
                     [&] { return countLines(text, font, width, maxLines, longWords); });
}

namespace {
int countLines(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords)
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
        else if (left <= 2 && longWords == LongWords::breakInside)
            count += left;
        else // a paragraph of one cut word takes one line only
            return int(wrappedLines(text, font, width, maxLines, longWords).size());
    }
    return count;
}
} // namespace

int wrappedHeight(const QString& text, const QFont& font, qreal width, int maxLines, LongWords longWords)
{
    const QFontMetricsF metrics(font);
    return int(
        std::ceil(std::max(wrappedLineCount(text, font, width, maxLines, longWords), 1) * metrics.lineSpacing()));
}

void drawLines(QPainter& painter, const QPointF& topLeft, const QStringList& lines, const QFont& font,
               const QColor& color, bool struckThrough)
{
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // A line keeps its shaped glyphs, so a repaint only draws them. A static text places its lines by
    // the ascent of the fonts it falls back to, so lines that may need another font (beyond Latin,
    // Greek and Cyrillic) are drawn on the font's own baseline instead.
    static TextCache<QStaticText> shaped;
    qreal y = topLeft.y();
    for (const QString& line : lines) {
        const bool ownFontOnly = std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x0530; });
        if (!ownFontOnly) {
            painter.drawText(QPointF(topLeft.x(), y + metrics.ascent()), line);
        } else {
            const QStaticText& text = shaped.get(line, font, 0, 1, LongWords::breakInside, [&] {
                QStaticText made(line);
                made.setTextFormat(Qt::PlainText);
                made.setPerformanceHint(QStaticText::AggressiveCaching);
                made.prepare(QTransform(), font);
                return made;
            });
            painter.drawStaticText(QPointF(topLeft.x(), y), text);
        }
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
    return wrappedHeight(title, headerTitleFont(), width, 2, LongWords::elide) + headerLineGap
        + wrappedHeight(subtitle, headerSubtitleFont(), width, subtitleLines);
}

QStringList headerTitleLines(const QString& title, qreal width)
{
    return wrappedLines(title, headerTitleFont(), width, 2, LongWords::elide);
}

void drawHeaderText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& title,
                    const QString& subtitle, int subtitleLines)
{
    // The colours of the light board: primary and secondary.
    drawLines(painter, topLeft, headerTitleLines(title, width), headerTitleFont(), QColor(0, 0, 0, 217));
    const qreal subtitleTop =
        topLeft.y() + wrappedHeight(title, headerTitleFont(), width, 2, LongWords::elide) + headerLineGap;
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
