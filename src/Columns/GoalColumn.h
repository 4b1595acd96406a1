#pragma once

#include "Columns/ExpandableGoalCard.h"
#include "Columns/WindowCard.h"
#include "Columns/WindowMoveTarget.h"
#include "Model/BoardValues.h"
#include "Model/TamsoCopy.h"
#include "Model/WindowItem.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace tamso {

class GoalColumnContent;
class GoalRenameSheet;
class TodoListView;

// Everything one goal column (or, without a goal, the Unsorted column) shows and does. A fresh value
// arrives at every redraw. An empty std::function is an absent callback and switches its control off:
// no add-todo button (a checklist badge instead, no todo list), no priority menu, no All button, no
// window menu (a window badge instead), no goal-actions menu, no rename item, no header context item.
// The remaining callbacks may be empty too; they then do nothing.
struct GoalColumnValue {
    QString title;
    QString subtitle;
    TamsoCopy copy{AppLanguage::chinese};
    QColor accent;
    QList<WindowItem> windows;
    std::function<void(quint32 windowID)> onAssign;
    std::function<void(const WindowItem&)> onFocus;
    std::function<void(const WindowItem&)> onCloseProcess;
    std::vector<WindowMoveTarget> windowMoveTargets;
    std::function<void(quint32 windowID, std::optional<QUuid> goalID)> onMoveWindow;
    std::function<std::optional<QImage>(quint32 windowID)> preview;
    std::function<std::optional<QString>(const WindowItem&)> previewMessage;
    std::optional<QUuid> goalID; // absent: the Unsorted column
    qint64 todoCount = 0;
    std::optional<GoalPriority> priority;
    std::function<void(GoalPriority)> onChangePriority;
    bool isGoalReorderingEnabled = false;
    std::function<void(QUuid dragged, QUuid target)> onMoveGoal;
    QList<TodoItem> todos;
    std::function<void(QUuid todoID)> onToggleTodo;
    std::function<void(const TodoItem&)> onCopyTodo;
    std::function<void(QUuid moved, QUuid before)> onMoveTodo;
    std::function<void(QUuid todoID, QString title)> onUpdateTodo;
    std::function<void(QString title)> onAddTodo;
    std::vector<WindowMoveTarget> moveTargets;
    std::function<void(QUuid todoID, std::optional<QUuid> goalID)> onDeleteTodo;
    std::function<void(QUuid todoID, std::optional<QUuid> from, std::optional<QUuid> to)> onMoveTodoToTarget;
    bool isAddingTodo = false;
    std::function<void()> onRequestAddTodo;
    std::function<void()> onCancelAddTodo;
    bool isSelected = false;
    bool isExpanded = false;
    std::function<void()> onSelect;
    std::optional<quint32> selectedWindowID;
    std::function<void()> onAddTerminal;
    std::function<void()> onAddChrome;
    std::function<void()> onCreateGoal;
    std::function<void()> onAddExistingWindows;
    bool canShowAllWindows = false;
    std::function<void()> onShowAllWindows;
    std::function<void(QString title)> onRename;
    std::function<void()> onDelete;
    std::optional<QUuid> highlightedTodoID;

    // Qt's stand-ins for the platform look-ups: the icons of the window cards' applications (none: the
    // window symbol), and the live scrolling of the column's own window list (it pauses preview capture).
    QPointer<AppIconSource> appIcons;
    std::function<void()> onScrollActivity;

    // Equal when every value and the presence of every callback agree; the callbacks themselves
    // cannot be compared and are taken from every new value.
    bool sameAppearance(const GoalColumnValue& other) const;
};

// The column's plain-text drop, and the goal column's drag payload.
namespace ColumnDrop {
inline const QString goalPrefix = QStringLiteral("tamso-goal:");
QString goalPayload(const QUuid& goalID);
// An optional sign, then one or more decimal digits and nothing else; nothing above 4294967295.
std::optional<quint32> parseWindowNumber(const QString& text);
} // namespace ColumnDrop

// The board cell of one goal, or of the windows in no goal. It takes a value at every redraw and keeps
// its own editing state (drafts, the row being edited, the rename sheet) by identity across redraws.
class GoalColumn : public ExpandableGoalCard {
    Q_OBJECT
public:
    explicit GoalColumn(QWidget* parent = nullptr);
    ~GoalColumn() override;

    // An equal value (see GoalColumnValue::sameAppearance) changes and repaints nothing.
    void setValue(GoalColumnValue value);
    // The made window cards ask the value's preview and message functions again.
    void refreshPreviews();
    // The board's selected window, which every column receives; only a column holding it shows it.
    void setSelectedWindowID(std::optional<quint32> windowID);
    const GoalColumnValue& value() const { return m_value; }

    // The drop on the column card: the dropped plain texts in order. Returns whether it was accepted.
    bool handleColumnDrop(const QStringList& items);
    // The drop on the row of todo `targetID`.
    bool handleTodoDrop(const QStringList& items, const QUuid& targetID);

    // The rename sheet.
    void beginRename();
    void commitGoalRename();
    bool isRenaming() const { return m_isRenaming; }
    QString renameDraft() const { return m_renameDraft; }
    void setRenameDraft(const QString& draft);
    GoalRenameSheet* renameSheet() const;

    // The todo list's actions.
    void beginEdit(const TodoItem& todo);
    void commitTodo();
    void commitTodoEdit(const QUuid& todoID);
    void cancelTodoEdit();
    // Closes the add row the way its close button and Escape do.
    void cancelAddRow();
    void setTodoDraft(const QString& draft);

    // The editing state, for the board's keys and for tests.
    QString todoDraft() const { return m_todoDraft; }
    QString latestTodoDraft() const { return m_latestTodoDraft; }
    std::optional<QUuid> editingTodoID() const { return m_editingTodoID; }
    std::optional<QUuid> todoDropTargetID() const { return m_todoDropTargetID; }
    bool isTodoFieldFocused() const { return m_isTodoFieldFocused; }
    bool isTargeted() const { return m_isTargeted; }

    // The menus as they would open now; the caller owns them.
    std::unique_ptr<QMenu> makeHeaderContextMenu();
    std::unique_ptr<QMenu> makePriorityMenu();
    std::unique_ptr<QMenu> makeWindowMenu();
    std::unique_ptr<QMenu> makeGoalActionsMenu();
    std::unique_ptr<QMenu> makeTodoContextMenu(const QUuid& todoID);

    GoalColumnContent* columnContent() const { return m_content; }
    TodoListView* todoList() const;
    WindowCard* windowCard(quint32 windowID) const;

private:
    friend class GoalColumnContent;
    friend class GoalRenameSheet;

    void setTargeted(bool targeted);
    void setTodoDropTarget(std::optional<QUuid> todoID);
    void setTodoFieldFocused(bool focused);
    void requestTodoFieldFocus();
    void closeRenameSheet(bool clearDraft);
    void applyTodoState();

    GoalColumnValue m_value;
    bool m_hasValue = false;
    GoalColumnContent* m_content = nullptr;
    QPointer<GoalRenameSheet> m_renameSheet;

    bool m_isTargeted = false;
    QString m_todoDraft;
    QString m_latestTodoDraft;
    std::optional<QUuid> m_editingTodoID;
    std::optional<QUuid> m_todoDropTargetID;
    bool m_isRenaming = false;
    QString m_renameDraft;
    bool m_isTodoFieldFocused = false;
    quint64 m_focusRequest = 0; // a newer request supersedes an older pending one
};

} // namespace tamso
