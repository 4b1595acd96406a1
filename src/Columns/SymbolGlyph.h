#pragma once

#include <QString>

namespace tamso {

// Every system symbol name the board uses, mapped to a glyph of the "Material Icons" font, with a
// fallback of ordinary text for when the font or the glyph is missing.
struct SymbolGlyph {
    char32_t codePoint = 0; // in the Material Icons font
    QString fallback; // readable in any text font
};

} // namespace tamso
