/*
 * Shows the top of a goal column: a coloured dot with title and subtitle on the left and a
 * right-aligned row of controls. For each new value, apply creates, updates or discards the
 * controls according to the callbacks that are set, then places them again. Clicks go back to the
 * column, which supplies the current callback or a menu. The width of the controls decides how
 * much is left for the text, and that decides the height, so measuring and painting share
 * actionsWidth and textWidth.
 */
#include "Columns/GoalColumnHeader.h"

#include "Columns/AccessibleRole.h"

#include "Columns/AddIconButton.h"
#include "Columns/CapsuleButton.h"
#include "Columns/ColumnCardFace.h"
#include "Columns/ColumnText.h"
#include "Columns/GoalActionBadge.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/GoalMetricBadge.h"
#include "Columns/PopupMenu.h"
#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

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
    // Reached only by a value outside the four enumerators; the switch has no default, so
    // compilers can warn when an enumerator is added without a colour.
    return SystemColor::gray();
}

// A control goes when its callback does. It may be the one whose click led here, so it is hidden now
// and deleted once its event has returned.
template <typename T>
void discard(T*& widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    // The pointer is taken by reference so that the member itself becomes null: visibleActions
    // then skips the control at once, and a later apply can make a new one.
    widget = nullptr;
}

constexpr int dotSize = 10;
constexpr int headerSpacing = 10;
constexpr int actionSpacing = 6;
constexpr int minimumGap = 8;

} // namespace

// The header is a child of the column's content widget, so that widget must exist before the
// header is made.
GoalColumnHeader::GoalColumnHeader(GoalColumn* column) : QWidget(column->columnContent()), m_column(column)
{
    setObjectName(QStringLiteral("goalHeader"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Null before the first apply; after it exactly one of the two controls exists. The casts give
// both branches the common type QWidget*.
QWidget* GoalColumnHeader::addTodoControl() const
{
    return m_addTodo ? static_cast<QWidget*>(m_addTodo) : static_cast<QWidget*>(m_checklist);
}

QWidget* GoalColumnHeader::windowControl() const
{
    return m_windowMenuBadge ? static_cast<QWidget*>(m_windowMenuBadge) : static_cast<QWidget*>(m_windowBadge);
}

void GoalColumnHeader::apply(const GoalColumnValue& value, const GoalColumnValue* old)
{
    const TamsoCopy& copy = value.copy;
    const bool languageChanged = !old || old->copy.language() != copy.language();
    const bool textsChanged =
        !old || m_title != value.title || m_subtitle != value.subtitle || m_accent != value.accent;
    // Measured before any control or text changes, so that the comparison at the end can tell
    // whether the text gets a different width.
    const int actionsBefore = actionsWidth();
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
            // Connected once, when the button is made, so the callback is looked up at click time
            // and is that of the latest value. The local copy keeps the function alive if the call
            // leads to a redraw that replaces the value.
            connect(m_addTodo, &QAbstractButton::clicked, this, [column = m_column] {
                if (auto request = column->value().onRequestAddTodo)
                    request();
            });
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            m_addTodo->show();
        }
        setToolTipIfChanged(m_addTodo, copy.addTodo());
        setAccessibleNameIfChanged(m_addTodo, copy.addTodo());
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
            // This menu is built anew for each click, so unlike the window menu it needs no
            // refresh here when the language changes.
            connect(m_priority, &QAbstractButton::clicked, this,
                    [this] { popup(m_column->makePriorityMenu(), m_priority); });
            m_priority->show();
        }
        const QColor color = priorityColor(*value.priority);
        m_priority->setLook(QString(), copy.priorityBadge(*value.priority), color, withAlpha(color, 0.12), QFont::Bold);
        setToolTipIfChanged(m_priority, copy.priorityMenuHelp());
        setAccessibleNameIfChanged(m_priority, copy.priorityBadge(*value.priority));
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
        m_all->setLook(QStringLiteral("rectangle.stack"), copy.allWindows(),
                       value.canShowAllWindows ? SystemColor::primary() : SystemColor::secondary(), QColor(0, 0, 0, 15),
                       QFont::DemiBold);
        // The callback decides whether the button exists, canShowAllWindows whether it can be
        // clicked; a disabled one stays in place in the secondary colour.
        m_all->setEnabled(value.canShowAllWindows);
        setToolTipIfChanged(m_all, copy.showAllWindowsHelp());
        setAccessibleNameIfChanged(m_all, copy.showAllWindowsHelp());
    } else {
        discard(m_all);
    }

    // 4. Window menu or window badge.
    const qint64 windowCount = value.windows.size();
    // One callback alone is not enough for the menu; the plain badge with the window count then
    // stands in for it.
    if (value.onAddTerminal && value.onAddChrome) {
        discard(m_windowBadge);
        if (!m_windowMenuBadge) {
            m_windowMenuBadge = new GoalActionBadge(QStringLiteral("macwindow"), windowCount, this);
            m_windowMenuBadge->setObjectName(QStringLiteral("windowMenuBadge"));
            m_windowMenuBadge->setFocusPolicy(Qt::NoFocus);
            m_windowMenuBadge->show();
        }
        // The window menu stays attached to its badge between redraws, so it is made again only
        // when there is none yet or its language is out of date.
        if (!m_windowMenu || languageChanged) {
            if (m_windowMenu)
                m_windowMenu->deleteLater(); // it may be the menu whose item led here
            m_windowMenu = m_column->makeWindowMenu().release();
            // release() gives up the unique_ptr's ownership and the header takes it over as
            // parent. The window flags are passed along because setParent without them would turn
            // the popup into an ordinary embedded child.
            m_windowMenu->setParent(this, m_windowMenu->windowFlags());
            m_windowMenuBadge->setMenu(m_windowMenu);
        }
        m_windowMenuBadge->setValue(windowCount);
        setToolTipIfChanged(m_windowMenuBadge, copy.addWindowMenuHelp());
    } else {
        discard(m_windowMenuBadge);
        if (m_windowMenu)
            m_windowMenu->deleteLater();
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
        setToolTipIfChanged(m_actions, copy.moreGoalActions());
        setAccessibleNameIfChanged(m_actions, copy.moreGoalActions());
    } else {
        discard(m_actions);
    }

    setAccessibleNameIfChanged(this, value.title);
    // Only new texts or actions of another width can change the header's height.
    if (textsChanged || actionsWidth() != actionsBefore) {
        updateGeometry();
        update();
    }
    // Runs even when the total width is the same: a newly made control has no position yet, and
    // resizeEvent comes only when the header's own size changes.
    layoutActions();
}

// Lists the controls that exist, in their order from left to right. It tests the pointers and not
// isVisible, so the measurements also hold before the header is on screen.
QList<QWidget*> GoalColumnHeader::visibleActions() const
{
    QList<QWidget*> actions;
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
    // Gaps lie only between controls: widths of 24, 40 and 24 give 88 + 2 * 6 = 100. The max keeps
    // an empty row at 0 instead of -6.
    return width + actionSpacing * std::max<int>(0, int(actions.size()) - 1);
}

int GoalColumnHeader::textWidth(int width) const
{
    // With a width of 300 and actions of 100 the text gets 300 - 10 - 10 - 8 - 100 = 172. The
    // floor of 40 keeps the wrapping width positive in a very narrow header.
    return std::max(40, width - dotSize - headerSpacing - minimumGap - actionsWidth());
}

void GoalColumnHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        // The font is not part of the key that heightForWidth compares, so a height measured in
        // the old font must be dropped here.
        m_textHeight.reset();
        updateGeometry();
    }
}

int GoalColumnHeader::heightForWidth(int width) const
{
    // Asked at every layout pass of the board; wrapping the texts is what costs, so the answer is kept
    // for the same texts at the same width.
    const int available = textWidth(width);
    if (!m_textHeight || m_textHeight->width != available || m_textHeight->title != m_title
        || m_textHeight->subtitle != m_subtitle)
        m_textHeight = TextHeight{available, m_title, m_subtitle, headerTextHeight(m_title, m_subtitle, available, 1)};
    const int text = m_textHeight->height;
    // The height of the controls is not cached with the text height, because it can change while
    // texts and width stay the same.
    int actions = 0;
    for (QWidget* widget : visibleActions())
        actions = std::max(actions, widget->sizeHint().height());
    // The dot is painted 5 below the top, so it needs 10 + 5 = 15 even if the texts and controls
    // are lower.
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
    // Starting at the width minus the row's own width makes the last control end at the right
    // edge: 300 - 100 puts the first at 200. Lower controls are centred on the tallest, so one of
    // 24 in a row of 30 sits at y = 3.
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
    // The same text width and the same last argument of 1 as in heightForWidth, so the painted
    // lines match the measured height.
    const int width = textWidth(this->width());
    drawHeaderText(painter, QPointF(left, 0), width, m_title, m_subtitle, 1);
}

void GoalColumnHeader::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = m_column->makeHeaderContextMenu();
    // Ignoring the event passes it on to the parent widget instead of opening an empty menu.
    if (menu->isEmpty()) {
        event->ignore();
        return;
    }
    popupMenu(std::move(menu), event->globalPos());
}

void GoalColumnHeader::popup(std::unique_ptr<QMenu> menu, QWidget* under)
{
    // The point (0, height) is the lower left corner of the control, so the menu opens directly
    // below it. Ownership of the menu moves on to popupMenu.
    popupMenu(std::move(menu), under->mapToGlobal(QPoint(0, under->height())));
}

} // namespace tamso
