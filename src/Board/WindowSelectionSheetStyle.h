#pragma once

#include "Columns/Symbols.h"

#include <QApplication>
#include <QColor>
#include <QFont>

namespace tamso {

// Translucent fills and fonts of the window-selection sheet (the board is always light; the named
// colours are the board's SystemColor).
namespace WindowSelectionSheetStyle {
inline QColor blackAt(qreal opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}
inline QColor accentAt(qreal opacity)
{
    QColor color = SystemColor::accent();
    color.setAlphaF(float(opacity));
    return color;
}
inline QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace WindowSelectionSheetStyle

} // namespace tamso
