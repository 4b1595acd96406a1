#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>

namespace tamso {

// Colours and fonts of the window-selection sheet (the board is always light).
namespace WindowSelectionSheetStyle {
inline QColor blackAt(qreal opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}
inline QColor accentAt(qreal opacity)
{
    QColor color(0x00, 0x7A, 0xFF);
    color.setAlphaF(float(opacity));
    return color;
}
inline QColor accent()
{
    return accentAt(1);
}
inline QColor primaryLabel()
{
    return blackAt(0.85);
}
inline QColor secondaryLabel()
{
    return blackAt(0.5);
}
inline QColor red()
{
    return QColor(0xFF, 0x3B, 0x30);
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
