#pragma once

#include "Columns/SymbolGlyph.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <optional>

class QPainter;

namespace tamso {

// Null for a name the table does not hold.
std::optional<SymbolGlyph> symbolGlyph(const QString& name);
// Whether the Material Icons font is installed and holds the named symbol's glyph.
bool symbolGlyphAvailable(const QString& name);
// Makes every symbol use its fallback, as on a system without the icon font (tests and the gallery).
void setSymbolFontIgnoredForTesting(bool ignored);
// The icon font at a pixel size (the board's points are pixels).
QFont symbolFont(qreal pixelSize);
// The text to show for a symbol: its glyph when the font has it, else the fallback. `usesSymbolFont`
// tells which, so the caller picks the font. An unknown name gives itself as fallback text.
QString symbolText(const QString& name, bool* usesSymbolFont = nullptr);
// Draws the symbol centred in `rect`; with a fallback, in the widget's own font at a size that fits.
void paintSymbol(QPainter& painter, const QRectF& rect, const QString& name, qreal pixelSize, const QColor& color,
                 const QFont& fallbackFont = QFont());
// An icon of the symbol for menus and buttons, drawn to fit the size asked for with the glyph at most
// `pixelSize`; carries the name in its `name()`.
QIcon symbolIcon(const QString& name, const QColor& color = QColor(0, 0, 0, 200), int pixelSize = 16);

// The board's colours (light appearance).
namespace SystemColor {
inline QColor blue()
{
    return QColor(0x00, 0x7A, 0xFF);
}
inline QColor red()
{
    return QColor(0xFF, 0x3B, 0x30);
}
inline QColor gray()
{
    return QColor(0x8E, 0x8E, 0x93);
}
// The application's accent colour (the selection outline), not a goal's colour.
inline QColor accent()
{
    return blue();
}
// Foreground hierarchy on the light board.
inline QColor primary()
{
    return QColor(0, 0, 0, 217);
}
inline QColor secondary()
{
    return QColor(0, 0, 0, 128);
}
inline QColor tertiary()
{
    return QColor(0, 0, 0, 66);
}
inline QColor windowBackground()
{
    return QColor(0xEC, 0xEC, 0xEC);
}
} // namespace SystemColor
} // namespace tamso
