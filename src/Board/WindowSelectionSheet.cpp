/*
 * Builds a window-modal dialog in which the user searches the known windows, ticks some and hands
 * them to a callback that moves them into one goal. The constructor creates the fixed widgets
 * once; after that new values from the board, typing in the search field and clicks on rows end in
 * rebuild(), which derives rows, message, count and confirm button from m_values, m_selected and
 * m_errorMessage. Filtering, sorting and deciding what may be chosen are left to
 * WindowSelectionSheetList, made afresh from m_values for each use. setValues() and toggle() keep
 * m_selected within the choosable windows, and confirmSelection() checks that again.
 */
#include "Board/WindowSelectionSheet.h"

#include "Board/WindowSelectionSheetList.h"
#include "Board/WindowSelectionSheetRow.h"
#include "Board/WindowSelectionSheetStyle.h"
#include "Columns/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamso {

using namespace WindowSelectionSheetStyle;

namespace {

// The search field's rounded, faintly darkened background.
class SearchBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The line edit inside has no frame and a transparent base, so this shape is what the user
    // sees as the field.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blackAt(0.055));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
    }
};

// Colours the text through the palette's WindowText role, which a QLabel draws its text with. The
// parent owns the label, so callers can keep plain pointers.
QLabel* label(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// symbolText() reports through its second argument whether the returned text needs the symbol
// font; if not, the text is set in the system font at the same pixel size.
QLabel* symbolLabel(QWidget* parent, const QString& name, int pixelSize, const QColor& color)
{
    bool usesSymbolFont = false;
    const QString text = symbolText(name, &usesSymbolFont);
    QLabel* symbolLabel =
        label(parent, usesSymbolFont ? symbolFont(pixelSize) : systemFont(pixelSize, QFont::Medium), color);
    symbolLabel->setText(text);
    symbolLabel->setAccessibleName(QString()); // decoration
    return symbolLabel;
}

} // namespace

// The widget pointers have no initial values, so applyTexts() and rebuild(), which write to the
// widgets, may run only at the end, when all of them exist.
WindowSelectionSheet::WindowSelectionSheet(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    QPalette sheetPalette = palette();
    sheetPalette.setColor(QPalette::Window, QColor(0xF6, 0xF6, 0xF6));
    sheetPalette.setColor(QPalette::WindowText, SystemColor::primary());
    setPalette(sheetPalette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(18);
    // Ties the dialog's size to the layout's size hint, so the user can't resize it and it grows
    // by itself when the error row appears. The width comes from the list: 560 - 2 * 24 = 512, and
    // the two margins of 24 bring the sheet back to 560.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Title block.
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(5);
    m_title = label(this, systemFont(17, QFont::Bold), SystemColor::primary());
    m_title->setWordWrap(true);
    m_hint = label(this, systemFont(12, QFont::Normal), SystemColor::secondary());
    m_hint->setWordWrap(true);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_hint);
    layout->addLayout(titleBlock);

    // Search field.
    auto* searchBox = new SearchBox(this);
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(11, 9, 11, 9);
    searchLayout->setSpacing(8);
    m_searchIcon = symbolLabel(searchBox, QStringLiteral("magnifyingglass"), 16, SystemColor::secondary());
    m_search = new QLineEdit(searchBox);
    m_search->setFrame(false);
    m_search->setFont(systemFont(13, QFont::Normal));
    QPalette searchPalette = m_search->palette();
    searchPalette.setColor(QPalette::Base, Qt::transparent);
    searchPalette.setColor(QPalette::Text, SystemColor::primary());
    searchPalette.setColor(QPalette::PlaceholderText, blackAt(0.3));
    m_search->setPalette(searchPalette);
    searchLayout->addWidget(m_searchIcon);
    searchLayout->addWidget(m_search, 1);
    layout->addWidget(searchBox);
    // textChanged also fires for changes made in code, so setSearchText() redraws the list through
    // this connection too.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });

    // The list.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list's fixed width sets the sheet's: the layout sizes the sheet to its content.
    m_scroll->setFixedSize(sheetWidth - 2 * padding, listHeight);
    m_scroll->viewport()->setAutoFillBackground(false);
    // A slim indicator a little apart from the rows, not the desktop style's bulky bar with arrows.
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 11px; margin: 0 0 0 4px; background: transparent; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 0.25); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_listContent = new QWidget(m_scroll);
    m_listContent->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    // The empty notice shares the list's layout with the rows. It and the stretch after it stay
    // last, because rebuild() inserts rows at the front.
    m_emptyBox = new QWidget(m_listContent);
    auto* emptyLayout = new QVBoxLayout(m_emptyBox);
    emptyLayout->setContentsMargins(0, 48, 0, 48);
    m_empty = label(m_emptyBox, systemFont(12, QFont::Normal), SystemColor::secondary());
    m_empty->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_empty);
    m_listLayout->addWidget(m_emptyBox);
    // Takes up the spare height, so that a few rows stay at the top of the list area.
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_listContent);
    layout->addWidget(m_scroll);

    // The inline message, only while there is one.
    m_errorRow = new QWidget(this);
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(4);
    m_errorIcon = symbolLabel(m_errorRow, QStringLiteral("exclamationmark.circle"), 13, SystemColor::red());
    m_errorText = label(m_errorRow, systemFont(11, QFont::Medium), SystemColor::red());
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorIcon);
    errorLayout->addWidget(m_errorText, 1);
    // A hidden widget takes no room in the layout, so the sheet is shorter until there is a
    // message.
    m_errorRow->hide();
    layout->addWidget(m_errorRow);

    // Footer.
    auto* footer = new QHBoxLayout;
    m_count = label(this, systemFont(12, QFont::Medium), SystemColor::secondary());
    m_cancel = new QPushButton(this);
    m_confirm = new QPushButton(this);
    // Return in the search field must neither cancel nor confirm by accident.
    m_cancel->setAutoDefault(false);
    m_confirm->setAutoDefault(false);
    m_cancel->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: rgba(0, 0, 0, 0.85); border: 1px solid rgba(0, 0, 0, 0.15);"
        " border-radius: 6px; padding: 4px 12px; }"
        "QPushButton:pressed { background: #E8E8E8; }"));
    m_confirm->setStyleSheet(QStringLiteral(
        "QPushButton { background: black; color: white; border: none; border-radius: 6px; padding: 5px 12px; }"
        "QPushButton:pressed { background: #333333; }"
        "QPushButton:disabled { background: rgba(0, 0, 0, 0.25); color: rgba(255, 255, 255, 0.85); }"));
    footer->addWidget(m_count);
    footer->addStretch(1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_confirm);
    layout->addLayout(footer);
    // Cancelling runs no callback and leaves the ticks and the search text in this object as they
    // are.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &WindowSelectionSheet::confirmSelection);

    applyTexts();
    rebuild();
}

WindowSelectionSheet::~WindowSelectionSheet() = default;

// Prunes the ticks before redrawing, so that the count and the confirm button already reflect the
// pruned set. The inline message stays, since only toggle() clears it.
void WindowSelectionSheet::setValues(WindowSelectionSheetValues values)
{
    m_values = std::move(values);
    // Ticks of windows that vanished or joined this goal meanwhile go silently.
    const QSet<quint32> selectable = selectableWindowIDs();
    // Ticks can become invalid only when this set changes, since toggle() accepts none from
    // outside it. With windows 1 and 2 ticked, if 2 has joined the goal, the set loses 2 and only
    // 1 stays ticked.
    if (selectable != m_lastSelectable) {
        m_selected.intersect(selectable);
        m_lastSelectable = selectable;
    }
    applyTexts();
    rebuild();
}

QString WindowSelectionSheet::searchText() const
{
    return m_search->text();
}

// Setting the text the field already has emits no textChanged, so no redraw follows then.
void WindowSelectionSheet::setSearchText(const QString& text)
{
    m_search->setText(text);
}

// The list object holds references into m_values and lives only until the end of this expression;
// the returned list stands on its own.
QList<WindowItem> WindowSelectionSheet::filteredWindows() const
{
    return WindowSelectionSheetList{m_values.goal, m_values.goals, m_values.windows, m_values.copy.unsorted()}
        .filteredWindows(m_search->text());
}

// Ignores the search text, so a ticked window that the filter hides can still be confirmed.
QSet<quint32> WindowSelectionSheet::selectableWindowIDs() const
{
    return WindowSelectionSheetList{m_values.goal, m_values.goals, m_values.windows, m_values.copy.unsorted()}
        .selectableWindowIDs();
}

// Looks the window up in the current values, not among the shown rows, and does nothing for an
// unknown number or a window already in the goal. A window without a goal passes, as an empty
// goalID never equals goal.id.
void WindowSelectionSheet::toggle(quint32 windowID)
{
    const auto window = std::find_if(m_values.windows.cbegin(), m_values.windows.cend(),
                                     [windowID](const WindowItem& each) { return each.id == windowID; });
    if (window == m_values.windows.cend() || window->goalID == m_values.goal.id)
        return;
    m_errorMessage.reset();
    // remove() returns true when the number was in the set, so one call both tests for the tick
    // and clears it.
    if (!m_selected.remove(windowID))
        m_selected.insert(windowID);
    rebuild();
}

// Hands the selection over whole or not at all. Ticks {1, 2} with {1, 3} choosable give valid =
// {1}, which differs from the ticks, so the callback is skipped and the message appears. A missing
// callback and one that returns false end the same way.
void WindowSelectionSheet::confirmSelection()
{
    QSet<quint32> valid = selectableWindowIDs();
    valid.intersect(m_selected);
    bool confirmed = false;
    if (valid == m_selected && m_values.onConfirm) {
        // Becomes null if the callback destroys the sheet; after the call no member may be touched
        // until this has been checked.
        const QPointer<WindowSelectionSheet> self(this);
        // A copy: the store's change may redraw the sheet, replacing its values while this runs.
        const auto onConfirm = m_values.onConfirm;
        confirmed = onConfirm(valid);
        if (!self)
            return; // the confirmation closed the board's sheet under us
    }
    if (confirmed) {
        accept();
        return;
    }
    // Asks again instead of using valid, because the callback may have led to setValues() and so
    // changed what can be chosen.
    m_selected.intersect(selectableWindowIDs());
    m_errorMessage = m_values.copy.windowListChanged();
    rebuild();
}

QList<WindowSelectionSheetRow*> WindowSelectionSheet::rows() const
{
    return m_order;
}

// Sets the texts that depend only on the copy and the goal. Those of the count and the confirm
// button depend on the selection too, so rebuild() sets them.
void WindowSelectionSheet::applyTexts()
{
    const TamsoCopy& copy = m_values.copy;
    setWindowTitle(copy.selectWindowsTitle(m_values.goal.title));
    m_title->setText(copy.selectWindowsTitle(m_values.goal.title));
    m_hint->setText(copy.selectWindowsHint());
    m_search->setPlaceholderText(copy.searchPlaceholder());
    m_search->setAccessibleName(copy.searchPlaceholder());
    m_empty->setText(copy.noMatchingWindows());
    m_cancel->setText(copy.cancel());
}

// Matches the rows to the filtered list in three steps: reuse or create a row for each shown
// window, drop the rows left over, then redo the layout if the order changed. It only reads
// m_selected, so typing a search never loses a tick.
void WindowSelectionSheet::rebuild()
{
    const WindowSelectionSheetList list{m_values.goal, m_values.goals, m_values.windows, m_values.copy.unsorted()};
    const QList<WindowItem> shown = list.filteredWindows(m_search->text());
    const TamsoCopy& copy = m_values.copy;

    // Rows are kept by window number, so a redraw keeps their converted previews.
    QHash<quint32, WindowSelectionSheetRow*> kept;
    QList<WindowSelectionSheetRow*> order;
    order.reserve(shown.size());
    for (const WindowItem& window : shown) {
        // A window number listed twice gets one row, at its first place. Otherwise the second
        // entry would find nothing to take and create a row that replaces the first one in kept.
        if (kept.contains(window.id))
            continue;
        // take() also removes the row from the old map, so what is left there after the loop is
        // exactly the rows to drop.
        WindowSelectionSheetRow* row = m_rowsByWindow.take(window.id);
        if (!row) {
            row = new WindowSelectionSheetRow(m_listContent);
            // Connected only on creation: a second connection on a reused row would toggle twice
            // per click and leave the tick unchanged.
            connect(row, &QAbstractButton::clicked, this, [this, row] { toggle(row->windowID()); });
        }
        WindowSelectionSheetRow::Values values;
        values.window = window;
        values.displayTitle = WindowSelectionSheetList::displayTitle(window);
        values.inGoal = list.isInGoal(window);
        values.secondLine =
            values.inGoal ? copy.alreadyInGoal() : copy.currentWindowLocation(list.currentLocationTitle(window));
        values.selected = m_selected.contains(window.id);
        const auto preview = m_values.previews.constFind(window.id);
        if (preview != m_values.previews.constEnd())
            values.preview = *preview;
        values.applicationIcon = m_values.applicationIcon;
        row->setValues(std::move(values));
        kept.insert(window.id, row);
        order.append(row);
    }
    for (WindowSelectionSheetRow* gone : std::as_const(m_rowsByWindow)) {
        m_listLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater(); // it may be the row whose click got us here
    }
    m_rowsByWindow = std::move(kept);
    // The same rows in the same order need no layout work. A dropped row that was in m_order makes
    // the two lists differ, so m_order never keeps a pointer to it.
    if (order != m_order) {
        for (WindowSelectionSheetRow* row : std::as_const(m_order))
            m_listLayout->removeWidget(row);
        for (qsizetype index = 0; index < order.size(); ++index) {
            // With two rows, indexes 0 and 1 are filled, and the empty notice and the stretch move
            // to 2 and 3.
            m_listLayout->insertWidget(int(index), order[index]);
            order[index]->show();
        }
        m_order = std::move(order);
    }
    m_emptyBox->setVisible(m_order.isEmpty());

    m_errorText->setText(m_errorMessage.value_or(QString()));
    m_errorRow->setVisible(m_errorMessage.has_value());
    // Counts ticks that the search hides as well, since confirming includes them.
    const qint64 count = m_selected.size();
    m_count->setText(copy.selectedWindowCount(count));
    m_confirm->setText(copy.confirmWindowSelection(count));
    m_confirm->setEnabled(!m_selected.isEmpty());
}

} // namespace tamso
