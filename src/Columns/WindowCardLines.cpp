/*
 * Chooses the two texts a card shows and breaks a text into the few lines that fit a width.
 * Nothing is kept between calls, so a caller that wants to avoid repeated layout must hold on to
 * the result.
 */
#include "Columns/WindowCardLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace tamso {

QStringList elidedLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QStringList lines;
    if (width <= 0 || maxLines <= 0 || text.isEmpty())
        return lines;
    const QFontMetricsF metrics(font);
    // Titles come from other applications and may be huge; a few hundred characters fill any two lines.
    const qsizetype bound = qsizetype(maxLines) * 400;
    const bool truncated = text.size() > bound;
    QString display = text.left(bound);
    // QTextLayout breaks at the line separator, not at a newline; swapping one character for one
    // keeps all positions valid.
    display.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(display, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < maxLines; line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = display.mid(line.textStart(), line.textLength());
        const bool hardBreak = part.endsWith(QChar::LineSeparator);
        while (part.endsWith(QChar::LineSeparator))
            part.chop(1);
        // With 10 characters, a line starting at 4 with length 6 ends at 10, so nothing is left
        // over.
        const bool more = truncated || line.textStart() + line.textLength() < display.size();
        if (lines.size() == maxLines - 1 && more) {
            // The last line shown: fill it with what follows up to the next break, and end on an ellipsis.
            if (hardBreak) {
                // This part already fits, so eliding alone might add no ellipsis; room is held
                // back for one.
                const qreal room = width - metrics.horizontalAdvance(QChar(0x2026));
                part = metrics.elidedText(part, Qt::ElideRight, room);
                if (!part.endsWith(QChar(0x2026)))
                    part += QChar(0x2026);
            } else {
                // The added ellipsis stays even when the rest fits, as when only the bound cut the
                // text.
                const QString rest = display.mid(line.textStart()).section(QChar::LineSeparator, 0, 0);
                part = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
            }
        }
        lines << part;
    }
    layout.endLayout();
    return lines;
}

WindowCardLines windowCardLines(const WindowItem& window, const TamsoCopy& copy)
{
    const QString trimmed = window.title.trimmed();
    if (trimmed.isEmpty())
        return {window.ownerName, copy.windowFallbackSubtitle()};
    return {trimmed, window.ownerName};
}

} // namespace tamso
