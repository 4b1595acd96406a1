#pragma once

#include <QChar>
#include <QFont>
#include <QString>

namespace tamso {

// The symbols the window-selection sheet draws, as glyphs of the Material Icons font.
// One place, so that moving to the shared symbol table is one edit.
namespace WindowSelectionSheetSymbols {
inline const QString magnifyingGlass = QString(QChar(0xE8B6)); // search
inline const QString exclamationMarkCircle = QString(QChar(0xE001)); // error_outline
inline const QString checkmarkCircleFill = QString(QChar(0xE86C)); // check_circle
inline const QString checkmarkSquareFill = QString(QChar(0xE834)); // check_box
inline const QString square = QString(QChar(0xE835)); // check_box_outline_blank
inline const QString window = QString(QChar(0xE069)); // web_asset

inline QFont font(int pixelSize)
{
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}
} // namespace WindowSelectionSheetSymbols

} // namespace tamso
