#include "Columns/TodoRow.h"

#include "Columns/AccessibleRole.h"
#include "Columns/Badges.h"
#include "Columns/ColumnCardFace.h"
#include "Columns/ColumnText.h"
#include "Columns/Symbols.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tamso {

namespace {

// These widths are shared by text measuring, painting, hit testing and child placement. A title
// starts at 22 + 8 + 20 + 8 = 58, so a change here moves all of them together.
constexpr int handleWidth = 22;
constexpr int controlHeight = 24;
constexpr int statusWidth = 20;
constexpr int itemSpacing = 8;
constexpr int arrowSize = 24;
constexpr int editButtonWidth = 20;
constexpr qreal highlightRadius = 7;

QColor orange()
{
    return QColor(0xFF, 0x95, 0x00);
}

// The goal list uses a 14-point status symbol; the All-todos list the default size.
qreal statusPixelSize(TodoRowKind kind)
{
    return kind == TodoRowKind::goal ? 14 : 13;
}
qreal handlePixelSize(TodoRowKind kind)
{
    return kind == TodoRowKind::goal ? 12 : 13;
}

QFont secondLineFont()
{
    return boardFont(10);
}

// Used when a field is made and again when the add row's language changes. The placeholder doubles
// as the accessible name because the field has no label of its own.
void configureField(TodoField* field, const TamsoCopy& copy)
{
    field->setObjectName(QStringLiteral("todoField"));
    field->setPlaceholderText(copy.todoPlaceholder());
    field->setAccessibleName(copy.todoPlaceholder());
}

SymbolButton* makeSymbolButton(const QString& symbol, qreal pixelSize, const QColor& color, const QSize& frame,
                               const QString& objectName, QWidget* parent)
{
    auto* button = new SymbolButton(symbol, pixelSize, color, parent);
    button->setFrameSize(frame);
    // Keeps the focus in the open field while a button is clicked; otherwise the field would
    // report its loss before the click arrives.
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(objectName);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

void paintRoundedHighlight(QPainter& painter, const QRectF& rect, const QColor& fill,
                           const std::optional<QColor>& stroke)
{
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel outline inside the rectangle instead of cut off at
    // the widget's edge.
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), highlightRadius, highlightRadius);
    painter.fillPath(path, fill);
    if (stroke) {
        painter.setPen(QPen(*stroke, 1));
        painter.drawPath(path);
    }
}

} // namespace

QString todoStatusSymbol(TodoStatus status)
{
    switch (status) {
    case TodoStatus::todo: return QStringLiteral("circle");
    case TodoStatus::ing: return QStringLiteral("circle.lefthalf.filled");
    case TodoStatus::completed: return QStringLiteral("checkmark.circle.fill");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new status is not handled.
    return QStringLiteral("circle");
}

QColor todoStatusColor(TodoStatus status, const QColor& notStartedColor)
{
    switch (status) {
    case TodoStatus::todo: return notStartedColor;
    case TodoStatus::ing: return orange();
    case TodoStatus::completed: return SystemColor::secondary();
    }
    return notStartedColor;
}

QColor todoTitleColor(TodoRowKind kind, TodoStatus status, const QColor& accent)
{
    switch (status) {
    case TodoStatus::todo: return SystemColor::primary();
    case TodoStatus::ing: return kind == TodoRowKind::goal ? accent : SystemColor::primary();
    case TodoStatus::completed: return SystemColor::secondary();
    }
    return SystemColor::primary();
}

std::vector<WindowMoveTarget> todoMoveTargets(const std::vector<WindowMoveTarget>& targets,
                                              const std::optional<QUuid>& ownGoal)
{
    std::vector<WindowMoveTarget> left;
    for (const WindowMoveTarget& target : targets) {
        if (target.goalID != ownGoal)
            left.push_back(target);
    }
    return left;
}

std::unique_ptr<QMenu> makeTodoContextMenu(const TamsoCopy& copy, const std::vector<WindowMoveTarget>& targets,
                                           const std::optional<QUuid>& ownGoal, std::function<void()> onDelete,
                                           std::function<void(std::optional<QUuid>)> onMove)
{
    auto menu = std::make_unique<QMenu>();
    QAction* remove = menu->addAction(copy.deleteTodo());
    remove->setObjectName(QStringLiteral("deleteTodo"));
    // The callbacks are copied into the connections, so the menu does not depend on the caller's
    // own function objects staying alive. An absent callback leaves the item visible but without
    // effect.
    QObject::connect(remove, &QAction::triggered, menu.get(), [onDelete] {
        if (onDelete)
            onDelete();
    });
    const std::vector<WindowMoveTarget> left = todoMoveTargets(targets, ownGoal);
    // With no other goal to move to, the submenu is left out instead of opening empty.
    if (!left.empty()) {
        QMenu* submenu = menu->addMenu(copy.moveToGoal());
        submenu->menuAction()->setObjectName(QStringLiteral("moveToGoal"));
        for (const WindowMoveTarget& target : left) {
            QAction* item = submenu->addAction(target.title);
            item->setObjectName(target.id());
            // The goal is captured by value because the filtered list is local and gone by the
            // time the user picks an item.
            QObject::connect(item, &QAction::triggered, menu.get(), [onMove, goal = target.goalID] {
                if (onMove)
                    onMove(goal);
            });
        }
    }
    return menu;
}

// --- TodoField

TodoField::TodoField(QWidget* parent) : QLineEdit(parent)
{
    // No frame and a transparent base let the row's background and drop highlight show through the
    // field.
    setFrame(false);
    setFont(boardFont(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAutoFillBackground(false);
}

TodoField::~TodoField()
{
    // Owners cut the reports earlier, before hiding the field, since deleteLater puts this
    // destructor off until the event loop runs again.
    disconnectReports();
}

void TodoField::disconnectReports()
{
    onReturn = nullptr;
    onEscape = nullptr;
    onFocusLost = nullptr;
    onFocusGained = nullptr;
}

void TodoField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A copy is called, not the member: the report may end the editing, which clears the
        // member while the function is still running. Return is consumed even without a report, so
        // QLineEdit does not handle it.
        if (auto report = onReturn)
            report();
        event->accept();
        return;
    }
    // Unlike Return, Escape goes to QLineEdit when nobody listens.
    if (event->key() == Qt::Key_Escape && onEscape) {
        auto report = onEscape;
        report();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TodoField::focusInEvent(QFocusEvent* event)
{
    // The base class goes first, so the field is already in its focused state when the listener
    // runs.
    QLineEdit::focusInEvent(event);
    if (auto report = onFocusGained)
        report();
}

void TodoField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (the field's own menu, a context menu) hands the focus back when it closes.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (auto report = onFocusLost)
        report();
}

// --- TodoDragHandle

TodoDragHandle::TodoDragHandle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("todoDragHandle"));
    setFixedSize(handleWidth, controlHeight);
    setCursor(Qt::OpenHandCursor);
    setAccessibleRole(this, QAccessible::Button);
}

void TodoDragHandle::setInteractive(bool interactive)
{
    // While not interactive, the handle ignores presses, so neither a click nor a drag can start
    // from it.
    m_interactive = interactive;
    setCursor(interactive ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TodoDragHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, QRectF(rect()), QStringLiteral("line.3.horizontal"), m_pixelSize, SystemColor::tertiary());
}

void TodoDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) {
        // An ignored press travels on to the parent widget.
        event->ignore();
        return;
    }
    // A press alone does nothing yet; moving far enough makes it a drag, and releasing it before
    // that makes it a click.
    m_pressPosition = event->position().toPoint();
    event->accept();
}

void TodoDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPosition)
        return;
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 3
    // down is still a click, while 6 and 4 starts a drag.
    if ((event->position().toPoint() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Forgetting the press first means that this gesture cannot also end as a click and that
    // further moves start no second drag. That holds even when there is no text to drag.
    m_pressPosition.reset();
    const QString text = dragText ? dragText() : QString();
    if (!text.isEmpty())
        startTextDrag(this, text);
}

void TodoDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressPosition) {
        event->ignore();
        return;
    }
    m_pressPosition.reset();
    // A release outside the handle cancels the click.
    if (rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

// --- TodoRow

TodoRow::TodoRow(const TodoRowActions& actions, QWidget* parent) : QWidget(parent), m_actions(actions)
{
    setObjectName(QStringLiteral("todoRow"));
    setAcceptDrops(true);
    setAccessibleRole(this, QAccessible::ListItem);
    m_handle = new TodoDragHandle(this);
    m_status = makeSymbolButton(QStringLiteral("circle"), 14, SystemColor::blue(), QSize(statusWidth, controlHeight),
                                QStringLiteral("todoStatusButton"), this);
    m_handle->onClick = [this] {
        if (m_actions.copy)
            m_actions.copy(todoID());
    };
    m_handle->dragText = [this] { return m_actions.dragText ? m_actions.dragText(todoID()) : QString(); };
    connect(m_status, &QAbstractButton::clicked, this, [this] {
        if (m_actions.toggleStatus)
            m_actions.toggleStatus(todoID());
    });
}

TodoRow::~TodoRow()
{
    // The child field is destroyed only after this object's members, and its reports capture this
    // row, so they must be cut while the row is still whole.
    if (m_field)
        m_field->disconnectReports();
}

bool TodoRow::setValue(const TodoRowValue& value, const QString& draft)
{
    // The flag lets the first value through even if it equals a default-made one.
    if (m_hasValue && value == m_value)
        return false;
    const bool first = !m_hasValue;
    // The helpers below read m_value, so it is replaced first and the previous value is kept aside
    // for comparison.
    const TodoRowValue old = m_value;
    m_value = value;
    m_hasValue = true;
    // The measured height depends on the title, the status font, the goal title and the arrow, so
    // a new value discards it.
    m_heightCache.reset();

    const bool goal = value.kind == TodoRowKind::goal;
    m_handle->setSymbolFontSize(handlePixelSize(value.kind));
    m_status->setSymbol(todoStatusSymbol(value.todo.status));
    m_status->setColor(todoStatusColor(value.todo.status, goal ? value.accent : SystemColor::blue()));
    updateTexts();
    // The draft is used only when the editing state or kind changes. A redraw during typing
    // therefore leaves the open field's text and cursor alone.
    if (first || old.isEditing != value.isEditing || old.kind != value.kind)
        applyEditing(draft);
    else if (m_field)
        m_field->setPlaceholderText(value.copy.todoPlaceholder());

    // The goal list eases its drop highlight in and out; the All-todos list switches it.
    const qreal target = value.isDropTarget ? 1 : 0;
    if (goal && !first && old.isDropTarget != value.isDropTarget) {
        if (!m_dropAnimation) {
            m_dropAnimation = new QVariantAnimation(this);
            m_dropAnimation->setDuration(100);
            m_dropAnimation->setEasingCurve(QEasingCurve::OutCubic);
            connect(m_dropAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_dropHighlight = v.toReal();
                update();
            });
        }
        // The ease starts from the strength shown now: a pointer that leaves when the highlight is
        // at 0.4 fades it from 0.4 down to 0, without a jump.
        m_dropAnimation->stop();
        m_dropAnimation->setStartValue(m_dropHighlight);
        m_dropAnimation->setEndValue(target);
        m_dropAnimation->start();
    } else {
        m_dropHighlight = target;
    }
    // Only changes that can alter the row's height ask for a new layout. The status is among them
    // because completed titles use another font weight, which may wrap differently.
    if (first || old.todo.title != value.todo.title || old.isEditing != value.isEditing
        || old.goalTitle != value.goalTitle || old.showsArrow != value.showsArrow
        || old.todo.status != value.todo.status)
        updateGeometry();
    // The field or the edit button may have just been made and has no position yet.
    layoutChildren();
    update();
    return true;
}

namespace {
// Setting a name tells screen readers it changed; an unchanged one is left alone.
void setTexts(QWidget* widget, const QString& toolTip, const QString& name)
{
    if (widget->toolTip() != toolTip)
        widget->setToolTip(toolTip);
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}
} // namespace

void TodoRow::updateTexts()
{
    const bool goal = m_value.kind == TodoRowKind::goal;
    if (accessibleName() != m_value.todo.title)
        setAccessibleName(m_value.todo.title);
    // The All-todos list has no tooltips or labels on its handle and status button.
    setTexts(m_handle, goal ? m_value.copy.todoHandleHelp() : QString(),
             goal ? m_value.copy.todoHandleAccessibilityLabel() : QString());
    setTexts(m_status, goal ? m_value.copy.statusHelp(m_value.todo.status) : QString(),
             goal ? m_value.copy.statusAccessibilityLabel(m_value.todo.status) : QString());
}

// Brings the child widgets in line with the editing flag: it makes the missing field and button
// when editing starts, removes them when it ends, and then sets what the handle, status button and
// drops may do.
void TodoRow::applyEditing(const QString& draft)
{
    const bool goal = m_value.kind == TodoRowKind::goal;
    if (m_value.isEditing) {
        if (!m_field) {
            m_field = new TodoField(this);
            configureField(m_field, m_value.copy);
            // setText does not emit textEdited, so the draft placed here is not reported back as
            // typing.
            m_field->setText(draft);
            connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
                if (m_actions.textEdited)
                    m_actions.textEdited(text);
            });
            m_field->onReturn = [this] {
                if (m_actions.commit)
                    m_actions.commit(todoID());
            };
            m_field->onEscape = [this] {
                if (m_actions.escape)
                    m_actions.escape();
            };
            m_field->onFocusLost = [this] {
                if (m_actions.focusLost)
                    m_actions.focusLost();
            };
            m_field->onFocusGained = [this] {
                if (m_actions.focusGained)
                    m_actions.focusGained();
            };
            m_field->show();
        }
        if (!m_editButton) {
            m_editButton = goal
                ? makeSymbolButton(QStringLiteral("xmark.circle.fill"), 14, SystemColor::tertiary(),
                                   QSize(editButtonWidth, controlHeight), QStringLiteral("todoCloseButton"), this)
                : makeSymbolButton(QStringLiteral("checkmark.circle.fill"), 13, SystemColor::blue(),
                                   QSize(editButtonWidth, controlHeight), QStringLiteral("todoConfirmButton"), this);
            if (goal) {
                m_editButton->setToolTip(m_value.copy.cancel());
                m_editButton->setAccessibleName(m_value.copy.cancel());
            }
            connect(m_editButton, &QAbstractButton::clicked, this, [this, goal] {
                if (goal) {
                    if (m_actions.close)
                        m_actions.close(todoID());
                } else if (m_actions.commit) {
                    m_actions.commit(todoID());
                }
            });
            m_editButton->show();
        }
    } else {
        if (m_field) {
            // This must come first: clearing the focus or hiding the field sends a focus-out,
            // which would otherwise be reported as the user leaving.
            m_field->disconnectReports();
            if (m_field->hasFocus())
                m_field->clearFocus();
            m_field->hide();
            // Ending the edit may be the result of the field's own Return or Escape, so the field
            // can still be handling that key; deleting it at once would pull it away underneath.
            m_field->deleteLater();
            m_field = nullptr;
        }
        if (m_editButton) {
            m_editButton->hide();
            // Deferred for the same reason: the button may still be emitting its click.
            m_editButton->deleteLater();
            m_editButton = nullptr;
        }
    }
    // The All-todos edit row shows the handle as a symbol only, has no status button and takes no drops.
    const bool allTodosEditing = !goal && m_value.isEditing;
    m_handle->setInteractive(!allTodosEditing);
    m_status->setVisible(!allTodosEditing);
    setAcceptDrops(!allTodosEditing);
}

int TodoRow::textWidth(int width) const
{
    // A row 240 wide leaves 240 - 58 = 182 for text, or 150 when the arrow with its gap takes
    // another 32. The result stays at least 1, so a very narrow row still gives a usable width.
    int left = handleWidth + itemSpacing + statusWidth + itemSpacing;
    int right = m_value.showsArrow ? itemSpacing + arrowSize : 0;
    return std::max(1, width - left - right);
}

QFont TodoRow::titleFont() const
{
    return boardFont(12, m_value.todo.status == TodoStatus::completed ? QFont::Normal : QFont::Medium);
}

int TodoRow::heightForWidth(int width) const
{
    // The editor is a single line, however long the title is.
    if (m_value.isEditing)
        return controlHeight;
    // Lists ask every row at every layout pass; measuring text is what costs, so the answer is kept.
    if (m_heightCache && m_heightCache->first == width)
        return m_heightCache->second;
    // The line limits here must match those in paintEvent, or painted text would not fit the
    // height the list reserved.
    int text = wrappedHeight(m_value.todo.title, titleFont(), textWidth(width), 2);
    if (m_value.goalTitle)
        text += 2 + wrappedHeight(*m_value.goalTitle, secondLineFont(), textWidth(width), 1);
    // Short text still leaves room for the controls: 16 pixels of text give a 24-high row, 34 give
    // 34.
    const int height = std::max(controlHeight, text);
    // Only the last width is kept, so asking for two widths in turn measures again each time.
    m_heightCache = std::pair(width, height);
    return height;
}

QSize TodoRow::sizeHint() const
{
    return heightForWidthHint(*this, 240);
}
QSize TodoRow::minimumSizeHint() const
{
    return {handleWidth + statusWidth + 2 * itemSpacing + 20, controlHeight};
}

QRect TodoRow::titleRect() const
{
    // An empty rectangle contains no point, so during editing a press on the row cannot start
    // another edit.
    if (m_value.isEditing)
        return {};
    const int left = handleWidth + itemSpacing + statusWidth + itemSpacing;
    return QRect(left, 0, textWidth(width()), height());
}

QRect TodoRow::arrowRect() const
{
    // Empty without an arrow, which also switches off its click and its tooltip.
    if (!m_value.showsArrow || m_value.isEditing)
        return {};
    return QRect(width() - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize);
}

void TodoRow::layoutChildren()
{
    // Controls are centred in a taller row: at a height of 40 they start at 8.
    const int top = (height() - controlHeight) / 2;
    m_handle->move(0, top);
    m_status->move(handleWidth + itemSpacing, top);
    if (m_field) {
        const bool goal = m_value.kind == TodoRowKind::goal;
        const int left = goal ? handleWidth + itemSpacing + statusWidth + itemSpacing : handleWidth + itemSpacing;
        const int right = width() - editButtonWidth - itemSpacing;
        m_field->setGeometry(left, top, std::max(1, right - left), controlHeight);
    }
    if (m_editButton)
        m_editButton->move(width() - editButtonWidth, top);
}

void TodoRow::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

bool TodoRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (arrowRect().contains(help->pos())) {
            // Passing the arrow's rectangle makes the tip vanish once the pointer leaves the
            // arrow, even while it stays on the row.
            QToolTip::showText(help->globalPos(), m_value.copy.goToTodoInGoal(), this, arrowRect());
            return true;
        }
        QToolTip::hideText();
        // Ignoring the event lets Qt offer the tooltip request to the parent widget.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TodoRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const bool goal = m_value.kind == TodoRowKind::goal;

    // Drawn before the text so the title stays on top. Both opacities follow the animation: at
    // half strength the fill is 0.055 and the outline 0.275.
    if (m_dropHighlight > 0) {
        if (goal)
            paintRoundedHighlight(painter, bounds, withAlpha(m_value.accent, 0.11 * m_dropHighlight),
                                  withAlpha(m_value.accent, 0.55 * m_dropHighlight));
        else
            paintRoundedHighlight(painter, bounds, withAlpha(SystemColor::blue(), 0.11), std::nullopt);
    }

    if (!m_value.isEditing) {
        const QRect title = titleRect();
        const QFont font = titleFont();
        const QStringList lines = wrappedLines(m_value.todo.title, font, title.width(), 2);
        int textHeight = wrappedHeight(m_value.todo.title, font, title.width(), 2);
        QStringList second;
        if (m_value.goalTitle) {
            second = wrappedLines(*m_value.goalTitle, secondLineFont(), title.width(), 1);
            textHeight += 2 + wrappedHeight(*m_value.goalTitle, secondLineFont(), title.width(), 1);
        }
        // Title and goal title are centred as one block: 16 pixels of text in a 24-high row start
        // at 4.
        const qreal top = (height() - textHeight) / 2.0;
        drawLines(painter, QPointF(title.left(), top), lines, font,
                  todoTitleColor(m_value.kind, m_value.todo.status, m_value.accent),
                  m_value.todo.status == TodoStatus::completed);
        if (!second.isEmpty()) {
            const qreal secondTop = top + wrappedHeight(m_value.todo.title, font, title.width(), 2) + 2;
            drawLines(painter, QPointF(title.left(), secondTop), second, secondLineFont(), SystemColor::tertiary());
        }
        if (m_value.showsArrow)
            paintSymbol(painter, QRectF(arrowRect()), QStringLiteral("arrow.right"), 12, SystemColor::blue(),
                        boardFont(12, QFont::DemiBold));
        // Drawn after the text, as a tint over the whole row; at 18 percent the title stays
        // readable beneath it.
        if (goal && m_value.isHighlighted)
            paintRoundedHighlight(painter, bounds, withAlpha(m_value.accent, 0.18), withAlpha(m_value.accent, 0.7));
    }
}

void TodoRow::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Presses elsewhere on the row are ignored and reach the parent. Those on the title or arrow
    // are kept, and the action waits for the release.
    if (event->button() == Qt::LeftButton && (titleRect().contains(point) || arrowRect().contains(point))) {
        m_pressPosition = point;
        event->accept();
        return;
    }
    event->ignore();
}

void TodoRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressPosition) {
        event->ignore();
        return;
    }
    const QPoint press = *m_pressPosition;
    const QPoint point = event->position().toPoint();
    // Cleared before the callbacks run, since they may give this row a new value.
    m_pressPosition.reset();
    // Press and release must fall in the same zone: pressing on the title and releasing on the
    // arrow does nothing.
    if (arrowRect().contains(press) && arrowRect().contains(point)) {
        if (m_actions.navigate)
            m_actions.navigate(todoID());
    } else if (titleRect().contains(press) && titleRect().contains(point)) {
        if (m_actions.beginEdit)
            m_actions.beginEdit(todoID());
    }
}

void TodoRow::contextMenuEvent(QContextMenuEvent* event)
{
    // An ignored request goes to the parent, so a menu of the surrounding widget can open instead.
    if (m_value.isEditing || !m_actions.contextMenu) {
        event->ignore();
        return;
    }
    m_actions.contextMenu(todoID(), event->globalPos());
}

void TodoRow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_actions.dragHover)
        m_actions.dragHover(todoID(), true);
}

void TodoRow::dragLeaveEvent(QDragLeaveEvent*)
{
    // Qt sends no leave event after a drop, so the end of the hover is reported here only when the
    // drag moves away or is cancelled.
    if (m_actions.dragHover)
        m_actions.dragHover(todoID(), false);
}

void TodoRow::dropEvent(QDropEvent* event)
{
    QStringList items;
    if (event->mimeData()->hasText())
        items << event->mimeData()->text();
    // Without text the list is empty and the callback still decides. The event is accepted only if
    // a callback exists and takes the drop.
    const bool accepted = m_actions.drop && m_actions.drop(todoID(), items);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

// --- TodoAddRow

TodoAddRow::TodoAddRow(TodoRowKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("todoAddRow"));
    // The field and close button have no handlers yet; the list attaches them in wireAddRow.
    m_field = new TodoField(this);
    m_close = makeSymbolButton(QStringLiteral("xmark.circle.fill"), kind == TodoRowKind::goal ? 14 : 13,
                               SystemColor::tertiary(), QSize(editButtonWidth, controlHeight),
                               QStringLiteral("todoCloseButton"), this);
}

void TodoAddRow::setAccent(const QColor& accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void TodoAddRow::setCopy(const TamsoCopy& copy)
{
    configureField(m_field, copy);
    // Only the goal list shows a tooltip here, but screen readers get the name in both lists.
    m_close->setToolTip(m_kind == TodoRowKind::goal ? copy.cancel() : QString());
    m_close->setAccessibleName(copy.cancel());
}

QSize TodoAddRow::sizeHint() const
{
    return {240, controlHeight};
}

void TodoAddRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, QRectF(0, (height() - controlHeight) / 2.0, statusWidth, controlHeight),
                QStringLiteral("circle"), statusPixelSize(m_kind), m_accent);
}

void TodoAddRow::resizeEvent(QResizeEvent*)
{
    const int top = (height() - controlHeight) / 2;
    // At a width of 240 the field runs from 28 to 212, and the close button takes the last 20
    // pixels.
    const int left = statusWidth + itemSpacing;
    const int right = width() - editButtonWidth - itemSpacing;
    m_field->setGeometry(left, top, std::max(1, right - left), controlHeight);
    m_close->move(width() - editButtonWidth, top);
}

// --- TodoListView

TodoListView::TodoListView(TodoRowKind kind, const TodoRowActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_actions(actions)
{
    // A field that hands the focus to another field of this list has not lost it.
    m_actions.focusLost = [this, lost = actions.focusLost] {
        // The original callback is captured under its own name because m_actions.focusLost now
        // holds this wrapper. The wrapping happens before rows are made, as they are handed
        // m_actions.
        if (!holdsFocus() && lost)
            lost();
    };
    setObjectName(QStringLiteral("todoList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A fixed policy with height for width makes a layout give the list the height its rows need
    // at that width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal TodoListView::springProgress(qreal normalized)
{
    // Both ends are pinned, so the rows start at their old places and land exactly on the new
    // ones, even if the spring has not quite settled by then.
    if (normalized <= 0)
        return 0;
    if (normalized >= 1)
        return 1;
    // A damped spring released from rest: omega from the response, zeta the damping fraction.
    const qreal t = normalized * springMilliseconds / 1000.0;
    const qreal omega = 2 * std::numbers::pi / springResponse;
    const qreal zeta = springDamping;
    // The damping fraction must stay below 1, or the root becomes zero or undefined and the
    // division below fails.
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    const qreal offset =
        std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    // At time zero the offset is 1, so progress starts at 0. The curve can pass 1 before it
    // settles, which shows as a slight overshoot.
    return 1 - offset;
}

bool TodoListView::setRows(const std::vector<TodoRowValue>& values, const QString& draft)
{
    bool changed = false;
    bool moved = false; // rows came, went or changed height: the list is laid out again
    QList<QUuid> order;
    order.reserve(qsizetype(values.size()));
    // Holds pointers into the caller's values, good only during this call.
    std::vector<const TodoRowValue*> shown;
    shown.reserve(values.size());
    QSet<QUuid> seen;
    seen.reserve(qsizetype(values.size()));
    for (const TodoRowValue& value : values) {
        if (seen.contains(value.todo.id))
            continue; // identities are distinct; a repeated one is shown once
        seen.insert(value.todo.id);
        order << value.todo.id;
        shown.push_back(&value);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!seen.contains(it.key())) {
            TodoRow* row = it.value();
            // A field that goes with its row reports nothing, and hands the focus to nobody.
            if (TodoField* field = row->field()) {
                field->disconnectReports();
                if (field->hasFocus())
                    field->clearFocus();
            }
            row->hide();
            row->deleteLater();
            // Erasing yields the next entry; stepping the old iterator instead would be invalid.
            it = m_rows.erase(it);
            changed = moved = true;
        } else {
            ++it;
        }
    }
    for (const TodoRowValue* value : shown) {
        TodoRow* row = m_rows.value(value->todo.id);
        if (!row) {
            row = new TodoRow(m_actions, this);
            m_rows.insert(value->todo.id, row);
            // The row gets its value before it is shown, so it does not appear empty.
            row->setValue(*value, draft);
            row->show();
            changed = moved = true;
            continue;
        }
        // The height is compared at the row's present width before and after the new value. A
        // title growing from one line to two moves its neighbours, while a mere colour change does
        // not.
        const int before = row->heightForWidth(row->width());
        if (row->setValue(*value, draft)) {
            changed = true;
            if (row->heightForWidth(row->width()) != before)
                moved = true;
        }
    }
    const bool reordered = order != m_order;
    // Rows glide only when a goal list already on screen changes its order; the first fill and a
    // hidden list are placed at once.
    const bool animate = m_kind == TodoRowKind::goal && reordered && !m_order.isEmpty() && isVisible();
    m_order = order;
    // A row whose look changed repaints itself; the list moves rows only when their places changed.
    if (moved || reordered) {
        updateGeometry();
        placeRows(animate);
        update();
    }
    // Tells the caller whether a row or the order changed, even if nothing had to move.
    return changed || reordered;
}

// Returns true only when this call made the row; removing or refreshing it gives false.
bool TodoListView::setAddRowShown(bool shown, const QColor& accent, const TamsoCopy& copy)
{
    bool made = false;
    if (shown && !m_addRow) {
        m_addRow = new TodoAddRow(m_kind, this);
        m_addRow->show();
        made = true;
    } else if (!shown && m_addRow) {
        // As with an edited row, the reports are cut before the focus leaves, and deletion is
        // deferred because the close click or key may still be in progress.
        m_addRow->field()->disconnectReports();
        if (m_addRow->field()->hasFocus())
            m_addRow->field()->clearFocus();
        m_addRow->hide();
        m_addRow->deleteLater();
        m_addRow = nullptr;
    } else {
        if (m_addRow) {
            m_addRow->setAccent(accent);
            // The placeholder serves as the sign of a changed language, so an unchanged one leaves
            // the texts alone and screen readers undisturbed.
            if (m_addRow->field()->placeholderText() != copy.todoPlaceholder())
                m_addRow->setCopy(copy);
        }
        return false;
    }
    if (m_addRow) {
        m_addRow->setAccent(accent);
        m_addRow->setCopy(copy);
        wireAddRow();
    }
    updateGeometry();
    // Placing without animation also stops a running one, since the space below the rows has just
    // changed.
    placeRows(false);
    update();
    return made;
}

void TodoListView::setFooterText(const std::optional<QString>& text)
{
    if (text == m_footer)
        return;
    // The footer shares its place with the add row, so while that row is open the new text is
    // stored but not shown.
    m_footer = text;
    updateGeometry();
    placeRows(false);
    update();
}

// Must run once for each new add row; a second run would connect the signals twice and report each
// keystroke double.
void TodoListView::wireAddRow()
{
    TodoField* field = m_addRow->field();
    field->onReturn = m_actions.commitAdd;
    field->onEscape = m_actions.escapeAdd;
    field->onFocusLost = m_actions.focusLost;
    field->onFocusGained = m_actions.focusGained;
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_actions.textEdited)
            m_actions.textEdited(text);
    });
    connect(m_addRow->closeButton(), &QAbstractButton::clicked, this, [this] {
        if (m_actions.closeAdd)
            m_actions.closeAdd();
    });
}

bool TodoListView::holdsFocus() const
{
    auto* focused = qobject_cast<TodoField*>(QApplication::focusWidget());
    // Covers fields nested inside rows as well as the add row's, but not buttons or other widgets
    // with the focus.
    return focused && isAncestorOf(focused);
}

// The list has one draft, so each open field shows it. Equal text is skipped because setText would
// move the cursor to the end while the user types.
void TodoListView::showDraft(const QString& draft)
{
    if (m_addRow && m_addRow->field()->text() != draft)
        m_addRow->field()->setText(draft);
    for (TodoRow* row : std::as_const(m_rows)) {
        if (row->field() && row->field()->text() != draft)
            row->field()->setText(draft);
    }
}

TodoField* TodoListView::openField(const std::optional<QUuid>& editing) const
{
    if (editing) {
        if (TodoRow* row = m_rows.value(*editing); row && row->field())
            return row->field();
    }
    return m_addRow ? m_addRow->field() : nullptr;
}

void TodoListView::disconnectFields()
{
    // Cuts Return, Escape and focus reports; typing is still reported, as it comes through a
    // signal. Fields are wired only when made, so these stay silent for the rest of their life.
    if (m_addRow)
        m_addRow->field()->disconnectReports();
    for (TodoRow* row : std::as_const(m_rows)) {
        if (row->field())
            row->field()->disconnectReports();
    }
}

// Computes the final layout without moving anything; height, placement, animation and footer
// painting all rest on it. The frames follow m_order, with one more at the end if there is an add
// row or a footer.
std::vector<QRect> TodoListView::targetFrames(int width) const
{
    std::vector<QRect> frames;
    const int inner = std::max(1, width - 2 * horizontalPadding);
    int y = verticalPadding;
    for (const QUuid& id : m_order) {
        // Each id in m_order must have a row here, so setRows brings both up to date before it
        // places anything.
        const int h = m_rows.value(id)->heightForWidth(inner);
        frames.emplace_back(horizontalPadding, y, inner, h);
        y += h + rowSpacing;
    }
    if (m_addRow) {
        frames.emplace_back(horizontalPadding, y, inner, m_addRow->sizeHint().height());
    } else if (m_footer) {
        const int h = wrappedHeight(*m_footer, boardFont(11), inner, 3);
        frames.emplace_back(horizontalPadding, y, inner, h);
    }
    return frames;
}

int TodoListView::heightForWidth(int width) const
{
    const std::vector<QRect> frames = targetFrames(width);
    if (frames.empty())
        return 2 * verticalPadding;
    // QRect::bottom() is the last pixel inside: a frame from 40 with height 24 has its bottom at
    // 63, so 1 is added to get the true end at 64.
    return frames.back().bottom() + 1 + verticalPadding;
}

QSize TodoListView::sizeHint() const
{
    return heightForWidthHint(*this, 280);
}
QSize TodoListView::minimumSizeHint() const
{
    return {2 * horizontalPadding + 60, 2 * verticalPadding};
}

bool TodoListView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

// Moves the rows to their target frames, gliding or at once. The add row takes its place directly
// in both cases, and its frame is the last one.
void TodoListView::placeRows(bool animate)
{
    // The frames follow m_order one for one, so no lookup table is needed.
    const std::vector<QRect> frames = targetFrames(width());
    if (m_addRow)
        m_addRow->setGeometry(frames.back());

    if (animate) {
        m_animationStart.clear();
        // Starts are taken from where the rows stand now, even in the middle of an earlier glide,
        // so a second reorder continues smoothly.
        for (const QUuid& id : m_order)
            m_animationStart.insert(id, m_rows.value(id)->geometry());
        if (!m_animation) {
            m_animation = new QVariantAnimation(this);
            QEasingCurve curve;
            // Qt takes a plain function pointer here, so the curve must be a static function
            // without state.
            curve.setCustomType(&TodoListView::springProgress);
            m_animation->setEasingCurve(curve);
            m_animation->setDuration(springMilliseconds);
            m_animation->setStartValue(0.0);
            m_animation->setEndValue(1.0);
            connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                const qreal p = value.toReal();
                // The targets are worked out anew at each step, so a height that changes during
                // the glide is followed.
                const std::vector<QRect> now = targetFrames(width());
                for (qsizetype i = 0; i < m_order.size(); ++i) {
                    TodoRow* row = m_rows.value(m_order[i]);
                    const QRect end = now[size_t(i)];
                    const QRect start = m_animationStart.value(m_order[i], end);
                    // Progress may exceed 1: going from 100 to 40 at 1.05 gives 37, and the row
                    // then returns to 40.
                    const int y = int(std::lround(start.y() + (end.y() - start.y()) * p));
                    // Only the vertical position glides; left edge, width and height take their
                    // final values at the first step.
                    row->setGeometry(end.x(), y, end.width(), end.height());
                }
            });
        }
        m_animation->stop();
        m_animation->start();
        return;
    }
    // A glide left running would overwrite the positions set below at its next step.
    if (isAnimating())
        m_animation->stop();
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        TodoRow* row = m_rows.value(m_order[i]);
        const QRect& target = frames[size_t(i)];
        if (row->geometry() != target)
            row->setGeometry(target);
    }
}

void TodoListView::resizeEvent(QResizeEvent*)
{
    // A new width can rewrap titles and shift the rows below, so they are placed at once and a
    // running glide ends.
    placeRows(false);
}

void TodoListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    // 2.5 percent of 255 is 6.375, rounded to an alpha of 6.
    painter.fillPath(path, QColor(0, 0, 0, int(std::lround(0.025 * 255))));
    // The footer is painted text, not a widget. With a footer set there is at least one frame, and
    // without an add row the last one belongs to the footer.
    if (m_footer && !m_addRow) {
        const std::vector<QRect> frames = targetFrames(width());
        const QRect frame = frames.back();
        drawLines(painter, frame.topLeft(), wrappedLines(*m_footer, boardFont(11), frame.width(), 3), boardFont(11),
                  SystemColor::tertiary());
    }
}

} // namespace tamso
