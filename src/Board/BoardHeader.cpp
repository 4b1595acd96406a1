/*
 * Builds the header's title block and controls once, then brings them in line with the store on
 * every redraw(). A click on a toggle changes the store and not the button's look; the new text,
 * symbol or tint appears when redraw() next reads the store. The language menu is the exception to
 * the full refresh: its items are rewritten only when the language differs from the one last
 * shown. The title texts use a label class of their own that shortens its text to fit.
 */
#include "Board/BoardHeader.h"

#include "Board/BoardButton.h"
#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"
#include "Store/WindowStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tamso {

namespace {
QFont boardFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// One line of the title block. It asks for its whole text but yields to the controls when the
// window is narrow, ending on an ellipsis then (the whole text is its tool tip). The summon hint
// sits on a pill: a faint rounded fill of the primary colour.
class HeaderText : public QLabel {
public:
    HeaderText(int pixelSize, QFont::Weight weight, const QColor& color, bool pill, QWidget* parent)
        : QLabel(parent)
        , m_pill(pill)
    {
        setFont(boardFont(pixelSize, weight));
        // The colour goes into WindowText because paintEvent() takes its pen from there. The
        // pill's padding is set as contents margins, so sizeHint() and contentsRect() both count
        // it.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
        if (pill)
            setContentsMargins(10, 6, 10, 6);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // A text 100 wide on a pill asks for 100 + 2 + 10 + 10 = 122. paintEvent() adds the same 2 to
    // the pill's width, so the two must change together.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const QMargins margins = contentsMargins();
        return {metrics.horizontalAdvance(text()) + 2 + margins.left() + margins.right(),
                metrics.height() + margins.top() + margins.bottom()};
    }
    // A text whose hint is below 80 keeps that width as its minimum, so a short line is not elided
    // while the layout respects minimums; longer lines can shrink to 80.
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 80), sizeHint().height()}; }

protected:
    // Draws the line itself instead of calling QLabel, which would cut a long text off without an
    // ellipsis. Elision goes by contentsRect(), so on a pill the text stays inside the margins.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        const QRect content = contentsRect();
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, content.width());
        if (m_pill) {
            // The pill hugs the text, also when the label is given more room than it asked for.
            const int width = std::min(metrics.horizontalAdvance(shown) + 2, content.width());
            const QMargins margins = contentsMargins();
            QPainterPath path;
            path.addRoundedRect(QRectF(0, 0, width + margins.left() + margins.right(), height()), 8, 8);
            QColor fill = SystemColor::primary();
            fill.setAlphaF(0.07);
            painter.fillPath(path, fill);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Below the hinted width the text may be elided, so the tool tip carries it whole;
        // otherwise the tip is emptied.
        setToolTip(width() < sizeHint().width() ? text() : QString());
    }

private:
    bool m_pill;
};

void setSymbolLabel(QLabel* label, const QString& symbol, int pixelSize, const QColor& color)
{
    bool usesSymbolFont = false;
    // The font must follow the flag that symbolText() sets, because the returned text may need the
    // symbol font to show the right glyph.
    label->setText(symbolText(symbol, &usesSymbolFont));
    label->setFont(usesSymbolFont ? symbolFont(pixelSize) : boardFont(pixelSize, QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

BoardHeader::BoardHeader(WindowStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 22, 28, 22);
    row->setSpacing(18);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(3);
    m_appName = new HeaderText(13, QFont::Bold, SystemColor::secondary(), false, this);
    // Starting from the label's own font keeps the size and weight given above. sizeHint()
    // measures with font(), so the added letter spacing is counted.
    QFont appNameFont = m_appName->font();
    appNameFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    m_appName->setFont(appNameFont);
    m_title = new HeaderText(24, QFont::DemiBold, SystemColor::primary(), false, this);
    m_summonHint = new HeaderText(12, QFont::DemiBold, SystemColor::primary(), true, this);
    m_keyboardHint = new HeaderText(11, QFont::Medium, SystemColor::secondary(), false, this);
    titleBlock->addWidget(m_appName);
    titleBlock->addWidget(m_title);
    titleBlock->addSpacing(4);
    titleBlock->addWidget(m_summonHint);
    titleBlock->addWidget(m_keyboardHint);
    row->addLayout(titleBlock);
    // The stretch takes the spare width, which keeps the controls at the trailing edge.
    row->addStretch(1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);

    m_searchIcon = new QLabel(this);
    setSymbolLabel(m_searchIcon, QStringLiteral("magnifyingglass"), 15, SystemColor::secondary());
    m_search = new QLineEdit(this);
    m_search->setFrame(false);
    m_search->setFixedWidth(170);
    m_search->setFont(boardFont(13, QFont::Normal));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette searchPalette = m_search->palette();
    searchPalette.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(searchPalette);
    // textEdited fires for the user's edits and not for setText(), so redraw() can write the
    // store's text into the field without sending it back.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_store.setSearchText(text); });

    m_refresh = new SymbolButton(QStringLiteral("arrow.clockwise"), 16, SystemColor::primary(), this);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_store.refresh(); });

    m_autoSort = new SymbolButton(QStringLiteral("arrow.up.arrow.down.circle"), 18, SystemColor::secondary(), this);
    connect(m_autoSort, &QAbstractButton::clicked, this,
            [this] { m_store.setAutoSortingGoals(!m_store.isAutoSortingGoals()); });

    m_hideEmpty = new BoardButton(BoardButton::Look::bordered, this);
    m_hideEmpty->setSmall(true);
    m_hideEmpty->setFont(boardFont(11, QFont::DemiBold));
    connect(m_hideEmpty, &QAbstractButton::clicked, this,
            [this] { m_store.setHidingGoalsWithoutOpenTodos(!m_store.isHidingGoalsWithoutOpenTodos()); });

    m_language = new SymbolButton(QStringLiteral("globe"), 15, SystemColor::primary(), this);
    m_languageMenu = new QMenu(m_language);
    // Items are added without text, in the order of allAppLanguages. redraw() names them by index,
    // so both loops must keep to that order.
    for (AppLanguage language : allAppLanguages) {
        QAction* action = m_languageMenu->addAction(QString());
        action->setData(code(language));
        connect(action, &QAction::triggered, this, [this, language] { m_store.setLanguage(language); });
    }
    // popup() returns at once instead of waiting for a choice; the menu opens at the button's
    // lower left corner.
    connect(m_language, &QAbstractButton::clicked, this,
            [this] { m_languageMenu->popup(m_language->mapToGlobal(QPoint(0, m_language->height()))); });

    m_newGoal = new BoardButton(BoardButton::Look::prominent, this);
    m_newGoal->setSymbol(QStringLiteral("plus"));
    m_newGoal->setFont(boardFont(13, QFont::Medium));
    connect(m_newGoal, &QAbstractButton::clicked, this, [this] {
        // The callback is empty until setOnNewGoal() is called, and calling an empty std::function
        // throws.
        if (m_onNewGoal)
            m_onNewGoal();
    });

    // A braced list in a range loop needs one element type, hence the casts to QWidget*. The order
    // here is the order in the row.
    for (QWidget* control :
         {static_cast<QWidget*>(m_searchIcon), static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_refresh),
          static_cast<QWidget*>(m_autoSort), static_cast<QWidget*>(m_hideEmpty), static_cast<QWidget*>(m_language),
          static_cast<QWidget*>(m_newGoal)})
        controls->addWidget(control, 0, Qt::AlignVCenter);
    row->addLayout(controls);

    // m_shownLanguage is still empty, so this first pass also fills in the language menu.
    redraw();
}

void BoardHeader::redraw()
{
    const TamsoCopy copy = m_store.copy();
    m_appName->setText(QStringLiteral("Tamso"));
    m_title->setText(copy.headerTitle());
    m_summonHint->setText(copy.summonHint());
    m_keyboardHint->setText(copy.keyboardHint());

    m_search->setPlaceholderText(copy.searchPlaceholder());
    // Setting an equal text would still move the cursor to the end and clear the undo history
    // while the user types.
    if (m_search->text() != m_store.searchText())
        m_search->setText(m_store.searchText());

    m_refresh->setToolTip(copy.refreshWindows());
    m_refresh->setAccessibleName(copy.refreshWindows());

    const bool sorting = m_store.isAutoSortingGoals();
    m_autoSort->setSymbol(sorting ? QStringLiteral("arrow.up.arrow.down.circle.fill")
                                  : QStringLiteral("arrow.up.arrow.down.circle"));
    m_autoSort->setColor(sorting ? SystemColor::accent() : SystemColor::secondary());
    m_autoSort->setToolTip(copy.autoSortHelp());
    m_autoSort->setAccessibleName(copy.autoSortHelp());

    const bool hiding = m_store.isHidingGoalsWithoutOpenTodos();
    m_hideEmpty->setText(hiding ? copy.showAllLabel() : copy.hideEmptyLabel());
    m_hideEmpty->setSymbol(hiding ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                  : QStringLiteral("line.3.horizontal.decrease.circle"));
    m_hideEmpty->setTint(hiding ? SystemColor::accent() : SystemColor::secondary());
    m_hideEmpty->setToolTip(hiding ? copy.showAllGoalsHelp() : copy.hideEmptyGoalsHelp());
    // Read back from the tool tip, so it must come after the line that sets it.
    m_hideEmpty->setAccessibleName(m_hideEmpty->toolTip());

    m_newGoal->setText(copy.newGoal());

    m_language->setToolTip(copy.languageMenu());
    m_language->setAccessibleName(copy.languageMenu());
    // Everything below is for the menu only; whatever must be refreshed on every redraw() belongs
    // above this return.
    if (m_shownLanguage == m_store.language())
        return;
    m_shownLanguage = m_store.language();
    const QList<QAction*> actions = m_languageMenu->actions();
    for (qsizetype i = 0; i < actions.size() && i < qsizetype(allAppLanguages.size()); ++i) {
        const AppLanguage language = allAppLanguages[size_t(i)];
        actions[i]->setText(copy.languageName(language));
        actions[i]->setIcon(
            symbolIcon(language == m_store.language() ? QStringLiteral("checkmark") : QStringLiteral("circle")));
    }
}

} // namespace tamso
