#pragma once

#include "Columns/ExpandableGoalCard.h"
#include "Columns/WindowMoveTarget.h"
#include "Model/BoardValues.h"
#include "Model/TamsoCopy.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace tamso {

class TodoListView;
class UnifiedTodoContent;
struct TodoRowValue;

// One row of the All-todos column; its identity is the todo's.
struct UnifiedTodoEntry {
    TodoItem todo;
    std::optional<QUuid> goalID; // absent for a todo in no goal
    QString goalTitle; // the goal's title, or the "Unsorted" text

    QUuid id() const { return todo.id; }
    friend bool operator==(const UnifiedTodoEntry&, const UnifiedTodoEntry&) = default;
};

// What the All-todos column shows and does; a fresh value arrives at every redraw. Empty callbacks do nothing.
struct UnifiedTodoColumnValue {
    QList<UnifiedTodoEntry> entries;
    TamsoCopy copy{AppLanguage::chinese};
    std::function<void(QUuid todoID, std::optional<QUuid> goalID)> onToggleTodo;
    std::function<void(const TodoItem&)> onCopyTodo;
    std::function<void(QUuid moved, QUuid before)> onMoveTodo;
    std::function<void(QUuid todoID, QString title, std::optional<QUuid> goalID)> onUpdateTodo;
    std::function<void(QString title)> onAddTodo;
    std::vector<WindowMoveTarget> moveTargets;
    std::function<void(QUuid todoID, std::optional<QUuid> goalID)> onDeleteTodo;
    std::function<void(QUuid todoID, std::optional<QUuid> from, std::optional<QUuid> to)> onMoveTodoToTarget;
    std::function<void(QUuid goalID, QUuid todoID)> onNavigate;
    bool isSelected = false;
    bool isExpanded = false;
    std::function<void()> onSelect;

    // Equal when every value agrees (the callbacks are taken from every new value).
    bool sameAppearance(const UnifiedTodoColumnValue& other) const;
};

// The first column of the board: the todos in no goal and the open todos of every goal, in one list.
// Adding and editing are its own state: a commit always closes the field, there is no fallback to an
// earlier draft, and Escape does nothing.
class UnifiedTodoColumn : public ExpandableGoalCard {
    Q_OBJECT
public:
    explicit UnifiedTodoColumn(QWidget* parent = nullptr);
    ~UnifiedTodoColumn() override;

    // An equal value changes and repaints nothing.
    void setValue(UnifiedTodoColumnValue value);
    const UnifiedTodoColumnValue& value() const { return m_value; }

    // The drop on the row of todo `targetID`; the column itself takes no drops.
    bool handleDrop(const QStringList& items, const QUuid& targetID);

    void beginAdding(); // the header's add button
    void commitTodo();
    void cancelAdding();
    void beginEdit(const QUuid& todoID);
    void commitEdit(const QUuid& todoID);
    void setTodoDraft(const QString& draft);

    bool isAddingTodo() const { return m_isAddingTodo; }
    QString todoDraft() const { return m_todoDraft; }
    std::optional<QUuid> editingTodoID() const { return m_editingTodoID; }
    std::optional<QUuid> todoDropTargetID() const { return m_todoDropTargetID; }
    bool isTodoFieldFocused() const { return m_isTodoFieldFocused; }

    std::unique_ptr<QMenu> makeTodoContextMenu(const QUuid& todoID);

    UnifiedTodoContent* columnContent() const { return m_content; }
    TodoListView* todoList() const;

private:
    friend class UnifiedTodoContent;
    friend class UnifiedTodoListController;

    void setTodoDropTarget(std::optional<QUuid> todoID);
    void setTodoFieldFocused(bool focused);
    void applyTodoState();
    // Brings the list's rows to the entries and marks, touching only the rows that changed since
    // the last call; returns whether anything shown changed.
    bool showRows();
    TodoRowValue rowValue(const UnifiedTodoEntry& entry) const;
    const UnifiedTodoEntry* entry(const QUuid& todoID) const;

    // What the list's rows were last made from.
    struct ShownRows {
        QList<UnifiedTodoEntry> entries;
        std::optional<AppLanguage> language; // none before the first rows
        std::optional<QUuid> dropTargetID;
        std::optional<QUuid> editingID;
    };
    ShownRows m_shown;

    UnifiedTodoColumnValue m_value;
    bool m_hasValue = false;
    UnifiedTodoContent* m_content = nullptr;

    bool m_isAddingTodo = false;
    QString m_todoDraft;
    std::optional<QUuid> m_editingTodoID;
    std::optional<QUuid> m_todoDropTargetID;
    bool m_isTodoFieldFocused = false;
};

} // namespace tamso
