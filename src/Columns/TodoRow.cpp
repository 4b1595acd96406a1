#include "Columns/TodoRow.h"
#include "Columns/ColumnCardFace.h"

#include "Columns/Symbols.h"

#include "Columns/AccessibleRole.h"
#include "Columns/ColumnText.h"
#include "Columns/TodoDragHandle.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

namespace tamso {

namespace {

constexpr int arrowSize = 24;
constexpr qreal highlightRadius = 7;

QFont secondLineFont()
{
    return boardFont(10);
}

void paintRoundedHighlight(QPainter& painter, const QRectF& rect, const QColor& fill,
                           const std::optional<QColor>& stroke)
{
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel stroke whole inside the rect: for a rect starting at
    // 0 the path runs at 0.5 and the stroke covers 0 to 1.
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), highlightRadius, highlightRadius);
    painter.fillPath(path, fill);
    if (stroke) {
        painter.setPen(QPen(*stroke, 1));
        painter.drawPath(path);
    }
}

} // namespace

using namespace todoRowMetrics;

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

// The field is a child, destroyed by the QWidget base after this class's members are gone. Cutting
// its reports first keeps a late focus loss from calling into them.
TodoRow::~TodoRow()
{
    if (m_field)
        m_field->disconnectReports();
}

// Returns false and touches nothing when an equal value is already shown. A different draft alone
// therefore never reaches an open field through this method.
bool TodoRow::setValue(const TodoRowValue& value, const QString& draft)
{
    if (m_hasValue && value == m_value)
        return false;
    const bool first = !m_hasValue;
    const TodoRowValue old = m_value;
    m_value = value;
    m_hasValue = true;
    // The kept height belongs to the old value; heightForWidth would go on returning it for the
    // new text.
    m_heightCache.reset();

    const bool goal = value.kind == TodoRowKind::goal;
    m_handle->setSymbolFontSize(handlePixelSize(value.kind));
    m_status->setSymbol(todoStatusSymbol(value.todo.status));
    m_status->setColor(todoStatusColor(value.todo.status, goal ? value.accent : SystemColor::blue()));
    updateTexts();
    // The first value goes through applyEditing even when no edit is open, to set up the status
    // button and drops. Later, a row that stays in its mode keeps its field with the typed text,
    // and only the placeholder follows the value.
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
        // Starting from the present strength avoids a jump when the direction turns midway: a drag
        // that leaves at 0.4 fades from 0.4 to 0.
        m_dropAnimation->stop();
        m_dropAnimation->setStartValue(m_dropHighlight);
        m_dropAnimation->setEndValue(target);
        m_dropAnimation->start();
    } else {
        m_dropHighlight = target;
    }
    // These are the parts that bear on the row's height: the status is among them because a
    // completed title has a lighter font, and the arrow because it narrows the text. Other changes
    // spare the parent a layout pass.
    if (first || old.todo.title != value.todo.title || old.isEditing != value.isEditing
        || old.goalTitle != value.goalTitle || old.showsArrow != value.showsArrow
        || old.todo.status != value.todo.status)
        updateGeometry();
    // A new field or button has no place yet, and a change of value need not bring a resize event.
    layoutChildren();
    update();
    return true;
}

namespace {
void setTexts(QWidget* widget, const QString& toolTip, const QString& name)
{
    setToolTipIfChanged(widget, toolTip);
    setAccessibleNameIfChanged(widget, name);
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

// Makes or removes the field and edit button to match the stored value. Calling it again in the
// same mode keeps the existing widgets, so typed text is not replaced by `draft`.
void TodoRow::applyEditing(const QString& draft)
{
    const bool goal = m_value.kind == TodoRowKind::goal;
    if (m_value.isEditing) {
        if (!m_field) {
            m_field = new TodoField(this);
            configureField(m_field, m_value.copy);
            // QLineEdit emits textEdited only for the user's edits, so filling in the draft is not
            // reported back to the owner.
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
            // Qt does not show a child by itself when it is added to a parent that is already
            // visible.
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
            // Reports are cut before the focus is cleared; otherwise closing the field from here
            // would reach the owner as the user leaving it.
            m_field->disconnectReports();
            if (m_field->hasFocus())
                m_field->clearFocus();
            m_field->hide();
            // Deletion waits for the event loop because this call can come from the field's own
            // handler, as when Return commits and the owner sets a new value. The pointer is
            // cleared at once so that layout and a new edit do not use the old field.
            m_field->deleteLater();
            m_field = nullptr;
        }
        if (m_editButton) {
            m_editButton->hide();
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

namespace {
// The floor of 1 keeps the wrapping width positive in a row narrower than its controls.
int rowTextWidth(const TodoRowValue& value, int width)
{
    const int left = handleWidth + itemSpacing + statusWidth + itemSpacing;
    const int right = value.showsArrow ? itemSpacing + arrowSize : 0;
    return std::max(1, width - left - right);
}

QFont rowTitleFont(const TodoRowValue& value)
{
    return boardFont(12, value.todo.status == TodoStatus::completed ? QFont::Normal : QFont::Medium);
}
} // namespace

int TodoRow::textWidth(int width) const
{
    return rowTextWidth(m_value, width);
}

QFont TodoRow::titleFont() const
{
    return rowTitleFont(m_value);
}

int TodoRow::measuredHeight(const TodoRowValue& value, int width)
{
    if (value.isEditing)
        return controlHeight;
    int text = wrappedHeight(value.todo.title, rowTitleFont(value), rowTextWidth(value, width), 2);
    if (value.goalTitle)
        text += 2 + wrappedHeight(*value.goalTitle, secondLineFont(), rowTextWidth(value, width), 1);
    return std::max(controlHeight, text);
}

int TodoRow::heightForWidth(int width) const
{
    if (m_value.isEditing)
        return controlHeight;
    // Lists ask every row at every layout pass; measuring text is what costs, so the answer is kept.
    if (m_heightCache && m_heightCache->first == width)
        return m_heightCache->second;
    const int height = measuredHeight(m_value, width);
    // One width is kept: asking for 200, 300 and 200 again measures three times.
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

// Spans the full height of the row, so a click above or below the text still counts as on the
// title. It is empty during an edit and then contains no point.
QRect TodoRow::titleRect() const
{
    if (m_value.isEditing)
        return {};
    const int left = handleWidth + itemSpacing + statusWidth + itemSpacing;
    return QRect(left, 0, textWidth(width()), height());
}

QRect TodoRow::arrowRect() const
{
    if (!m_value.showsArrow || m_value.isEditing)
        return {};
    // In a row 41 high the top is (41 - 24) / 2 = 8, rounded down.
    return QRect(width() - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize);
}

void TodoRow::layoutChildren()
{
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
    // The arrow is not a widget, so the row answers for it; handing over its rectangle lets Qt
    // hide the tip once the pointer leaves it. Elsewhere the event is ignored and passes on to the
    // parent.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (arrowRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), m_value.copy.goToTodoInGoal(), this, arrowRect());
            return true;
        }
        QToolTip::hideText();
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

    // Painted first, so it lies beneath the text. Halfway through the goal list's fade, at 0.5,
    // the fill has an alpha of 0.055 and the stroke 0.275.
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
        // Title and goal line are centred as one block. In a row 50 high, a title of 30 and a goal
        // line of 12 make 44, so the title starts at 3 and the goal line at 3 + 30 + 2 = 35.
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
        // Painted last, so the translucent fill tints the text too.
        if (goal && m_value.isHighlighted)
            paintRoundedHighlight(painter, bounds, withAlpha(m_value.accent, 0.18), withAlpha(m_value.accent, 0.7));
    }
}

// Accepting the press makes Qt send the matching release to this row. Presses elsewhere, or with
// another button, pass on to the parent.
void TodoRow::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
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
    // Cleared before any action runs, so a release without its own press does nothing.
    m_pressPosition.reset();
    // Press and release must fall in the same part: pressing the title and letting go on the arrow
    // does nothing. If an edit opens in between, both rectangles are empty and no action runs.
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
    if (m_value.isEditing || !m_actions.contextMenu) {
        event->ignore();
        return;
    }
    m_actions.contextMenu(todoID(), event->globalPos());
}

// Qt sends the leave event only after an accepted enter, so a refused drag must not report a
// hover: nothing would take it back.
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
    if (m_actions.dragHover)
        m_actions.dragHover(todoID(), false);
}

// Qt sends no leave event after a drop, so `drop` is the owner's notice that the drag over this
// row has ended. Without text it gets an empty list, and its answer decides whether the drag
// source sees the drop as taken.
void TodoRow::dropEvent(QDropEvent* event)
{
    QStringList items;
    if (event->mimeData()->hasText())
        items << event->mimeData()->text();
    const bool accepted = m_actions.drop && m_actions.drop(todoID(), items);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace tamso
