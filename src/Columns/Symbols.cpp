/*
 * Turns symbol names into something drawn. symbolText picks the icon font's character when the
 * font is there and holds it, else the table's fallback, else the name itself; paintSymbol draws
 * that text, and the icons from symbolIcon are painted through it too, so widgets and menus look
 * alike. The cache of shaped glyphs and the flag that ignores the font are plain statics without a
 * lock, so this code is meant to be called from one thread.
 */
#include "Columns/Symbols.h"

#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QStaticText>

namespace tamso {

namespace {

const QString iconFamily = QStringLiteral("Material Icons");

// One row per system symbol name used anywhere on the board. The fallback is what a user reads
// when the icon font is missing: a sign from ordinary fonts, or a short word.
const QHash<QString, SymbolGlyph>& symbolTable()
{
    static const QHash<QString, SymbolGlyph> table{
        {QStringLiteral("arrow.clockwise"), {0xe5d5, QStringLiteral("↻")}}, // refresh
        {QStringLiteral("arrow.right"), {0xe5c8, QStringLiteral("→")}}, // arrow_forward
        {QStringLiteral("arrow.up.arrow.down.circle"), {0xe8d5, QStringLiteral("⇅")}}, // swap_vert
        {QStringLiteral("arrow.up.arrow.down.circle.fill"), {0xe8d6, QStringLiteral("⇅")}}, // swap_vertical_circle
        {QStringLiteral("arrow.up.forward"), {0xf1e1, QStringLiteral("↗")}}, // north_east
        {QStringLiteral("checklist"), {0xe6b1, QStringLiteral("☑")}}, // checklist
        {QStringLiteral("checkmark"), {0xe5ca, QStringLiteral("✓")}}, // check
        {QStringLiteral("checkmark.circle.fill"), {0xe86c, QStringLiteral("✓")}}, // check_circle
        {QStringLiteral("checkmark.square.fill"), {0xe834, QStringLiteral("☑")}}, // check_box
        {QStringLiteral("circle"), {0xe836, QStringLiteral("○")}}, // radio_button_unchecked
        {QStringLiteral("circle.lefthalf.filled"), {0xeb37, QStringLiteral("◐")}}, // contrast
        {QStringLiteral("ellipsis"), {0xe5d3, QStringLiteral("…")}}, // more_horiz
        {QStringLiteral("exclamationmark.circle"), {0xe001, QStringLiteral("!")}}, // error_outline
        {QStringLiteral("globe"), {0xe894, QStringLiteral("文A")}}, // language
        {QStringLiteral("lightbulb.fill"), {0xe0f0, QStringLiteral("☀")}}, // lightbulb
        {QStringLiteral("line.3.horizontal"), {0xe5d2, QStringLiteral("≡")}}, // menu (three bars)
        {QStringLiteral("line.3.horizontal.decrease.circle"), {0xe152, QStringLiteral("≡")}}, // filter_list
        {QStringLiteral("line.3.horizontal.decrease.circle.fill"), {0xe152, QStringLiteral("≡")}},
        {QStringLiteral("lock.shield"), {0xe32a, QStringLiteral("⚠")}}, // security
        {QStringLiteral("macwindow"), {0xe069, QStringLiteral("▭")}}, // web_asset
        {QStringLiteral("macwindow.badge.plus"), {0xe05c, QStringLiteral("▭+")}}, // add_to_queue
        {QStringLiteral("magnifyingglass"), {0xe8b6, QStringLiteral("⌕")}}, // search
        {QStringLiteral("pencil"), {0xe3c9, QStringLiteral("✎")}}, // edit
        {QStringLiteral("plus"), {0xe145, QStringLiteral("+")}}, // add
        {QStringLiteral("plus.circle"), {0xe148, QStringLiteral("⊕")}}, // add_circle_outline
        {QStringLiteral("plus.circle.fill"), {0xe147, QStringLiteral("⊕")}}, // add_circle
        {QStringLiteral("rectangle.on.rectangle"), {0xe3e0, QStringLiteral("❐")}}, // filter_none
        {QStringLiteral("rectangle.stack"), {0xe8e9, QStringLiteral("☰")}}, // view_agenda
        {QStringLiteral("square"), {0xe835, QStringLiteral("☐")}}, // check_box_outline_blank
        {QStringLiteral("terminal"), {0xeb8e, QStringLiteral(">_")}}, // terminal
        {QStringLiteral("xmark"), {0xe5cd, QStringLiteral("×")}}, // close
        {QStringLiteral("xmark.circle.fill"), {0xe5c9, QStringLiteral("⊗")}}, // cancel
    };
    return table;
}

// The font's cmap, loaded once; invalid when the font is not installed.
const QRawFont& iconRawFont()
{
    // Runs at the first call only, and its result is kept even when invalid: an icon font
    // registered by the application has to be there before the first symbol is looked up.
    static const QRawFont font = [] {
        QFont font(iconFamily);
        font.setPixelSize(24);
        QRawFont raw = QRawFont::fromFont(font);
        // fromFont falls back to another family when the icon font is missing; that one holds no icons.
        if (!raw.isValid() || raw.familyName() != iconFamily)
            return QRawFont();
        return raw;
    }();
    return font;
}

// Draws the symbol afresh for each size asked for instead of scaling a stored picture. No widget
// font reaches it, so a fallback text is drawn in the default font.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color, int pixelSize)
        : m_name(std::move(name))
        , m_color(std::move(color))
        , m_pixelSize(pixelSize)
    {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // Scales the colour's own alpha rather than replacing it, so a translucent colour fades
        // further: an alpha of 200 becomes 80.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        // The glyph shrinks to a low rectangle but never grows past its own size: at 16 it is
        // drawn at 12 in a rectangle 12 high, and stays 16, centred, in one 32 high.
        paintSymbol(*painter, rect, m_name, std::min(rect.height(), m_pixelSize), color);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's content is undefined, so it is cleared before the glyph is drawn over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color, m_pixelSize); }
    QString key() const override { return QStringLiteral("tamso-symbol"); }
    QString iconName() override { return m_name; }

private:
    QString m_name;
    QColor m_color;
    int m_pixelSize;
};

} // namespace

std::optional<SymbolGlyph> symbolGlyph(const QString& name)
{
    auto it = symbolTable().constFind(name);
    if (it == symbolTable().constEnd())
        return std::nullopt;
    return *it;
}

namespace {
// Kept apart from the cached raw font, so tests can switch it on and off without that font being
// loaded again.
bool& iconFontIgnored()
{
    static bool ignored = false;
    return ignored;
}
} // namespace

void setSymbolFontIgnoredForTesting(bool ignored)
{
    iconFontIgnored() = ignored;
}

bool symbolGlyphAvailable(const QString& name)
{
    auto glyph = symbolGlyph(name);
    // An unknown name or a set flag ends the test before the font is touched, so the raw font is
    // loaded only when its answer counts.
    return glyph && !iconFontIgnored() && iconRawFont().isValid() && iconRawFont().supportsCharacter(glyph->codePoint);
}

QFont symbolFont(qreal pixelSize)
{
    QFont font(iconFamily);
    // QFont takes whole, positive pixel sizes: 12.6 becomes 13, and zero or less becomes 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    // Without this Qt would borrow a missing glyph from another font, and a stray sign could
    // appear in place of an icon.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString symbolText(const QString& name, bool* usesSymbolFont)
{
    const bool available = symbolGlyphAvailable(name);
    if (usesSymbolFont)
        *usesSymbolFont = available;
    if (available) {
        // The lookup can be dereferenced unchecked, since an available glyph implies that the
        // table holds the name.
        const char32_t codePoint = symbolGlyph(name)->codePoint;
        return QString::fromUcs4(&codePoint, 1);
    }
    auto glyph = symbolGlyph(name);
    return glyph ? glyph->fallback : name;
}

void paintSymbol(QPainter& painter, const QRectF& rect, const QString& name, qreal pixelSize, const QColor& color,
                 const QFont& fallbackFont)
{
    bool usesSymbolFont = false;
    const QString text = symbolText(name, &usesSymbolFont);
    painter.save();
    painter.setPen(color);
    if (usesSymbolFont) {
        // A symbol keeps its shaped glyph per size: buttons and rows repaint their symbols often.
        static QHash<QPair<QString, qreal>, QStaticText> shaped;
        // The colour is not part of the key: the pen set above supplies it at each drawing, so one
        // shaped glyph serves every colour.
        auto found = shaped.constFind({text, pixelSize});
        if (found == shaped.cend()) {
            // Bounds the cache: once it holds 1025 entries, the next new one empties it first.
            // Clearing has to come before the insert, because the iterator that the insert returns
            // is used below.
            if (shaped.size() > 1024)
                shaped.clear();
            QStaticText made(text);
            made.setTextFormat(Qt::PlainText);
            // Shaped with the same font as is set on the painter below; with another one Qt would
            // have to lay the text out again when drawing.
            made.prepare(QTransform(), symbolFont(pixelSize));
            found = shaped.insert({text, pixelSize}, made);
        }
        const QSizeF size = found->size();
        painter.setFont(symbolFont(pixelSize));
        // Static text is placed by its top left corner, so the centring is done by hand: a glyph
        // 16 wide in a rectangle 24 wide starts 4 in.
        painter.drawStaticText(
            QPointF(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2),
            *found);
        painter.restore();
        return;
    } else {
        QFont font = fallbackFont;
        // Ordinary signs look smaller than icons at one size; a word must still fit its frame.
        font.setPixelSize(std::max(1, qRound(pixelSize * 0.85)));
        QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);
        // Shrinks by the ratio of room to need and rounds down. Asked for at 16, the text starts
        // at 14; if it is then 40 wide in a frame of 24, the size becomes 8 (14 * 24 / 40 = 8.4).
        if (width > rect.width() && width > 0)
            font.setPixelSize(std::max(1, int(font.pixelSize() * rect.width() / width)));
        painter.setFont(font);
    }
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

QIcon symbolIcon(const QString& name, const QColor& color, int pixelSize)
{
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(name, color, std::max(1, pixelSize)));
}

} // namespace tamso
