#pragma once

#include "Columns/Symbols.h"
#include "Columns/WindowMoveTarget.h"
#include "Model/BoardValues.h"
#include "Model/TamsoCopy.h"

#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QVariantAnimation;

namespace tamso {

// The two lists that show todo rows differ in small, fixed ways: the goal column's list (fonts, tooltips,
// the jump highlight, an outlined and animated drop highlight, a working handle and status button while
// editing) and the All-todos list (a second line and the go-to-goal arrow, blue for a todo not started,
// an edit row of handle symbol, field and confirm button that takes no drops).
enum class TodoRowKind { goal, allTodos };

// Status symbol and colour of a todo, and the look of its title.
QString todoStatusSymbol(TodoStatus status);
QColor todoStatusColor(TodoStatus status, const QColor& notStartedColor);
QColor todoTitleColor(TodoRowKind kind, TodoStatus status, const QColor& accent);

// The "Move to goal" destinations of a todo: every target but its own goal (two absent goals are equal).
std::vector<WindowMoveTarget> todoMoveTargets(const std::vector<WindowMoveTarget>& targets,
                                              const std::optional<QUuid>& ownGoal);
// The context menu of a todo in either list: "Delete todo", then the "Move to goal" submenu when a
// destination is left. The actions call `onDelete` and `onMove` with the chosen destination's goal.
std::unique_ptr<QMenu> makeTodoContextMenu(const TamsoCopy& copy, const std::vector<WindowMoveTarget>& targets,
                                           const std::optional<QUuid>& ownGoal, std::function<void()> onDelete,
                                           std::function<void(std::optional<QUuid>)> onMove);

// The context menu of todo `todoID` of goal `goal` in a column whose value holds the menu's texts, targets
// and callbacks; the items call the callbacks of the column's value when they are chosen.
template <typename Column>
std::unique_ptr<QMenu> makeColumnTodoMenu(Column* column, const QUuid& todoID, const std::optional<QUuid>& goal)
{
    QPointer<Column> self = column;
    return makeTodoContextMenu(
        column->value().copy, column->value().moveTargets, goal,
        [self, todoID, goal] {
            if (self && self->value().onDeleteTodo)
                self->value().onDeleteTodo(todoID, goal);
        },
        [self, todoID, goal](std::optional<QUuid> to) {
            if (self && self->value().onMoveTodoToTarget)
                self->value().onMoveTodoToTarget(todoID, goal, to);
        });
}

struct TodoRowValue {
    TodoItem todo;
    TodoRowKind kind = TodoRowKind::goal;
    QColor accent; // the goal's colour; blue in the All-todos list
    TamsoCopy copy{AppLanguage::chinese};
    std::optional<QString> goalTitle; // the All-todos row's second line
    bool showsArrow = false; // the All-todos row of a todo in a goal
    bool isHighlighted = false; // the goal list's jump highlight
    bool isDropTarget = false;
    bool isEditing = false;

    friend bool operator==(const TodoRowValue& a, const TodoRowValue& b)
    {
        return a.todo == b.todo && a.kind == b.kind && a.accent == b.accent && a.copy.language() == b.copy.language()
            && a.goalTitle == b.goalTitle && a.showsArrow == b.showsArrow && a.isHighlighted == b.isHighlighted
            && a.isDropTarget == b.isDropTarget && a.isEditing == b.isEditing;
    }
};

// The single-line field of an add row or an edit row. It reports what the lists' rules react to.
class TodoField : public QLineEdit {
    Q_OBJECT
public:
    explicit TodoField(QWidget* parent = nullptr);
    ~TodoField() override;

    std::function<void()> onReturn;
    std::function<void()> onEscape;
    std::function<void()> onFocusLost;
    std::function<void()> onFocusGained;
    // Cut every report, before the field goes away, so its last focus change reaches nobody.
    void disconnectReports();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// What a row asks of its list's owner; set once when the row is made, each call names the row's todo.
struct TodoRowActions {
    std::function<void(const QUuid&)> toggleStatus;
    std::function<void(const QUuid&)> copy; // a click on the drag handle
    std::function<QString(const QUuid&)> dragText; // empty: the handle does not drag
    std::function<void(const QUuid&)> beginEdit; // a click on the title
    std::function<void(const QUuid&)> navigate; // the go-to-goal arrow
    std::function<void(const QUuid&, const QPoint& globalPosition)> contextMenu;
    std::function<void(const QUuid&, bool isOver)> dragHover;
    std::function<bool(const QUuid&, const QStringList& items)> drop;
    // The edit row's field and button.
    std::function<void(const QString&)> textEdited;
    std::function<void(const QUuid&)> commit; // Return, or the confirm button
    std::function<void(const QUuid&)> close; // the close button
    std::function<void()> escape;
    std::function<void()> focusLost; // the focus left the list's fields
    std::function<void()> focusGained;
    // The add row's field and close button.
    std::function<void()> commitAdd;
    std::function<void()> escapeAdd; // empty: Escape in the add row is not the list's
    std::function<void()> closeAdd;
};

// The drag handle: a click copies, a drag carries the todo's payload.
class TodoDragHandle : public QWidget {
    Q_OBJECT
public:
    TodoDragHandle(QWidget* parent);
    std::function<void()> onClick;
    std::function<QString()> dragText;
    void setInteractive(bool interactive);
    void setSymbolFontSize(qreal pixelSize) { m_pixelSize = pixelSize; }
    QSize sizeHint() const override { return {22, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_interactive = true;
    qreal m_pixelSize = 12;
    std::optional<QPoint> m_pressPosition;
};

// One todo: a painted widget whose children are its drag handle and status button, and, only while
// it is edited, the field and its close or confirm button.
class TodoRow : public QWidget {
    Q_OBJECT
public:
    TodoRow(const TodoRowActions& actions, QWidget* parent);
    ~TodoRow() override;

    // Returns whether anything shown changed. Entering edit mode makes the field with `draft`.
    bool setValue(const TodoRowValue& value, const QString& draft = QString());
    const TodoRowValue& value() const { return m_value; }
    QUuid todoID() const { return m_value.todo.id; }

    TodoField* field() const { return m_field; }
    TodoDragHandle* dragHandle() const { return m_handle; }
    SymbolButton* statusButton() const { return m_status; }
    SymbolButton* editButton() const { return m_editButton; } // close or confirm, while editing
    QRect titleRect() const;
    QRect arrowRect() const; // empty without an arrow

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyEditing(const QString& draft);
    void layoutChildren();
    void updateTexts();
    int textWidth(int width) const;
    QFont titleFont() const;

    TodoRowActions m_actions;
    TodoRowValue m_value;
    bool m_hasValue = false;
    TodoDragHandle* m_handle = nullptr;
    SymbolButton* m_status = nullptr;
    QPointer<TodoField> m_field;
    QPointer<SymbolButton> m_editButton;
    std::optional<QPoint> m_pressPosition;
    qreal m_dropHighlight = 0; // 0...1, eased in the goal list
    QVariantAnimation* m_dropAnimation = nullptr;
    mutable std::optional<std::pair<int, int>> m_heightCache; // width, height
};

// The row after the todos while a new todo is typed: a circle, the field and a close button.
class TodoAddRow : public QWidget {
    Q_OBJECT
public:
    TodoAddRow(TodoRowKind kind, QWidget* parent);
    void setAccent(const QColor& accent);
    void setCopy(const TamsoCopy& copy);
    TodoField* field() const { return m_field; }
    SymbolButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TodoRowKind m_kind;
    QColor m_accent;
    TodoField* m_field = nullptr;
    SymbolButton* m_close = nullptr;
};

// The list container of both columns: its rows in the given order, the add row or a line of text after
// them, on a faint rounded fill. Rows are reused by todo identity; in the goal list a change of their
// order slides them into place with a damped spring.
class TodoListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 6;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 10;
    // The spring the rows move with: response and damping fraction.
    static constexpr qreal springResponse = 0.18;
    static constexpr qreal springDamping = 0.86;
    static constexpr int springMilliseconds = 320;

    TodoListView(TodoRowKind kind, const TodoRowActions& actions, QWidget* parent);

    // Brings the rows to `values`, in order; returns whether anything shown changed. `draft` fills a
    // field that opens with this call.
    bool setRows(const std::vector<TodoRowValue>& values, const QString& draft);
    // Shows or hides the add row; returns whether it was made by this call.
    bool setAddRowShown(bool shown, const QColor& accent, const TamsoCopy& copy);
    void setFooterText(const std::optional<QString>& text);

    // Shows the one draft in every open field (the add row's and the edit row's share it).
    void showDraft(const QString& draft);
    // The field of the edit row of `editing` when it is open, else the add row's; null without either.
    TodoField* openField(const std::optional<QUuid>& editing) const;
    // Cuts the reports of every open field, before the list's owner goes.
    void disconnectFields();

    TodoRow* row(const QUuid& todoID) const { return m_rows.value(todoID); }
    QList<QUuid> rowOrder() const { return m_order; }
    TodoAddRow* addRow() const { return m_addRow; }
    std::optional<QString> footerText() const { return m_footer; }
    bool isAnimating() const;
    // The running reorder animation, for tests and benchmarks; null when none runs.
    QVariantAnimation* animation() const { return m_animation; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Position of the spring (0 at the start, settling at 1) after `normalized` of the animation's time.
    static qreal springProgress(qreal normalized);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QRect> targetFrames(int width) const;
    void placeRows(bool animate);
    void wireAddRow();
    bool holdsFocus() const;

    TodoRowKind m_kind;
    TodoRowActions m_actions;
    QHash<QUuid, TodoRow*> m_rows;
    QList<QUuid> m_order;
    QPointer<TodoAddRow> m_addRow;
    std::optional<QString> m_footer;
    QVariantAnimation* m_animation = nullptr;
    QHash<QUuid, QRect> m_animationStart;
};

} // namespace tamso
