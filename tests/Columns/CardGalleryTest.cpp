/*
 * Draws window cards, a board of goal cards and the icon symbols into picture files for people to
 * look at. Sample windows become card values, the values fill cards in a waterfall layout, and the
 * finished widget goes to the gallery renderer, whose returned path is then checked for a
 * plausible file. The board and card sheets are made once per language, then again in English with
 * the icon font switched off. That switch outlives a single widget, so it must be turned back
 * before the symbol sheet is drawn. What the pictures look like is not compared with anything.
 */
#include "Columns/AddIcon.h"
#include "Columns/AddIconButton.h"
#include "Columns/ExpandableGoalCard.h"
#include "Columns/GoalActionBadge.h"
#include "Columns/GoalMetricBadge.h"
#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"
#include "Columns/WaterfallLayout.h"
#include "Columns/WindowCard.h"
#include "support/Gallery.h"
#include "support/SymbolNames.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tamso;

namespace {

// A believable preview: a title bar and a few lines of "text" on a coloured page.
QImage fakePreview(const QColor& page)
{
    QImage image(480, 270, QImage::Format_ARGB32_Premultiplied);
    image.fill(page);
    QPainter painter(&image);
    painter.fillRect(0, 0, 480, 28, page.darker(130));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(24, 48 + i * 28, 160 + (i * 53) % 240, 12, 4, 4);
    }
    return image;
}

QImage fakeAppIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the rounded square leaves the corners untouched, so
    // they must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 64);
    gradient.setColorAt(0, QColor(0x5A, 0xC8, 0xFA));
    gradient.setColorAt(1, QColor(0x00, 0x7A, 0xFF));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(4, 4, 56, 56, 14, 14);
    return image;
}

WindowItem sampleWindow(quint32 id, const QString& title, const QString& owner)
{
    WindowItem window;
    window.id = id;
    window.title = title;
    window.ownerName = owner;
    // The process number repeats the window id, so the id chosen for a sample also decides whether
    // its card gets an icon: 11 does, 12 does not.
    window.processIdentifier = qint32(id);
    return window;
}

// Odd process numbers have an icon, even ones fall back to the window symbol.
class GalleryAppIcons : public AppIconSource {
public:
    std::optional<QImage> icon(const WindowItem& window, bool) override
    {
        if (window.processIdentifier % 2)
            return fakeAppIcon();
        return std::nullopt;
    }
};

GalleryAppIcons& appIcons()
{
    // Card values hold a plain pointer to this source, so it must outlive every card; a
    // function-local static does.
    static GalleryAppIcons icons;
    return icons;
}

WindowCardValue cardValue(const WindowItem& window, AppLanguage language)
{
    WindowCardValue value;
    value.window = window;
    value.copy = TamsoCopy(language);
    value.moveTargets = {{std::nullopt, value.copy.unsorted()}};
    value.appIcons = &appIcons();
    return value;
}

void hover(WindowCard* card)
{
    // No real pointer is over the card, so the enter event is made by hand. It is delivered before
    // sendEvent returns, and no leave event follows, so the card is still hovered when the picture
    // is taken.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(card, &enter);
}

// The window cards in their states, two to a row as in a column's window grid.
std::unique_ptr<QWidget> windowCardSheet(AppLanguage language)
{
    const TamsoCopy copy(language);
    auto sheet = std::make_unique<QWidget>();
    auto* grid = new WaterfallLayout(WaterfallSpec::windowGrid(), sheet.get());
    // These side margins, 28 together, are counted in the width the test passes when it renders
    // the sheet.
    grid->setContentsMargins(14, 14, 14, 14);
    const bool chinese = language == AppLanguage::chinese;

    // Hands back the card so that a caller can hover it once its value is set.
    auto add = [&](WindowCardValue value) {
        auto* card = new WindowCard;
        card->setValue(std::move(value));
        grid->addWidget(card);
        return card;
    };
    WindowCardValue withPreview = cardValue(
        sampleWindow(11, chinese ? QStringLiteral("季度报告草稿 — 第二版") : QStringLiteral("Quarterly report draft"),
                     chinese ? QStringLiteral("文本编辑") : QStringLiteral("TextEdit")),
        language);
    withPreview.preview = fakePreview(QColor(0xFF, 0xF4, 0xD6));
    add(withPreview);

    WindowCardValue placeholder =
        cardValue(sampleWindow(12, QStringLiteral("  "), QStringLiteral("Terminal")), language);
    add(placeholder);

    // A message takes the place of the picture here, under a title too long for two lines.
    WindowCardValue message = cardValue(
        sampleWindow(13,
                     chinese ? QStringLiteral("一个很长很长的窗口标题，需要两行才能显示完整，后面还有更多文字")
                             : QStringLiteral("A very long window title that needs two lines and then some more words"),
                     QStringLiteral("Safari")),
        language);
    message.previewMessage = copy.previewMinimized();
    add(message);

    // A dark preview, to judge the selection marking against a dark picture as well as the light
    // ones.
    WindowCardValue selected =
        cardValue(sampleWindow(15, QStringLiteral("main.cpp"), QStringLiteral("Code")), language);
    selected.preview = fakePreview(QColor(0x1E, 0x1E, 0x2E));
    selected.isSelected = true;
    add(selected);

    WindowCardValue hovered = cardValue(sampleWindow(17, QStringLiteral("Inbox"), QStringLiteral("Mail")), language);
    hovered.preview = fakePreview(QColor(0xE8, 0xF0, 0xFE));
    hover(add(hovered));

    // Selection, hover, a message and the missing icon of an even process number are combined, to
    // show whether they still read together.
    WindowCardValue selectedHovered =
        cardValue(sampleWindow(18, QStringLiteral("Design review"), QStringLiteral("Zoom")), language);
    selectedHovered.previewMessage = copy.previewNeedsScreenRecording();
    selectedHovered.isSelected = true;
    hover(add(selectedHovered));
    return sheet;
}

// A column stand-in built from this layer's own pieces: header badges and a window grid of `count` cards.
class SampleColumn : public QWidget {
public:
    SampleColumn(AppLanguage language, const QString& title, int windowCount)
    {
        const TamsoCopy copy(language);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);
        auto* header = new QHBoxLayout;
        auto* name = new QLabel(title);
        QFont font = name->font();
        font.setPixelSize(17);
        font.setBold(true);
        name->setFont(font);
        // The title takes all the spare width, which pushes the badges and buttons to the right
        // edge.
        header->addWidget(name, 1);
        header->addWidget(new AddIconButton(AddIconKind::todo, QSize(24, 24)));
        header->addWidget(new GoalMetricBadge(QStringLiteral("checklist"), 12));
        header->addWidget(new GoalActionBadge(QStringLiteral("macwindow"), windowCount));
        auto* more = new SymbolButton(QStringLiteral("ellipsis"), 18, SystemColor::secondary());
        more->setToolTip(copy.moreGoalActions());
        header->addWidget(more);
        layout->addLayout(header);
        auto* area = new QWidget;
        auto* grid = new WaterfallLayout(WaterfallSpec::windowGrid(), area);
        grid->setContentsMargins(14, 14, 14, 14);
        for (int i = 0; i < windowCount; ++i) {
            WindowCardValue value = cardValue(
                sampleWindow(100 + i, QStringLiteral("Window %1").arg(i + 1), QStringLiteral("App")), language);
            // Every third card goes without a preview. With process numbers from 100, card 2 (102)
            // lacks picture and icon, while card 5 (105) lacks only the picture. The hue moves 47
            // degrees per card, so neighbours differ: 0, 47, then 141 for card 3.
            if (i % 3 != 2)
                value.preview = fakePreview(QColor::fromHsv((i * 47) % 360, 40, 250));
            auto* card = new WindowCard;
            card->setValue(std::move(value));
            grid->addWidget(card);
        }
        layout->addWidget(area);
    }
    bool hasHeightForWidth() const override { return true; }
    // The window grid wraps to the given width, so the height has to come from the layout. The
    // constructor installs that layout, which makes the pointer valid here.
    int heightForWidth(int width) const override { return layout()->heightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

// A board of three columns by two rows; the first card can be expanded over the row below.
std::unique_ptr<QWidget> boardStage(AppLanguage language, bool expandFirst)
{
    auto stage = std::make_unique<QWidget>();
    // The result is 1044 by 806. The extra 40 in the width is the two side margins of 20, leaving
    // 1004 for the columns. The size is fixed here because renderStage is given none.
    stage->resize(1004 + 40, 2 * 292 + 22 + 200);
    // The board's margins leave room for the expanded card's shadow.
    auto* layout = new WaterfallLayout(WaterfallSpec::board(), stage.get());
    layout->setContentsMargins(20, 20, 20, 20);
    const bool chinese = language == AppLanguage::chinese;
    // One count per card, so the array and the loop below must keep the same length. The first
    // card has the most windows and so the most to reveal when expanded; the 0 shows a column with
    // an empty grid.
    const int windows[]{6, 1, 2, 0, 3, 1};
    ExpandableGoalCard* first = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto* card = new ExpandableGoalCard;
        // Has to come before setExpanded below: with motion reduced the card is at its final size
        // at once, and the picture does not catch it halfway.
        card->setReduceMotion(true);
        card->setContent(new SampleColumn(
            language, chinese ? QStringLiteral("目标 %1").arg(i + 1) : QStringLiteral("Goal %1").arg(i + 1),
            windows[i]));
        layout->addWidget(card);
        if (!first)
            first = card;
    }
    // Expanded only after all six cards are in the layout, so the card has a row below it to
    // cover.
    first->setExpanded(expandFirst);
    return stage;
}

std::unique_ptr<QWidget> symbolSheet()
{
    class Sheet : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            const QStringList& names = tamso::testing::boardSymbols;
            QFont small = font();
            small.setPixelSize(9);
            for (int i = 0; i < names.size(); ++i) {
                // Eight cells to a row: symbol 9 lands in column 1 of row 1, at x 120 and y 70.
                const QRectF cell((i % 8) * 120, (i / 8) * 70, 120, 70);
                paintSymbol(painter, QRectF(cell.left() + 20, cell.top() + 6, 36, 36), names[i], 24, Qt::black);
                // The fallback text beside it, as a user without the icon font would see it.
                painter.setFont(small);
                // The name at the end of the previous round left the pen dark grey, so black must
                // be set again for each cell.
                painter.setPen(Qt::black);
                // The glyph is used without a check, so every name in the list must be known to
                // symbolGlyph.
                painter.drawText(QRectF(cell.left() + 64, cell.top() + 6, 40, 36), Qt::AlignCenter,
                                 symbolGlyph(names[i])->fallback);
                painter.setPen(Qt::darkGray);
                painter.drawText(QRectF(cell.left(), cell.top() + 44, 120, 20), Qt::AlignCenter, names[i]);
            }
        }
    };
    auto sheet = std::make_unique<Sheet>();
    // Eight cells of 120 and four rows of 70 hold up to 32 symbols. A longer list needs more rows
    // here and a larger height in the render call, or its end is not in the picture.
    sheet->resize(960, 4 * 70);
    return sheet;
}

void expectWritten(const QString& path)
{
    // A fatal check leaves only this function, so the test goes on to its remaining pictures after
    // a failure.
    ASSERT_FALSE(path.isEmpty());
    // A missing file has size 0 and fails too. The limit only tells a real picture from an empty
    // or broken file.
    EXPECT_GT(QFileInfo(path).size(), 1000) << path.toStdString();
}

TEST(CardGallery, RendersCardsInBothLanguages)
{
    for (AppLanguage language : gallery::languages) {
        // All checks fail at the same lines inside expectWritten, so the trace is what names the
        // language.
        SCOPED_TRACE(code(language).toStdString());
        auto cards = windowCardSheet(language);
        // Two cards of 180 with 8 between them, plus the sheet's two margins of 14, make 396.
        expectWritten(gallery::render(*cards, QStringLiteral("window-cards"), language, 2 * 180 + 8 + 28));
        auto collapsed = boardStage(language, false);
        expectWritten(gallery::renderStage(*collapsed, QStringLiteral("card-collapsed"), language));
        auto expanded = boardStage(language, true);
        expectWritten(gallery::renderStage(*expanded, QStringLiteral("card-expanded"), language));
    }
    // Without the icon font every control still reads: the fallback signs stand in.
    setSymbolFontIgnoredForTesting(true);
    // Built anew while the font is ignored, not reused from the loop, so nothing set up with the
    // font can show in this picture.
    auto fallback = windowCardSheet(AppLanguage::english);
    expectWritten(gallery::render(*fallback, QStringLiteral("window-cards-without-icon-font"), AppLanguage::english,
                                  2 * 180 + 8 + 28));
    auto fallbackBoard = boardStage(AppLanguage::english, false);
    expectWritten(
        gallery::renderStage(*fallbackBoard, QStringLiteral("card-collapsed-without-icon-font"), AppLanguage::english));
    // Left on, the switch would make the symbol sheet, and tests run later in this process, draw
    // the fallback signs.
    setSymbolFontIgnoredForTesting(false);
    auto symbols = symbolSheet();
    expectWritten(gallery::render(*symbols, QStringLiteral("symbols"), AppLanguage::english, 960, 280));
}

} // namespace
