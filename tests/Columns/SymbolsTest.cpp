/*
 * Tests how a symbol name becomes text and ink: with the icon font it maps to one glyph, without
 * the font to a fallback text, and an unknown name stands for itself. Assertions on symbolText()
 * are paired with a count of drawn pixels, so that text which resolves but paints nothing also
 * fails. The tests share a process-wide switch that hides the font, and the one that sets it has
 * to reset it.
 */
#include "Columns/Symbols.h"
#include "support/SymbolNames.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace tamso;
using tamso::testing::boardSymbols;

namespace {

bool iconFontInstalled()
{
    return QFontDatabase::families().contains(QStringLiteral("Material Icons"));
}

// Pixels of the symbol drawn alone; a glyph the font lacks draws nothing or a box.
int inkedPixels(const QString& name)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, QRectF(0, 0, 32, 32), name, 24, Qt::black);
    // The painter is still in scope, so it is ended by hand before the pixels are read.
    painter.end();
    int inked = 0;
    // Counts pixels with alpha above 64, leaving out the faintest antialiased edges; the result
    // lies between 0 and 1024.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 64;
    return inked;
}

} // namespace

TEST(Symbols, EveryBoardSymbolHasAGlyphOfTheIconFontAndAReadableFallback)
{
    if (!iconFontInstalled())
        GTEST_SKIP() << "the Material Icons font is not installed (scripts/install-deps installs it)";
    for (const QString& name : boardSymbols) {
        SCOPED_TRACE(name.toStdString());
        const auto glyph = symbolGlyph(name);
        // Ends the test if there is no glyph, since the lines below dereference it.
        ASSERT_TRUE(glyph.has_value());
        EXPECT_FALSE(glyph->fallback.isEmpty());
        EXPECT_TRUE(symbolGlyphAvailable(name));
        // Starts at the opposite of the expected value, so the check passes only if symbolText()
        // writes to it.
        bool usesSymbolFont = false;
        EXPECT_EQ(symbolText(name, &usesSymbolFont), QString::fromUcs4(&glyph->codePoint, 1));
        EXPECT_TRUE(usesSymbolFont);
        EXPECT_GT(inkedPixels(name), 12);
    }
}

TEST(Symbols, DistinctSymbolsDrawDistinctGlyphsWhereTheyMeanDifferentThings)
{
    // The todo states and the move-target marks must be told apart at a glance.
    const QStringList mustDiffer{
        "circle", "checkmark", "checkmark.circle.fill", "circle.lefthalf.filled", "square", "checkmark.square.fill",
        "plus",   "xmark"};
    QSet<char32_t> seen;
    // Needs no icon font, as it compares code points and not drawings. Each listed name must have
    // a glyph, because the result is dereferenced unchecked. A repeated code point stops at the
    // first operand; otherwise it is inserted and the comma yields true.
    for (const QString& name : mustDiffer)
        EXPECT_TRUE(!seen.contains(symbolGlyph(name)->codePoint) && (seen.insert(symbolGlyph(name)->codePoint), true))
            << name.toStdString();
}

TEST(Symbols, WithoutTheIconFontEverySymbolDrawsItsFallback)
{
    setSymbolFontIgnoredForTesting(true);
    for (const QString& name : boardSymbols) {
        SCOPED_TRACE(name.toStdString());
        bool usesSymbolFont = true;
        EXPECT_EQ(symbolText(name, &usesSymbolFont), symbolGlyph(name)->fallback);
        EXPECT_FALSE(usesSymbolFont);
        EXPECT_GT(inkedPixels(name), 3);
    }
    // The loop uses only EXPECT checks, which carry on after a failure, so this reset is reached;
    // an ASSERT would return early and leave the font hidden for later tests.
    setSymbolFontIgnoredForTesting(false);
    EXPECT_TRUE(symbolGlyphAvailable(QStringLiteral("xmark")) || !iconFontInstalled());
}

TEST(Symbols, AnUnknownNameStillLeavesReadableText)
{
    bool usesSymbolFont = true;
    EXPECT_EQ(symbolText(QStringLiteral("no.such.symbol"), &usesSymbolFont), QStringLiteral("no.such.symbol"));
    EXPECT_FALSE(usesSymbolFont);
    EXPECT_FALSE(symbolGlyphAvailable(QStringLiteral("no.such.symbol")));
    EXPECT_GT(inkedPixels(QStringLiteral("no.such.symbol")), 0);
}

TEST(Symbols, IconsCarryTheirSymbolName)
{
    const QIcon icon = symbolIcon(QStringLiteral("checkmark"));
    EXPECT_EQ(icon.name(), QStringLiteral("checkmark"));
    // A null pixmap would mean an icon that has its name but nothing to show.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
}
