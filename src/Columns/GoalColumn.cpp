#include "Columns/GoalColumn.h"

#include "Columns/AccessibleRole.h"
#include "Columns/Badges.h"
#include "Columns/ColumnCardFace.h"
#include "Columns/ColumnText.h"
#include "Columns/GoalColumnParts.h"
#include "Columns/Symbols.h"
#include "Columns/TodoRow.h"
#include "Columns/WaterfallLayout.h"
#include "Model/StoredForm.h"
#include "Model/TodoDragPayload.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tamso {

namespace {

QColor priorityColor(GoalPriority priority)
{
    switch (priority) {
    case GoalPriority::p0: return SystemColor::red();
    case GoalPriority::p1: return QColor(0xFF, 0x95, 0x00);
    case GoalPriority::p2: return SystemColor::blue();
    case GoalPriority::p3: return SystemColor::gray();
    }
    // Reached for a value that none of the cases names, so the function returns a colour for it
    // too.
    return SystemColor::gray();
}

// Opens a menu made for one showing; it deletes itself when it closes.
void popupMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPosition)
{
    // An empty menu is not shown; the unique_ptr deletes it on return.
    if (!menu || menu->isEmpty())
        return;
    // popup() returns while the menu is still open, so the unique_ptr has to let go of it first;
    // otherwise the menu would be destroyed at the end of this function.
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(globalPosition);
}

template <typename T>
bool sameList(const T& a, const T& b)
{
    return a == b;
}

} // namespace

// --- value

bool GoalColumnValue::sameAppearance(const GoalColumnValue& o) const
{
    // Functions cannot be compared, so a callback counts by being set or not: swapping one
    // onRename for another leaves the values equal, removing it does not. Callbacks that change no
    // control, such as onFocus or onAssign, are left out. A new field that affects the display
    // must be added here, or setValue() takes its short path and the change stays unseen.
    return title == o.title && subtitle == o.subtitle && copy.language() == o.copy.language() && accent == o.accent
        && windows == o.windows && windowMoveTargets == o.windowMoveTargets && goalID == o.goalID
        && todoCount == o.todoCount && priority == o.priority && bool(onChangePriority) == bool(o.onChangePriority)
        && isGoalReorderingEnabled == o.isGoalReorderingEnabled && todos == o.todos && moveTargets == o.moveTargets
        && isAddingTodo == o.isAddingTodo && bool(onRequestAddTodo) == bool(o.onRequestAddTodo)
        && bool(onCancelAddTodo) == bool(o.onCancelAddTodo) && isSelected == o.isSelected && isExpanded == o.isExpanded
        && selectedWindowID == o.selectedWindowID && bool(onAddTerminal) == bool(o.onAddTerminal)
        && bool(onAddChrome) == bool(o.onAddChrome) && bool(onAddExistingWindows) == bool(o.onAddExistingWindows)
        && canShowAllWindows == o.canShowAllWindows && bool(onShowAllWindows) == bool(o.onShowAllWindows)
        && bool(onRename) == bool(o.onRename) && bool(onDelete) == bool(o.onDelete)
        && highlightedTodoID == o.highlightedTodoID;
}

QString ColumnDrop::goalPayload(const QUuid& goalID)
{
    // handleColumnDrop() recognises a dragged goal by this prefix and parses the rest as the id,
    // so both sides have to use the same form.
    return goalPrefix + uuidText(goalID);
}

// Reads an optional sign and then ASCII digits up to the end of the text. "+12" gives 12 and "-0"
// gives 0; "", "+", " 7", "7a" and "-5" give nothing.
std::optional<quint32> ColumnDrop::parseWindowNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Covers both empty text and a sign with nothing after it.
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + quint64(c.unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is:
        // 4294967295 passes, while 4294967296 is refused at its last digit.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // A minus sign is allowed on zero only: no other negative number is an unsigned one.
    if (negative && value != 0)
        return std::nullopt;
    return quint32(value);
}

// --- CapsuleButton

CapsuleButton::CapsuleButton(QWidget* parent) : QAbstractButton(parent)
{
    // A click on the capsule leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QFont CapsuleButton::labelFont() const
{
    // Measuring and painting both take the font from here, so the size hint fits the text that is
    // drawn.
    return boardFont(10, m_weight);
}

void CapsuleButton::setLook(const QString& symbol, const QString& text, const QColor& textColor, const QColor& fill,
                            QFont::Weight weight)
{
    // The header calls this for each value it applies; an unchanged look returns before the cached
    // size is dropped or a repaint is asked for.
    if (symbol == m_symbol && text == this->text() && textColor == m_textColor && fill == m_fill && weight == m_weight)
        return;
    m_symbol = symbol;
    m_textColor = textColor;
    m_fill = fill;
    m_weight = weight;
    // The cached size is keyed by the text alone, but the symbol and the weight change the width
    // too, so it has to go even when the text stays the same.
    m_hint.reset();
    setText(text);
    updateGeometry();
    update();
}

QSize CapsuleButton::sizeHint() const
{
    // Header layouts and paints ask again and again; measuring the label is what costs, so the answer is
    // kept for as long as the label and its font stay.
    if (m_hint && m_hint->first == text())
        return m_hint->second;
    const QFontMetricsF metrics(labelFont());
    // 7 on each side of the label, plus a 12 wide symbol and a gap of 4 when there is one. A label
    // 20.3 wide with a symbol needs 20.3 + 14 + 16 = 50.3, rounded up to 51.
    qreal width = metrics.horizontalAdvance(text()) + 14;
    if (!m_symbol.isEmpty())
        width += 12 + 4;
    const QSize hint(int(std::ceil(width)), int(std::ceil(std::max<qreal>(metrics.height(), 12) + 8)));
    // The text is kept beside the size because setText() can also be called without setLook(), and
    // then nothing resets the cache.
    m_hint = std::pair(text(), hint);
    return hint;
}

void CapsuleButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        // A new font leaves the text as it was, so the key would still match and the old size
        // would be returned.
        m_hint.reset();
        updateGeometry();
    }
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const QSize hint = sizeHint();
    // The capsule keeps its hinted size and is centred, so a button given more room does not
    // stretch it.
    const QRectF capsule((bounds.width() - hint.width()) / 2, (bounds.height() - hint.height()) / 2, hint.width(),
                         hint.height());
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, m_fill);
    // The insets of 7, the symbol width of 12 and the gap of 4 repeat the sums in sizeHint();
    // changing them in one place alone would leave the text clipped or off centre.
    qreal x = capsule.left() + 7;
    if (!m_symbol.isEmpty()) {
        paintSymbol(painter, QRectF(x, capsule.top(), 12, capsule.height()), m_symbol, 11, m_textColor, labelFont());
        x += 12 + 4;
    }
    painter.setFont(labelFont());
    painter.setPen(m_textColor);
    painter.drawText(QRectF(x, capsule.top(), capsule.right() - 7 - x, capsule.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

// --- header

namespace {
// A control goes when its callback does. It may be the one whose click led here, so it is hidden now
// and deleted once its event has returned.
template <typename T>
void discard(T*& widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    // The caller's member is cleared through the reference, so visibleActions() leaves the control
    // out at once and a later value can create a fresh one.
    widget = nullptr;
}
} // namespace

namespace {
constexpr int dotSize = 10;
constexpr int headerSpacing = 10;
constexpr int actionSpacing = 6;
// Kept free between the texts and the first action; textWidth() subtracts it.
constexpr int minimumGap = 8;
} // namespace

// The header becomes a child of the column's content widget, so that widget has to exist before
// the header is made.
GoalColumnHeader::GoalColumnHeader(GoalColumn* column) : QWidget(column->columnContent()), m_column(column)
{
    setObjectName(QStringLiteral("goalHeader"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QWidget* GoalColumnHeader::addTodoControl() const
{
    // One slot with two possible controls: apply() creates one and discards the other, so after
    // the first value exactly one of them is set. Before that the result is null.
    return m_addTodo ? static_cast<QWidget*>(m_addTodo) : static_cast<QWidget*>(m_checklist);
}

QWidget* GoalColumnHeader::windowControl() const
{
    return m_windowMenuBadge ? static_cast<QWidget*>(m_windowMenuBadge) : static_cast<QWidget*>(m_windowBadge);
}

// Brings each control in line with the value: made when its callback appears, updated while it
// stays, discarded when the callback goes. `old` is null for the first value and serves only to
// detect a change of language.
void GoalColumnHeader::apply(const GoalColumnValue& value, const GoalColumnValue* old)
{
    const TamsoCopy& copy = value.copy;
    // Tooltips and labels are set again on every call, and the priority and goal menus are built
    // at each click. The window menu alone keeps its texts between values, so it needs to know
    // about this.
    const bool languageChanged = !old || old->copy.language() != copy.language();
    m_title = value.title;
    m_subtitle = value.subtitle;
    m_accent = value.accent;

    // 1. Add-todo button or checklist badge.
    if (value.onRequestAddTodo) {
        discard(m_checklist);
        if (!m_addTodo) {
            m_addTodo = new AddIconButton(AddIconKind::todo, QSize(24, 24), this);
            m_addTodo->setObjectName(QStringLiteral("addTodoButton"));
            m_addTodo->setFocusPolicy(Qt::NoFocus);
            // The callback is copied out of the value before the call, because running it may lead
            // to setValue(), which replaces the stored value while the callback is still
            // executing.
            connect(m_addTodo, &QAbstractButton::clicked, this, [column = m_column] {
                if (auto request = column->value().onRequestAddTodo)
                    request();
            });
            m_addTodo->show();
        }
        m_addTodo->setToolTip(copy.addTodo());
        m_addTodo->setAccessibleName(copy.addTodo());
    } else {
        discard(m_addTodo);
        if (!m_checklist) {
            m_checklist = new GoalMetricBadge(QStringLiteral("checklist"), value.todoCount, this);
            m_checklist->setObjectName(QStringLiteral("checklistBadge"));
            m_checklist->show();
        }
        m_checklist->setValue(value.todoCount);
    }

    // 2. Priority menu.
    if (value.priority && value.onChangePriority) {
        if (!m_priority) {
            m_priority = new CapsuleButton(this);
            m_priority->setObjectName(QStringLiteral("priorityButton"));
            // The menu is built at the click, so its tick marks the priority the column has at
            // that moment.
            connect(m_priority, &QAbstractButton::clicked, this,
                    [this] { popup(m_column->makePriorityMenu(), m_priority); });
            m_priority->show();
        }
        const QColor color = priorityColor(*value.priority);
        m_priority->setLook(QString(), copy.priorityBadge(*value.priority), color, withAlpha(color, 0.12), QFont::Bold);
        m_priority->setToolTip(copy.priorityMenuHelp());
        m_priority->setAccessibleName(copy.priorityBadge(*value.priority));
    } else {
        discard(m_priority);
    }

    // 3. All button.
    if (value.onShowAllWindows) {
        if (!m_all) {
            m_all = new CapsuleButton(this);
            m_all->setObjectName(QStringLiteral("allWindowsButton"));
            connect(m_all, &QAbstractButton::clicked, this, [column = m_column] {
                if (auto show = column->value().onShowAllWindows)
                    show();
            });
            m_all->show();
        }
        // With canShowAllWindows false the button keeps its place but is greyed and disabled; it
        // goes away only when the callback does.
        m_all->setLook(QStringLiteral("rectangle.stack"), copy.allWindows(),
                       value.canShowAllWindows ? SystemColor::primary() : SystemColor::secondary(), QColor(0, 0, 0, 15),
                       QFont::DemiBold);
        m_all->setEnabled(value.canShowAllWindows);
        m_all->setToolTip(copy.showAllWindowsHelp());
        m_all->setAccessibleName(copy.showAllWindowsHelp());
    } else {
        discard(m_all);
    }

    // 4. Window menu or window badge.
    const qint64 windowCount = value.windows.size();
    // The menu offers a terminal and a browser entry, so both callbacks are required; with one
    // missing, the plain count badge takes its place.
    if (value.onAddTerminal && value.onAddChrome) {
        discard(m_windowBadge);
        if (!m_windowMenuBadge) {
            m_windowMenuBadge = new GoalActionBadge(QStringLiteral("macwindow"), windowCount, this);
            m_windowMenuBadge->setObjectName(QStringLiteral("windowMenuBadge"));
            m_windowMenuBadge->setFocusPolicy(Qt::NoFocus);
            m_windowMenuBadge->show();
        }
        // The menu is kept from value to value. Its items look up the callbacks when triggered, so
        // a language change is what makes it stale.
        if (!m_windowMenu || languageChanged) {
            if (m_windowMenu)
                m_windowMenu->deleteLater(); // it may be the menu whose item led here
            m_windowMenu = m_column->makeWindowMenu().release();
            // setParent() replaces the window flags, so the menu's own flags are passed back in;
            // without them it would become an ordinary child widget instead of a popup. From here
            // on the header owns it.
            m_windowMenu->setParent(this, m_windowMenu->windowFlags());
            m_windowMenuBadge->setMenu(m_windowMenu);
        }
        m_windowMenuBadge->setValue(windowCount);
        m_windowMenuBadge->setToolTip(copy.addWindowMenuHelp());
    } else {
        discard(m_windowMenuBadge);
        if (m_windowMenu)
            m_windowMenu->deleteLater();
        // Cleared so that a later value with both callbacks builds a new menu instead of using the
        // one awaiting deletion.
        m_windowMenu = nullptr;
        if (!m_windowBadge) {
            m_windowBadge = new GoalMetricBadge(QStringLiteral("macwindow"), windowCount, this);
            m_windowBadge->setObjectName(QStringLiteral("windowBadge"));
            m_windowBadge->show();
        }
        m_windowBadge->setValue(windowCount);
    }

    // 5. Goal-actions menu.
    if (value.onDelete) {
        if (!m_actions) {
            m_actions = new SymbolButton(QStringLiteral("ellipsis"), 16, SystemColor::secondary(), this);
            m_actions->setFrameSize(QSize(24, 24));
            m_actions->setObjectName(QStringLiteral("goalActionsButton"));
            connect(m_actions, &QAbstractButton::clicked, this,
                    [this] { popup(m_column->makeGoalActionsMenu(), m_actions); });
            m_actions->show();
        }
        m_actions->setToolTip(copy.moreGoalActions());
        m_actions->setAccessibleName(copy.moreGoalActions());
    } else {
        discard(m_actions);
    }

    setAccessibleName(value.title);
    updateGeometry();
    // New or resized controls have to be placed here, because the header itself may keep its size
    // and then gets no resize event.
    layoutActions();
    update();
}

QList<QWidget*> GoalColumnHeader::visibleActions() const
{
    QList<QWidget*> actions;
    // This order is the order on screen, from left to right. Slots that are empty are skipped, so
    // before the first value the list is empty.
    for (QWidget* widget : {addTodoControl(), static_cast<QWidget*>(m_priority), static_cast<QWidget*>(m_all),
                            windowControl(), static_cast<QWidget*>(m_actions)}) {
        if (widget)
            actions << widget;
    }
    return actions;
}

int GoalColumnHeader::actionsWidth() const
{
    int width = 0;
    const QList<QWidget*> actions = visibleActions();
    for (QWidget* widget : actions)
        width += widget->sizeHint().width();
    // Gaps lie between actions only: widths 24, 40 and 24 give 88 + 2 * 6 = 100. The max keeps an
    // empty list at 0 instead of minus one gap.
    return width + actionSpacing * std::max<int>(0, int(actions.size()) - 1);
}

int GoalColumnHeader::textWidth(int width) const
{
    // With a width of 300 and actions taking 100, the texts get 300 - 10 - 10 - 8 - 100 = 172. The
    // floor of 40 keeps the wrapping width positive when the actions leave almost nothing.
    return std::max(40, width - dotSize - headerSpacing - minimumGap - actionsWidth());
}

void GoalColumnHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        // The cache compares texts and width but not the font, so a font change has to drop it.
        m_textHeight.reset();
        updateGeometry();
    }
}

int GoalColumnHeader::heightForWidth(int width) const
{
    // Asked at every layout pass of the board; wrapping the texts is what costs, so the answer is kept
    // for the same texts at the same width.
    const int available = textWidth(width);
    // The key is the width left for the texts, not the header's own, so an action that appears or
    // grows also causes a new measurement.
    if (!m_textHeight || m_textHeight->width != available || m_textHeight->title != m_title
        || m_textHeight->subtitle != m_subtitle)
        m_textHeight = TextHeight{available, m_title, m_subtitle, headerTextHeight(m_title, m_subtitle, available, 1)};
    const int text = m_textHeight->height;
    int actions = 0;
    for (QWidget* widget : visibleActions())
        actions = std::max(actions, widget->sizeHint().height());
    // The tallest of the texts, the actions and the accent dot, which is drawn 5 below the top and
    // so ends at 15.
    return std::max({text, actions, dotSize + 5});
}

QSize GoalColumnHeader::sizeHint() const
{
    return heightForWidthHint(*this, 300);
}

void GoalColumnHeader::layoutActions()
{
    const QList<QWidget*> actions = visibleActions();
    int rowHeight = 0;
    for (QWidget* widget : actions)
        rowHeight = std::max(rowHeight, widget->sizeHint().height());
    // The actions are aligned right: in a header 300 wide with actions taking 100, the first
    // starts at 200. Each is then centred within the height of the tallest action, not within the
    // whole header.
    int x = width() - actionsWidth();
    for (QWidget* widget : actions) {
        const QSize size = widget->sizeHint();
        widget->setGeometry(x, (rowHeight - size.height()) / 2, size.width(), size.height());
        x += size.width() + actionSpacing;
    }
}

void GoalColumnHeader::resizeEvent(QResizeEvent*)
{
    layoutActions();
}

void GoalColumnHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_accent);
    painter.drawEllipse(QRectF(0, 5, dotSize, dotSize));
    const int left = dotSize + headerSpacing;
    // The same width that heightForWidth() measured with, so the text wraps on the same lines as
    // the height allows for.
    const int width = textWidth(this->width());
    drawHeaderText(painter, QPointF(left, 0), width, m_title, m_subtitle, 1);
}

void GoalColumnHeader::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = m_column->makeHeaderContextMenu();
    if (menu->isEmpty()) {
        // Ignoring the event passes it on to the parent widget, which may have a menu of its own.
        event->ignore();
        return;
    }
    popupMenu(std::move(menu), event->globalPos());
}

void GoalColumnHeader::popup(std::unique_ptr<QMenu> menu, QWidget* under)
{
    // Opens at the lower left corner of the control that was clicked.
    popupMenu(std::move(menu), under->mapToGlobal(QPoint(0, under->height())));
}

// --- window area

GoalWindowArea::GoalWindowArea(GoalColumn* column) : QWidget(column->columnContent()), m_column(column)
{
    setObjectName(QStringLiteral("windowArea"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The cards sit in a widget of their own so that the whole grid can move into the scroll area
    // and back out without touching them.
    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("windowGrid"));
    m_layout = new WaterfallLayout(WaterfallSpec::windowGrid(), m_grid);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The area places the grid by hand, not through a layout, so it has to watch for the grid's
    // layout requests itself.
    m_grid->installEventFilter(this);
}

GoalWindowArea::~GoalWindowArea() = default;

WindowCardValue GoalWindowArea::cardValue(const GoalColumnValue& value, const WindowItem& window) const
{
    // A guarded pointer: a card callback that fires after the column is gone does nothing.
    QPointer<GoalColumn> column = m_column;
    WindowCardValue card;
    card.window = window;
    // Preview and message come from optional functions; without them the card simply gets none.
    card.preview = value.preview ? value.preview(window.id) : std::nullopt;
    card.previewMessage = value.previewMessage ? value.previewMessage(window) : std::nullopt;
    card.copy = value.copy;
    // The callbacks read the column's current value when they fire, so a card never calls a stale binding.
    card.onFocus = [column, window] {
        if (column && column->value().onFocus)
            column->value().onFocus(window);
    };
    card.onCloseProcess = [column, window] {
        if (column && column->value().onCloseProcess)
            column->value().onCloseProcess(window);
    };
    card.moveTargets = value.windowMoveTargets;
    card.onMoveToTarget = [column](quint32 windowID, std::optional<QUuid> goalID) {
        if (column && column->value().onMoveWindow)
            column->value().onMoveWindow(windowID, goalID);
    };
    card.onCreateGoal = [column] {
        if (column && column->value().onCreateGoal)
            column->value().onCreateGoal();
    };
    card.isSelected = value.selectedWindowID && *value.selectedWindowID == window.id;
    card.appIcon = value.appIcon;
    return card;
}

// Matches cards to windows by window number: cards of vanished windows go, the others are kept and
// updated, missing ones are created, and the layout is put in the value's order. setValue() also
// calls this for values of equal appearance, so the work is arranged to cause no layout when
// nothing moved.
void GoalWindowArea::apply(const GoalColumnValue& value, bool firstValue)
{
    bool geometryChanged = false;
    // These three affect painting alone, so a repaint is enough.
    if (m_hint != value.copy.dropWindowHere() || m_accent != value.accent || m_selected != value.isSelected) {
        m_hint = value.copy.dropWindowHere();
        m_accent = value.accent;
        m_selected = value.isSelected;
        update();
    }

    QList<quint32> order;
    QSet<quint32> shown;
    for (const WindowItem& window : value.windows) {
        if (shown.contains(window.id))
            continue; // window numbers are distinct; a repeated one is shown once
        shown.insert(window.id);
        order << window.id;
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!shown.contains(it.key())) {
            // Taken out of the layout at once, because the card itself lives on until its deferred
            // deletion and would still occupy a place.
            m_layout->removeWidget(it.value());
            it.value()->hide();
            it.value()->deleteLater(); // it may be the card whose click led to this value
            it = m_cards.erase(it);
            geometryChanged = true;
        } else {
            ++it;
        }
    }
    int index = 0;
    for (const WindowItem& window : value.windows) {
        // Skips the repeats: for windows 7, 7, 3 the order is 7, 3. The second 7 is compared with
        // the 3 expected next and passed over, then 3 takes index 1.
        if (order.value(index) != window.id)
            continue;
        WindowCard* card = m_cards.value(window.id);
        if (!card) {
            card = new WindowCard(m_grid);
            card->setFixedHeight(WindowCard::cardHeight);
            m_layout->addWidget(card);
            m_cards.insert(window.id, card);
            geometryChanged = true;
        }
        // Done for kept cards as well as new ones, so the layout follows the order of the value.
        m_layout->moveWidget(card, index);
        card->setValue(cardValue(value, window));
        card->show();
        ++index;
    }
    // Catches a pure reordering, where no card was added or removed but the columns can still come
    // out at different heights.
    if (order != m_order) {
        m_order = order;
        geometryChanged = true;
    }

    // From nine windows on, the grid scrolls inside the area.
    const bool scrolls = m_order.size() >= scrollThreshold;
    if (scrolls && !m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("windowScrollArea"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // Lets the scroll area fit the grid to the width of the viewport.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(m_grid);
        // setWidget() switches the grid's background filling on, so turning it off has to come
        // afterwards; otherwise the grid would cover the area's tinted background.
        m_grid->setAutoFillBackground(false);
        // actionTriggered comes from scrolling by the user. Setting the bar's value, as the
        // animation in scrollToCard() does, does not emit it and so is not reported as activity.
        connect(m_scroll->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [column = m_column] {
            if (column->value().onScrollActivity)
                column->value().onScrollActivity();
        });
        m_scroll->show();
        geometryChanged = true;
    } else if (!scrolls && m_scroll) {
        if (m_scrollAnimation)
            m_scrollAnimation->stop();
        // The grid has to be taken out before the scroll area is deleted, or it would be destroyed
        // with it, cards included.
        m_grid = m_scroll->takeWidget();
        m_grid->setParent(this);
        delete m_scroll;
        m_scroll = nullptr;
        // The animation is a child of the scroll area and was deleted with it; only the pointer is
        // left to clear.
        m_scrollAnimation = nullptr;
        geometryChanged = true;
    }
    // Also shows the grid again after a move between parents, since setParent() hides a widget.
    // With no windows it stays hidden and paintEvent() draws the hint.
    m_grid->setVisible(!m_order.isEmpty());

    if (geometryChanged) {
        // Both are needed: this asks the parent for a new height, while layoutContent() places the
        // grid at once, even if the area ends up the same size and gets no resize event.
        updateGeometry();
        layoutContent();
    }

    // The keyboard's window selection scrolls its card to the centre; only changes count, and a
    // change to no selection leaves the scroll position as it is.
    const std::optional<quint32> selected = value.selectedWindowID;
    // The first value only records its selection, so a column does not scroll as it appears.
    if (!firstValue && selected != m_selectedWindow && selected)
        scrollToCard(*selected);
    m_selectedWindow = selected;
}

int GoalWindowArea::gridHeight(int width) const
{
    // Before the area has its real size the width less the padding can be zero or negative; the
    // layout is asked for at least 1.
    return m_layout->heightForWidth(std::max(1, width));
}

int GoalWindowArea::heightForWidth(int width) const
{
    if (m_order.isEmpty())
        return std::max(minimumHeight, hintHeight + 2 * padding);
    // Below the threshold the area is as high as the grid. From the threshold on the height is
    // fixed whatever the number of cards, and the grid is not measured.
    const int content = m_order.size() >= scrollThreshold ? scrollHeight : gridHeight(width - 2 * padding);
    return std::max(minimumHeight, content + 2 * padding);
}

QSize GoalWindowArea::sizeHint() const
{
    return heightForWidthHint(*this, 300);
}

void GoalWindowArea::layoutContent()
{
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    // Once scrolling, the scroll area sizes the grid, so only the scroll area is placed here.
    if (m_scroll) {
        m_scroll->setGeometry(inner.x(), inner.y(), inner.width(), scrollHeight);
    } else {
        m_grid->setGeometry(inner.x(), inner.y(), inner.width(), gridHeight(inner.width()));
    }
}

void GoalWindowArea::resizeEvent(QResizeEvent*)
{
    layoutContent();
}

bool GoalWindowArea::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's own layout asks for room when its cards change.
    if (watched == m_grid && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Inside the scroll area the outer height is constant and the grid is resized there, so
        // there is nothing to place again.
        if (!m_scroll)
            layoutContent();
    }
    return QWidget::eventFilter(watched, event);
}

void GoalWindowArea::scrollToCard(quint32 windowID)
{
    WindowCard* card = m_cards.value(windowID);
    // Without a scroll area every card is already in view, so there is nothing to do.
    if (!card || !m_scroll)
        return;
    // A card added or moved by the same value still has its old geometry until the layout runs;
    // running it now makes the position below the right one.
    m_grid->layout()->activate();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Puts the card's centre in the middle of the viewport: centre 500 in a viewport 300 high
    // gives 350. A centre of 80 would give -70 and is clamped to the top of the range.
    const int target =
        std::clamp(card->geometry().center().y() - m_scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
    if (!m_scrollAnimation) {
        // Owned by the scroll area, so it cannot outlive the bar it drives.
        m_scrollAnimation = new QPropertyAnimation(bar, "value", m_scroll);
        m_scrollAnimation->setDuration(scrollMilliseconds);
        m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_scrollAnimation->stop();
    // Starting from the current position lets a second selection during a scroll carry on from
    // there without a jump.
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void GoalWindowArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal line = m_selected ? 2.5 : 0;
    // The outline is centred on its path, so the path moves in by half the line width, 1.25 for a
    // selected column, to keep the whole line inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 16, 16);
    painter.fillPath(path, m_selected ? withAlpha(m_accent, 0.11) : QColor(0, 0, 0, int(std::lround(0.035 * 255))));
    if (m_selected) {
        painter.setPen(QPen(m_accent, line));
        painter.drawPath(path);
    }
    if (m_order.isEmpty()) {
        const QRect hint(padding, padding, width() - 2 * padding, std::max(hintHeight, height() - 2 * padding));
        painter.setFont(boardFont(12));
        painter.setPen(SystemColor::tertiary());
        painter.drawText(hint, Qt::AlignCenter | Qt::TextWordWrap, m_hint);
    }
}

// --- card face

GoalColumnContent::GoalColumnContent(GoalColumn* column) : ColumnCardFace(column), m_column(column)
{
    setObjectName(QStringLiteral("goalColumnContent"));
    setAcceptDrops(true);
    // Starts switched off and without a payload; GoalColumn::setValue() sets both once the goal is
    // known.
    m_drag = new GoalDragModifier(this, false, QString());
}

void GoalColumnContent::setParts(GoalColumnHeader* header, GoalWindowArea* windows)
{
    m_header = header;
    m_windows = windows;
    layoutChildren();
}

void GoalColumnContent::setTodoList(TodoListView* list)
{
    m_list = list;
    // The list is created after the other parts, so the window area has to move down to make room
    // for it.
    layoutChildren();
    updateGeometry();
}

// Adds up the same pieces in the same order as layoutChildren(); a change in one has to be made in
// the other, or the content is cut off or leaves a gap. A hidden list adds neither its height nor
// its spacing.
int GoalColumnContent::heightForWidth(int width) const
{
    const int inner = std::max(1, width - 2 * padding);
    int height = padding;
    if (m_header)
        height += m_header->heightForWidth(inner);
    if (m_list && m_list->isVisibleTo(this))
        height += spacing + m_list->heightForWidth(inner);
    if (m_windows)
        height += spacing + m_windows->heightForWidth(inner);
    return height + padding;
}

QSize GoalColumnContent::sizeHint() const
{
    return heightForWidthHint(*this, 340);
}

void GoalColumnContent::layoutChildren()
{
    const int inner = std::max(1, width() - 2 * padding);
    int y = padding;
    if (m_header) {
        const int h = m_header->heightForWidth(inner);
        m_header->setGeometry(padding, y, inner, h);
        y += h;
    }
    // isVisibleTo() asks whether the list would show if this widget did, so the answer is right
    // even while the column itself is not on screen. isVisible() would be false then.
    if (m_list && m_list->isVisibleTo(this)) {
        y += spacing;
        const int h = m_list->heightForWidth(inner);
        m_list->setGeometry(padding, y, inner, h);
        y += h;
    }
    if (m_windows) {
        y += spacing;
        m_windows->setGeometry(padding, y, inner, m_windows->heightForWidth(inner));
    }
}

void GoalColumnContent::paintEvent(QPaintEvent*)
{
    const GoalColumnValue& value = m_column->value();
    // A drag over the column and a selection share the tint, but only the selection draws the
    // thicker border.
    const bool lit = m_column->isTargeted() || value.isSelected;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, lit ? withAlpha(value.accent, 0.12) : QColor(Qt::white),
              lit ? withAlpha(value.accent, 0.75) : QColor(0, 0, 0, int(std::lround(0.09 * 255))),
              value.isSelected ? 2 : 1);
}

void GoalColumnContent::clicked()
{
    if (m_column->value().onSelect)
        m_column->value().onSelect();
}

void GoalColumnContent::dragEnterEvent(QDragEnterEvent* event)
{
    // Any text is let in and lights up the column; whether it means something here is decided at
    // the drop by handleColumnDrop().
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_column->setTargeted(true);
}

void GoalColumnContent::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GoalColumnContent::dragLeaveEvent(QDragLeaveEvent*)
{
    m_column->setTargeted(false);
}

void GoalColumnContent::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here.
    m_column->setTargeted(false);
    QStringList items;
    if (event->mimeData()->hasText())
        items << event->mimeData()->text();
    // Text that is neither a goal nor a window number is refused, and so is a drop without text,
    // which arrives as an empty list.
    if (m_column->handleColumnDrop(items))
        event->acceptProposedAction();
    else
        event->ignore();
}

// --- rename sheet

GoalRenameSheet::GoalRenameSheet(GoalColumn* column) : QDialog(column), m_column(column)
{
    setObjectName(QStringLiteral("renameSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(390);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(18);
    m_title = new QLabel(this);
    m_title->setFont(boardFont(17, QFont::Bold));
    layout->addWidget(m_title);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("renameField"));
    layout->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("renameCancel"));
    // In a dialog, Return in a field also presses an auto-default button. The field commits
    // through returnPressed, so both buttons opt out; otherwise Return could press Cancel as well.
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("renameSave"));
    m_save->setAutoDefault(false);
    // The prominent button, tinted black.
    QPalette palette = m_save->palette();
    palette.setColor(QPalette::Button, QColor(0x1C, 0x1C, 0x1E));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0xD1, 0xD1, 0xD6));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8E, 0x8E, 0x93));
    m_save->setPalette(palette);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // textEdited is emitted for typing but not for setText(), so the draft written back by
    // setDraft() does not start a loop.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_column->setRenameDraft(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_column->commitGoalRename(); });
    connect(m_save, &QPushButton::clicked, this, [this] { m_column->commitGoalRename(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_column->closeRenameSheet(true); });
    // Dismissed by the platform (Escape, the window closing): the draft keeps its text.
    connect(this, &QDialog::rejected, this, [this] {
        if (m_column->isRenaming())
            m_column->closeRenameSheet(false);
    });
}

void GoalRenameSheet::setCopy(const TamsoCopy& copy)
{
    m_title->setText(copy.renameGoalTitle());
    setWindowTitle(copy.renameGoalTitle());
    m_field->setPlaceholderText(copy.goalNamePlaceholder());
    m_field->setAccessibleName(copy.goalNamePlaceholder());
    m_cancel->setText(copy.cancel());
    m_save->setText(copy.save());
}

void GoalRenameSheet::setDraft(const QString& draft)
{
    // Each keystroke comes back here through the column. Setting equal text again would move the
    // cursor to the end while the user types in the middle.
    if (m_field->text() != draft)
        m_field->setText(draft);
    // The same blank test as in commitGoalRename(), which still needs its own because Return does
    // not go through this button.
    m_save->setEnabled(!draft.trimmed().isEmpty());
}

// --- the column

GoalColumn::GoalColumn(QWidget* parent) : ExpandableGoalCard(parent)
{
    setAccessibleRole(this, QAccessible::List);
    setObjectName(QStringLiteral("goalColumn"));
    // The order matters: header and window area take the content widget as their parent, so it
    // comes first, and it is handed to the card once its parts are in place.
    m_content = new GoalColumnContent(this);
    m_content->setParts(new GoalColumnHeader(this), new GoalWindowArea(this));
    setContent(m_content);
}

GoalColumn::~GoalColumn()
{
    // The fields go with the column; their last focus change must not reach it.
    if (TodoListView* list = todoList())
        list->disconnectFields();
}

GoalRenameSheet* GoalColumn::renameSheet() const
{
    return m_renameSheet;
}

TodoListView* GoalColumn::todoList() const
{
    // Null until applyTodoState() has had a list to show for the first time; callers have to
    // check.
    return m_content->todoList();
}

WindowCard* GoalColumn::windowCard(quint32 windowID) const
{
    return m_content->windowArea()->card(windowID);
}

void GoalColumn::setValue(GoalColumnValue value)
{
    // For the first value there is no earlier state to compare with, so the change handlers below
    // are skipped.
    const bool first = !m_hasValue;
    if (!first && m_value.sameAppearance(value)) {
        // Stored even though nothing looks different, because the callbacks may be new and
        // controls, cards and menus read them from here when they fire.
        m_value = std::move(value);
        // Previews come through a function and change without the value: hand them on. A card given an
        // equal value repaints nothing.
        if (!m_value.windows.isEmpty())
            m_content->windowArea()->apply(m_value, false);
        return;
    }
    // Kept until the end: the header, the add-row handling and the checks for vanished rows
    // compare against it.
    const GoalColumnValue old = std::move(m_value);
    m_value = std::move(value);
    m_hasValue = true;

    // Change handlers of the add row; a column first shown already adding runs none of them.
    if (!first && old.isAddingTodo != m_value.isAddingTodo) {
        // Opening the add row drops a running edit without committing it and starts with empty
        // drafts.
        if (m_value.isAddingTodo) {
            m_editingTodoID.reset();
            m_todoDraft.clear();
            m_latestTodoDraft.clear();
            requestTodoFieldFocus();
        } else if (!m_editingTodoID) {
            // By now m_value says the add row is closed and no edit is open, so this clears the
            // flag without committing the leftover draft.
            setTodoFieldFocused(false);
            m_todoDraft.clear();
            m_latestTodoDraft.clear();
        }
        // With an edit begun while the add row was open, the drafts are the edit's and stay.
    }

    m_content->header()->apply(m_value, first ? nullptr : &old);
    m_content->windowArea()->apply(m_value, first);
    // Reordering needs a goal to identify, so a column without a goal id cannot be dragged even
    // when reordering is enabled.
    m_content->dragModifier()->setEnabled(m_value.isGoalReorderingEnabled && m_value.goalID.has_value());
    m_content->dragModifier()->setValue(m_value.goalID ? ColumnDrop::goalPayload(*m_value.goalID) : QString());
    if (m_renameSheet)
        m_renameSheet->setCopy(m_value.copy);
    setAccessibleName(m_value.title);
    applyTodoState();
    setExpanded(m_value.isExpanded);
    m_content->update();

    // Open fields whose row went away commit like Return.
    const bool listShown = todoList() && todoList()->isVisibleTo(m_content);
    if (m_editingTodoID && old.todos.end() != std::find_if(old.todos.begin(), old.todos.end(), [&](const TodoItem& t) {
                               return t.id == *m_editingTodoID;
                           })) {
        const bool stillThere = listShown
            && std::any_of(m_value.todos.begin(), m_value.todos.end(),
                           [&](const TodoItem& t) { return t.id == *m_editingTodoID; });
        if (!stillThere)
            commitTodoEdit(*m_editingTodoID);
    }
    if (!first && m_value.isAddingTodo && !listShown && old.isAddingTodo && old.onRequestAddTodo)
        commitTodo();
}

bool GoalColumn::handleColumnDrop(const QStringList& items)
{
    if (items.isEmpty())
        return false;
    // Only the first item counts; further ones are ignored.
    const QString& item = items.first();
    if (item.startsWith(ColumnDrop::goalPrefix)) {
        // If the id cannot be parsed or this column has no goal, the text is not refused yet but
        // goes on to the window-number test below.
        const std::optional<QUuid> dragged = parseUuidText(item.mid(ColumnDrop::goalPrefix.size()));
        if (dragged && m_value.goalID) {
            if (m_value.onMoveGoal)
                m_value.onMoveGoal(*dragged, *m_value.goalID);
            // A recognised goal counts as accepted even when no callback is set; the same holds
            // for a window number below.
            return true;
        }
    }
    if (item.isEmpty())
        return false;
    const std::optional<quint32> number = ColumnDrop::parseWindowNumber(item);
    if (!number)
        return false;
    if (m_value.onAssign)
        m_value.onAssign(*number);
    return true;
}

bool GoalColumn::handleTodoDrop(const QStringList& items, const QUuid& targetID)
{
    bool accepted = false;
    if (!items.isEmpty()) {
        const std::optional<TodoDragPayload> payload = TodoDragPayload::fromEncodedValue(items.first());
        if (payload && payload->sourceGoalID == m_value.goalID) {
            accepted = true;
            if (payload->todoID != targetID && m_value.onMoveTodo)
                m_value.onMoveTodo(payload->todoID, targetID);
        }
    }
    // Runs for refused drops too, so the row's mark does not remain.
    setTodoDropTarget(std::nullopt);
    return accepted;
}

void GoalColumn::setTargeted(bool targeted)
{
    if (targeted == m_isTargeted)
        return;
    m_isTargeted = targeted;
    m_content->update();
}

void GoalColumn::setTodoDropTarget(std::optional<QUuid> todoID)
{
    if (todoID == m_todoDropTargetID)
        return;
    m_todoDropTargetID = todoID;
    applyTodoState();
}

// --- rename

void GoalColumn::beginRename()
{
    m_renameDraft = m_value.title;
    m_isRenaming = true;
    if (!m_renameSheet)
        m_renameSheet = new GoalRenameSheet(this);
    m_renameSheet->setCopy(m_value.copy);
    // The text has to be in the field before selectAll(), so that typing replaces the whole old
    // title.
    m_renameSheet->setDraft(m_renameDraft);
    m_renameSheet->open();
    m_renameSheet->field()->setFocus();
    m_renameSheet->field()->selectAll();
}

void GoalColumn::setRenameDraft(const QString& draft)
{
    m_renameDraft = draft;
    // Sends the draft back to the sheet so that Save is enabled or disabled as the user types.
    if (m_renameSheet)
        m_renameSheet->setDraft(draft);
}

void GoalColumn::commitGoalRename()
{
    const QString title = m_renameDraft.trimmed();
    // A blank name leaves the sheet open and the draft untouched.
    if (title.isEmpty())
        return;
    if (m_value.onRename)
        m_value.onRename(title);
    closeRenameSheet(true);
}

void GoalColumn::closeRenameSheet(bool clearDraft)
{
    if (clearDraft)
        m_renameDraft.clear();
    // Cleared before hiding, so the sheet's rejected handler would find no rename left to close.
    m_isRenaming = false;
    if (m_renameSheet && m_renameSheet->isVisible())
        m_renameSheet->hide();
}

// --- todo list

namespace {
// The pointer leads into the given list and is valid only as long as that list is not replaced or
// changed.
const TodoItem* findTodo(const QList<TodoItem>& todos, const QUuid& id)
{
    for (const TodoItem& todo : todos) {
        if (todo.id == id)
            return &todo;
    }
    return nullptr;
}
} // namespace

void GoalColumn::applyTodoState()
{
    const bool listShown = bool(m_value.onRequestAddTodo) && (!m_value.todos.isEmpty() || m_value.isAddingTodo);
    TodoListView* list = m_content->todoList();
    if (listShown && !list) {
        TodoRowActions actions;
        QPointer<GoalColumn> self = this;
        actions.toggleStatus = [self](const QUuid& id) {
            if (self && self->m_value.onToggleTodo)
                self->m_value.onToggleTodo(id);
        };
        actions.copy = [self](const QUuid& id) {
            if (!self || !self->m_value.onCopyTodo)
                return;
            if (const TodoItem* todo = findTodo(self->m_value.todos, id))
                self->m_value.onCopyTodo(*todo);
        };
        actions.dragText = [self](const QUuid& id) {
            return self ? TodoDragPayload{self->m_value.goalID, id}.encodedValue() : QString();
        };
        actions.beginEdit = [self](const QUuid& id) {
            if (!self)
                return;
            // beginEdit() gets a copy because it may call onCancelAddTodo, which can replace
            // m_value and with it the list this pointer leads into.
            if (const TodoItem* todo = findTodo(self->m_value.todos, id))
                self->beginEdit(TodoItem(*todo));
        };
        actions.contextMenu = [self](const QUuid& id, const QPoint& position) {
            if (self)
                popupMenu(self->makeTodoContextMenu(id), position);
        };
        actions.dragHover = [self](const QUuid& id, bool over) {
            if (self)
                self->setTodoDropTarget(over ? std::optional<QUuid>(id) : std::nullopt);
        };
        actions.drop = [self](const QUuid& id, const QStringList& items) {
            return self && self->handleTodoDrop(items, id);
        };
        actions.textEdited = [self](const QString& text) {
            if (self)
                self->setTodoDraft(text);
        };
        actions.commit = [self](const QUuid& id) {
            if (self)
                self->commitTodoEdit(id);
        };
        actions.close = [self](const QUuid&) {
            if (self)
                self->cancelTodoEdit();
        };
        actions.escape = [self] {
            if (self)
                self->cancelTodoEdit();
        };
        actions.focusLost = [self] {
            if (self)
                self->setTodoFieldFocused(false);
        };
        actions.commitAdd = [self] {
            if (self)
                self->commitTodo();
        };
        actions.escapeAdd = [self] {
            if (!self)
                return;
            // An edit can begin while the add row is still open; Escape then ends the edit first
            // and leaves the add row alone.
            if (self->m_editingTodoID)
                self->cancelTodoEdit();
            else
                self->cancelAddRow();
        };
        actions.closeAdd = [self] {
            if (self)
                self->cancelAddRow();
        };
        actions.focusGained = [self] {
            if (self)
                self->setTodoFieldFocused(true);
        };
        list = new TodoListView(TodoRowKind::goal, actions, m_content);
        m_content->setTodoList(list);
        list->show();
    }
    if (!list)
        return;
    list->setVisible(listShown);

    // Has to be read before setRows(), while the rows still hold their previous state.
    const std::optional<QUuid> editingBefore = [&]() -> std::optional<QUuid> {
        for (const QUuid& id : list->rowOrder()) {
            if (list->row(id)->value().isEditing)
                return id;
        }
        return std::nullopt;
    }();

    std::vector<TodoRowValue> rows;
    // A hidden list is given no rows, so none of its edit fields stay behind.
    if (listShown) {
        rows.reserve(size_t(m_value.todos.size()));
        for (const TodoItem& todo : m_value.todos) {
            rows.push_back(TodoRowValue{.todo = todo,
                                        .kind = TodoRowKind::goal,
                                        .accent = m_value.accent,
                                        .copy = m_value.copy,
                                        .isHighlighted = m_value.highlightedTodoID == todo.id,
                                        .isDropTarget = m_todoDropTargetID == todo.id,
                                        .isEditing = m_editingTodoID == todo.id});
        }
    }
    bool changed = list->setRows(rows, m_todoDraft);
    const bool addRowMade = list->setAddRowShown(listShown && m_value.isAddingTodo, m_value.accent, m_value.copy);
    changed = changed || addRowMade;
    if (addRowMade)
        requestTodoFieldFocus();
    list->showDraft(m_todoDraft);
    // The focus is requested only when the edit moves to another row, say from A to B. Later
    // values arriving during the same edit leave the focus where the user has put it.
    if (m_editingTodoID && editingBefore != m_editingTodoID && list->row(*m_editingTodoID))
        requestTodoFieldFocus();
    if (changed) {
        m_content->updateGeometry();
        m_content->update();
    }
}

void GoalColumn::setTodoDraft(const QString& draft)
{
    m_todoDraft = draft;
    // Remembers the last non-empty text, which commitText() falls back on when the field is empty
    // at commit.
    if (!draft.isEmpty())
        m_latestTodoDraft = draft;
    if (TodoListView* list = todoList())
        list->showDraft(draft);
}

void GoalColumn::requestTodoFieldFocus()
{
    // Each request outdates the earlier ones: if requests 4 and 5 are made in one turn, 4 finds
    // the counter at 5 and does nothing.
    const quint64 request = ++m_focusRequest;
    QPointer<GoalColumn> self = this;
    // Posted to the next turn, so that the field exists when it takes the focus.
    QTimer::singleShot(0, this, [self, request] {
        if (!self || request != self->m_focusRequest)
            return;
        TodoListView* list = self->todoList();
        if (!list)
            return;
        // The field is looked up when the timer fires, so it matches the edit state of that moment
        // and not of the request.
        TodoField* field = list->openField(self->m_editingTodoID);
        if (!field)
            return;
        // Moving the focus between this column's own fields is no loss of focus.
        self->m_isTodoFieldFocused = true;
        field->setFocus(Qt::OtherFocusReason);
    });
}

void GoalColumn::setTodoFieldFocused(bool focused)
{
    // Commits follow only from a real change from focused to unfocused; repeated reports end here.
    if (focused == m_isTodoFieldFocused)
        return;
    // Set before committing, because commitTodoEdit() comes back here through cancelTodoEdit() and
    // must find the flag already cleared.
    m_isTodoFieldFocused = focused;
    if (focused)
        return;
    // With both an add row and an edit open, the add row is the one committed.
    if (m_value.isAddingTodo)
        commitTodo();
    else if (m_editingTodoID)
        commitTodoEdit(*m_editingTodoID);
}

namespace {
// The commit text: the draft, or when it is empty the last non-empty one; trimmed.
QString commitText(const QString& draft, const QString& latest)
{
    // An empty draft after "Buy milk " gives "Buy milk". A draft of spaces is not empty, so it is
    // used and trims to nothing, which the callers treat as nothing to commit.
    return (draft.isEmpty() ? latest : draft).trimmed();
}
} // namespace

void GoalColumn::commitTodo()
{
    const QString title = commitText(m_todoDraft, m_latestTodoDraft);
    // Without text the add row stays open and nothing is reported.
    if (title.isEmpty())
        return;
    if (m_value.onAddTodo)
        m_value.onAddTodo(title);
    setTodoDraft(QString());
    m_latestTodoDraft.clear();
    // The same callback closes the add row after a successful add as after a cancel.
    if (m_value.onCancelAddTodo)
        m_value.onCancelAddTodo();
}

void GoalColumn::commitTodoEdit(const QUuid& todoID)
{
    const QString title = commitText(m_todoDraft, m_latestTodoDraft);
    if (title.isEmpty())
        return;
    if (m_value.onUpdateTodo)
        m_value.onUpdateTodo(todoID, title);
    cancelTodoEdit();
}

void GoalColumn::cancelTodoEdit()
{
    // Id and drafts go first, so the focus change below finds no edit to commit and, if the add
    // row is open, no text to add.
    m_editingTodoID.reset();
    m_todoDraft.clear();
    m_latestTodoDraft.clear();
    // The edit field goes away: its focus ends here, without a report of its own.
    if (TodoListView* list = todoList()) {
        for (const QUuid& id : list->rowOrder()) {
            if (TodoField* field = list->row(id)->field()) {
                // Has to precede clearFocus(), which would otherwise report the lost focus back to
                // the column.
                field->disconnectReports();
                if (field->hasFocus())
                    field->clearFocus();
            }
        }
    }
    setTodoFieldFocused(false);
    applyTodoState();
}

void GoalColumn::cancelAddRow()
{
    // The drafts are emptied before the callback, so a focus loss that follows from closing the
    // row has nothing to commit.
    setTodoDraft(QString());
    m_latestTodoDraft.clear();
    if (m_value.onCancelAddTodo)
        m_value.onCancelAddTodo();
}

void GoalColumn::beginEdit(const TodoItem& todo)
{
    if (m_value.isAddingTodo && m_value.onCancelAddTodo)
        m_value.onCancelAddTodo();
    // The add row's text is dropped, not added, when the focus leaves it for the edit.
    if (TodoListView* list = todoList(); list && list->addRow())
        list->addRow()->field()->disconnectReports();
    // Set after the cancel callback, which may deliver a new value at once and clear the drafts;
    // from here on they belong to the edit.
    m_editingTodoID = todo.id;
    m_todoDraft = todo.title;
    // Starting from the title means that clearing the field in one stroke and leaving it commits
    // the original title, not an empty one.
    m_latestTodoDraft = todo.title;
    // Gives the row its edit field and, as the edited id has changed, requests the focus for it.
    applyTodoState();
}

// --- menus

std::unique_ptr<QMenu> GoalColumn::makeHeaderContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    // Without the callback the menu stays empty, which the header takes as a sign to pass the
    // event on.
    if (m_value.onAddExistingWindows) {
        QAction* add =
            menu->addAction(symbolIcon(QStringLiteral("macwindow.badge.plus")), m_value.copy.addWindowsToGoal());
        add->setObjectName(QStringLiteral("addWindowsToGoal"));
        QPointer<GoalColumn> self = this;
        // The menu is the context of the connection, so the handler goes away with it; the guarded
        // pointer covers a column deleted while the menu is open.
        connect(add, &QAction::triggered, menu.get(), [self] {
            if (self && self->m_value.onAddExistingWindows)
                self->m_value.onAddExistingWindows();
        });
    }
    return menu;
}

std::unique_ptr<QMenu> GoalColumn::makePriorityMenu()
{
    auto menu = std::make_unique<QMenu>();
    QPointer<GoalColumn> self = this;
    for (GoalPriority priority : allGoalPriorities) {
        // A column without a priority matches none of the entries, so no item gets the tick.
        const QString symbol = priority == m_value.priority ? QStringLiteral("checkmark") : QStringLiteral("circle");
        QAction* item = menu->addAction(symbolIcon(symbol), m_value.copy.priorityBadge(priority));
        item->setObjectName(rawValue(priority));
        item->setData(symbol);
        connect(item, &QAction::triggered, menu.get(), [self, priority] {
            if (self && self->m_value.onChangePriority)
                self->m_value.onChangePriority(priority);
        });
    }
    return menu;
}

std::unique_ptr<QMenu> GoalColumn::makeWindowMenu()
{
    // The header keeps this menu across values, so the items test their callbacks when triggered.
    // The texts are fixed here, which is why a change of language needs a new menu.
    auto menu = std::make_unique<QMenu>();
    QPointer<GoalColumn> self = this;
    QAction* terminal = menu->addAction(symbolIcon(QStringLiteral("terminal")), m_value.copy.openTerminalInGoal());
    terminal->setObjectName(QStringLiteral("openTerminalInGoal"));
    connect(terminal, &QAction::triggered, menu.get(), [self] {
        if (self && self->m_value.onAddTerminal)
            self->m_value.onAddTerminal();
    });
    QAction* chrome = menu->addAction(symbolIcon(QStringLiteral("globe")), m_value.copy.openChromeInGoal());
    chrome->setObjectName(QStringLiteral("openChromeInGoal"));
    connect(chrome, &QAction::triggered, menu.get(), [self] {
        if (self && self->m_value.onAddChrome)
            self->m_value.onAddChrome();
    });
    return menu;
}

std::unique_ptr<QMenu> GoalColumn::makeGoalActionsMenu()
{
    auto menu = std::make_unique<QMenu>();
    // Returns an empty menu, which popupMenu() does not show. Renaming is therefore offered only
    // together with deleting.
    if (!m_value.onDelete)
        return menu;
    QPointer<GoalColumn> self = this;
    if (m_value.onRename) {
        QAction* rename = menu->addAction(symbolIcon(QStringLiteral("pencil")), m_value.copy.renameGoal());
        rename->setObjectName(QStringLiteral("renameGoal"));
        connect(rename, &QAction::triggered, menu.get(), [self] {
            if (self)
                self->beginRename();
        });
    }
    QAction* remove = menu->addAction(m_value.copy.deleteGoal());
    remove->setObjectName(QStringLiteral("deleteGoal"));
    connect(remove, &QAction::triggered, menu.get(), [self] {
        if (self && self->m_value.onDelete)
            self->m_value.onDelete();
    });
    return menu;
}

std::unique_ptr<QMenu> GoalColumn::makeTodoContextMenu(const QUuid& todoID)
{
    return makeColumnTodoMenu(this, todoID, m_value.goalID);
}

} // namespace tamso
