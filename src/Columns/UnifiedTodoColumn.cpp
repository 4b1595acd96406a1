#include "Columns/UnifiedTodoColumn.h"

#include "Columns/AccessibleRole.h"
#include "Columns/Symbols.h"
#include "Columns/TodoListView.h"
#include "Columns/TodoMenu.h"
#include "Columns/TodoRow.h"
#include "Columns/UnifiedTodoContent.h"
#include "Model/TodoDragPayload.h"

#include <QMenu>
#include <QPointer>

namespace tamso {

// The callbacks are left out because std::function objects cannot be compared with each other; the
// copy is compared by its language alone.
bool UnifiedTodoColumnValue::sameAppearance(const UnifiedTodoColumnValue& o) const
{
    return entries == o.entries && copy.language() == o.copy.language() && moveTargets == o.moveTargets
        && isSelected == o.isSelected && isExpanded == o.isExpanded;
}

UnifiedTodoColumn::UnifiedTodoColumn(QWidget* parent) : ExpandableGoalCard(parent)
{
    setAccessibleRole(this, QAccessible::List);
    setObjectName(QStringLiteral("unifiedTodoColumn"));
    m_content = new UnifiedTodoContent(this);

    TodoRowActions actions;
    // The actions are stored in the list, so they hold a guarded pointer and do nothing once the
    // column is gone.
    QPointer<UnifiedTodoColumn> self = this;
    actions.toggleStatus = [self](const QUuid& id) {
        if (!self || !self->m_value.onToggleTodo)
            return;
        if (const UnifiedTodoEntry* entry = self->entry(id))
            self->m_value.onToggleTodo(id, entry->goalID);
    };
    actions.copy = [self](const QUuid& id) {
        if (!self || !self->m_value.onCopyTodo)
            return;
        if (const UnifiedTodoEntry* entry = self->entry(id))
            self->m_value.onCopyTodo(entry->todo);
    };
    actions.dragText = [self](const QUuid& id) {
        if (!self)
            return QString();
        const UnifiedTodoEntry* entry = self->entry(id);
        return entry ? TodoDragPayload{entry->goalID, id}.encodedValue() : QString();
    };
    actions.beginEdit = [self](const QUuid& id) {
        if (self)
            self->beginEdit(id);
    };
    actions.navigate = [self](const QUuid& id) {
        if (!self || !self->m_value.onNavigate)
            return;
        if (const UnifiedTodoEntry* entry = self->entry(id); entry && entry->goalID)
            self->m_value.onNavigate(*entry->goalID, id);
    };
    actions.contextMenu = [self](const QUuid& id, const QPoint& position) {
        if (!self)
            return;
        std::unique_ptr<QMenu> menu = self->makeTodoContextMenu(id);
        // popup() returns while the menu is still open, so the unique_ptr must let go of it; from
        // here on closing the menu deletes it.
        QMenu* shown = menu.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(position);
    };
    actions.dragHover = [self](const QUuid& id, bool over) {
        // A leave clears the mark whichever row reports it, as the column remembers a single
        // target.
        if (self)
            self->setTodoDropTarget(over ? std::optional<QUuid>(id) : std::nullopt);
    };
    actions.drop = [self](const QUuid& id, const QStringList& items) { return self && self->handleDrop(items, id); };
    actions.textEdited = [self](const QString& text) {
        if (self)
            self->setTodoDraft(text);
    };
    actions.commit = [self](const QUuid& id) {
        if (self)
            self->commitEdit(id);
    };
    actions.focusLost = [self] {
        if (self)
            self->setTodoFieldFocused(false);
    };
    actions.commitAdd = [self] {
        if (self)
            self->commitTodo();
    };
    actions.closeAdd = [self] {
        if (self)
            self->cancelAdding();
    };
    actions.focusGained = [self] {
        if (self)
            self->setTodoFieldFocused(true);
    };
    // The close, escape and escapeAdd actions stay empty: Escape neither commits nor drops a draft
    // in this column.
    auto* list = new TodoListView(TodoRowKind::allTodos, actions, m_content);
    m_content->setTodoList(list);
    setContent(m_content);
}

// Qt deletes child widgets in the QWidget destructor, after this class's members are destroyed.
// The guarded pointer in the actions is still set while this body runs, so it alone would not stop
// a late focus change.
UnifiedTodoColumn::~UnifiedTodoColumn()
{
    // The fields go with the column; their last focus change must not reach it.
    todoList()->disconnectFields();
}

TodoListView* UnifiedTodoColumn::todoList() const
{
    return m_content->todoList();
}

// Returns the first entry with this id, or null. The pointer leads into m_value and does not
// survive the next setValue, so don't keep it across a callback that may bring a new value.
const UnifiedTodoEntry* UnifiedTodoColumn::entry(const QUuid& todoID) const
{
    for (const UnifiedTodoEntry& entry : m_value.entries) {
        if (entry.todo.id == todoID)
            return &entry;
    }
    return nullptr;
}

void UnifiedTodoColumn::setValue(UnifiedTodoColumnValue value)
{
    // Compared before the move below replaces the old value. The new value is stored even when it
    // looks the same, because its callbacks may differ; m_hasValue makes the first value count as
    // a change even if it equals the default one.
    const bool same = m_hasValue && m_value.sameAppearance(value);
    m_value = std::move(value);
    m_hasValue = true;
    if (same)
        return;
    setAccessibleNameIfChanged(this, m_value.copy.allTodosTitle());
    m_content->apply(m_value);
    applyTodoState();
    setExpanded(m_value.isExpanded);
}

// An empty optional equals no id, so without a drop target or an edit the two marks are false for
// every row.
TodoRowValue UnifiedTodoColumn::rowValue(const UnifiedTodoEntry& entry) const
{
    return TodoRowValue{.todo = entry.todo,
                        .kind = TodoRowKind::allTodos,
                        .accent = SystemColor::blue(),
                        .copy = m_value.copy,
                        .goalTitle = entry.goalTitle,
                        .showsArrow = entry.goalID.has_value(),
                        .isDropTarget = m_todoDropTargetID == entry.todo.id,
                        .isEditing = m_editingTodoID == entry.todo.id};
}

// Finds the one stretch of entries that differs and replaces only those rows, then refreshes the
// rows whose marks may have changed. From A B C D to A X C D, head is 1 and tail is 2, so one row
// at place 1 is replaced by X. From A B to A X B, head and tail are 1, so X goes in at place 1 and
// no row is removed.
bool UnifiedTodoColumn::showRows()
{
    TodoListView* list = todoList();
    const QList<UnifiedTodoEntry>& before = m_shown.entries;
    const QList<UnifiedTodoEntry>& after = m_value.entries;
    const auto rowsOf = [this, &after](qsizetype first, qsizetype end) {
        std::vector<TodoRowValue> rows;
        rows.reserve(size_t(end - first));
        for (qsizetype i = first; i < end; ++i)
            rows.push_back(rowValue(after[i]));
        return rows;
    };
    const auto showAll = [&] { return list->setRows(rowsOf(0, after.size()), m_todoDraft); };
    // A repeated todo is shown once, so then the list's places are not the entries'.
    if (!m_shown.language || *m_shown.language != m_value.copy.language() || list->rowCount() != before.size())
        return showAll();

    // Only the entries between the longest equal start and end of both lists changed.
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < common && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // The tail may not run into the head. From A to A A, head is 1 and common is 1, so tail stays
    // 0; without the limit it would reach 1 and the count of rows to replace would be -1.
    while (tail < common - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    bool changed = false;
    if (head + tail != before.size() || head + tail != after.size()) {
        const std::optional<bool> replaced =
            list->replaceRows(head, before.size() - head - tail, rowsOf(head, after.size() - tail), m_todoDraft);
        // No result means the list could not be updated in part, so all rows are set anew.
        if (!replaced)
            return showAll();
        changed = *replaced;
    }
    // The rows that are marked or stop being marked as drop target or edited, wherever they are.
    for (const std::optional<QUuid>& marked :
         {m_shown.dropTargetID, m_todoDropTargetID, m_shown.editingID, m_editingTodoID}) {
        if (!marked)
            continue;
        const qsizetype at = list->rowIndex(*marked);
        if (at < 0 || at >= after.size() || after[at].todo.id != *marked)
            continue;
        const std::optional<bool> replaced = list->replaceRows(at, 1, {rowValue(after[at])}, m_todoDraft);
        if (!replaced)
            return showAll();
        changed = *replaced || changed;
    }
    return changed;
}

void UnifiedTodoColumn::applyTodoState()
{
    TodoListView* list = todoList();
    // Measured before the rows change, to be compared with the height at the end.
    const int listHeight = list->heightForWidth(list->width());
    bool changed = showRows();
    // Recorded only after showRows, which needs the previous state to tell what changed.
    m_shown = ShownRows{m_value.entries, m_value.copy.language(), m_todoDropTargetID, m_editingTodoID};
    if (list->setAddRowShown(m_isAddingTodo, SystemColor::blue(), m_value.copy))
        changed = true;
    list->showDraft(m_todoDraft);
    list->setFooterText(!m_isAddingTodo && m_value.entries.isEmpty() ? std::optional(m_value.copy.noTodosYet())
                                                                     : std::nullopt);
    // Rows repaint themselves and the list what moved in it; only a new height lays the card out again.
    if (changed && list->heightForWidth(list->width()) != listHeight)
        m_content->updateGeometry();
}

bool UnifiedTodoColumn::handleDrop(const QStringList& items, const QUuid& targetID)
{
    bool accepted = false;
    if (!items.isEmpty()) {
        // Any todo payload: the todo moves in the board's one order and keeps its goal.
        if (const std::optional<TodoDragPayload> payload = TodoDragPayload::fromEncodedValue(items.first())) {
            accepted = true;
            if (payload->todoID != targetID && m_value.onMoveTodo)
                m_value.onMoveTodo(payload->todoID, targetID);
        }
    }
    setTodoDropTarget(std::nullopt);
    return accepted;
}

void UnifiedTodoColumn::setTodoDropTarget(std::optional<QUuid> todoID)
{
    // Repeated hover reports for the same row end here without touching the list.
    if (todoID == m_todoDropTargetID)
        return;
    m_todoDropTargetID = todoID;
    applyTodoState();
}

void UnifiedTodoColumn::setTodoDraft(const QString& draft)
{
    m_todoDraft = draft;
    todoList()->showDraft(draft);
}

// Losing the focus commits whatever is open. The flag is cleared before the commit, so when
// closing the field reports the loss again, that call returns early and nothing is committed
// twice.
void UnifiedTodoColumn::setTodoFieldFocused(bool focused)
{
    if (focused == m_isTodoFieldFocused)
        return;
    m_isTodoFieldFocused = focused;
    if (focused)
        return;
    if (m_isAddingTodo)
        commitTodo();
    else if (m_editingTodoID && entry(*m_editingTodoID))
        commitEdit(*m_editingTodoID);
}

namespace {
// The open field is focused at once in this column, not on the next turn.
void focusField(TodoField* field)
{
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}
} // namespace

void UnifiedTodoColumn::beginAdding()
{
    if (m_isAddingTodo)
        return;
    // The click on the add button takes the focus from an open edit, which commits it.
    if (m_editingTodoID && entry(*m_editingTodoID))
        commitEdit(*m_editingTodoID);
    m_isAddingTodo = true;
    applyTodoState();
    // Set ahead of the focus change, so the focusGained that follows finds nothing new.
    m_isTodoFieldFocused = true;
    focusField(todoList()->addRow() ? todoList()->addRow()->field() : nullptr);
}

// Surrounding spaces are cut: " milk " is added as "milk", while a draft of spaces only closes the
// add row and adds nothing.
void UnifiedTodoColumn::commitTodo()
{
    const QString title = m_todoDraft.trimmed();
    if (!title.isEmpty() && m_value.onAddTodo)
        m_value.onAddTodo(title);
    m_todoDraft.clear();
    m_isAddingTodo = false;
    m_isTodoFieldFocused = false;
    applyTodoState();
}

void UnifiedTodoColumn::cancelAdding()
{
    // Draft and flags are reset before the add row goes, so the focus it loses cannot commit the
    // cancelled text.
    m_todoDraft.clear();
    m_isAddingTodo = false;
    m_isTodoFieldFocused = false;
    applyTodoState();
}

void UnifiedTodoColumn::beginEdit(const QUuid& todoID)
{
    const UnifiedTodoEntry* found = entry(todoID);
    if (!found)
        return;
    // Copied because commitTodo calls out, and a new value arriving then would leave `found`
    // dangling.
    const QString title = found->todo.title;
    // A click on a title takes the focus from the add field, which commits the new todo.
    if (m_isAddingTodo)
        commitTodo();
    m_editingTodoID = todoID;
    // Set after commitTodo, which clears the shared draft.
    m_todoDraft = title;
    // The row has a field only in edit mode, so the state must be applied before the field can be
    // focused.
    applyTodoState();
    m_isTodoFieldFocused = true;
    if (TodoRow* row = todoList()->row(todoID))
        focusField(row->field());
}

void UnifiedTodoColumn::commitEdit(const QUuid& todoID)
{
    const QString title = m_todoDraft.trimmed();
    if (!title.isEmpty() && m_value.onUpdateTodo) {
        const UnifiedTodoEntry* found = entry(todoID);
        m_value.onUpdateTodo(todoID, title, found ? found->goalID : std::nullopt);
    }
    m_editingTodoID.reset();
    m_todoDraft.clear();
    m_isTodoFieldFocused = false;
    applyTodoState();
}

std::unique_ptr<QMenu> UnifiedTodoColumn::makeTodoContextMenu(const QUuid& todoID)
{
    const UnifiedTodoEntry* found = entry(todoID);
    return makeColumnTodoMenu(this, todoID, found ? found->goalID : std::nullopt);
}

} // namespace tamso
