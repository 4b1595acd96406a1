#include "Columns/GoalColumn.h"

#include "Columns/AccessibleRole.h"
#include "Columns/ColumnText.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/GoalColumnHeader.h"
#include "Columns/GoalDragModifier.h"
#include "Columns/GoalRenameSheet.h"
#include "Columns/GoalWindowArea.h"
#include "Columns/PopupMenu.h"
#include "Columns/Symbols.h"
#include "Columns/TodoAddRow.h"
#include "Columns/TodoListView.h"
#include "Columns/TodoMenu.h"
#include "Columns/TodoRow.h"
#include "Columns/WindowCard.h"
#include "Model/StoredForm.h"
#include "Model/TodoDragPayload.h"

#include <QMenu>
#include <QTimer>

namespace tamso {

// --- value

namespace {
// Every column receives the board's selected window; only the column that holds it shows it.
std::optional<quint32> shownSelection(const QList<WindowItem>& windows, std::optional<quint32> windowID)
{
    if (!windowID)
        return std::nullopt;
    for (const WindowItem& window : windows) {
        if (window.id == *windowID)
            return windowID;
    }
    return std::nullopt;
}

std::optional<quint32> shownSelection(const GoalColumnValue& value)
{
    return shownSelection(value.windows, value.selectedWindowID);
}
} // namespace

// Callbacks count only by whether they are set, so two values with different functions can look
// the same; setValue still stores the newer ones. A new field that affects what is drawn must be
// compared here, or setValue takes its short path when only that field changes.
bool GoalColumnValue::sameAppearance(const GoalColumnValue& o) const
{
    return title == o.title && subtitle == o.subtitle && copy.language() == o.copy.language() && accent == o.accent
        && windows == o.windows && windowMoveTargets == o.windowMoveTargets && goalID == o.goalID
        && todoCount == o.todoCount && priority == o.priority && bool(onChangePriority) == bool(o.onChangePriority)
        && isGoalReorderingEnabled == o.isGoalReorderingEnabled && todos == o.todos && moveTargets == o.moveTargets
        && isAddingTodo == o.isAddingTodo && bool(onRequestAddTodo) == bool(o.onRequestAddTodo)
        && bool(onCancelAddTodo) == bool(o.onCancelAddTodo) && isSelected == o.isSelected && isExpanded == o.isExpanded
        && shownSelection(*this) == shownSelection(o) && bool(onAddTerminal) == bool(o.onAddTerminal)
        && bool(onAddChrome) == bool(o.onAddChrome) && bool(onAddExistingWindows) == bool(o.onAddExistingWindows)
        && canShowAllWindows == o.canShowAllWindows && bool(onShowAllWindows) == bool(o.onShowAllWindows)
        && bool(onRename) == bool(o.onRename) && bool(onDelete) == bool(o.onDelete)
        && highlightedTodoID == o.highlightedTodoID && appIcons == o.appIcons;
}

// handleColumnDrop strips this prefix and parses the rest as an id, so the two must change
// together.
QString ColumnDrop::goalPayload(const QUuid& goalID)
{
    return goalPrefix + uuidText(goalID);
}

// Takes an optional sign and then digits 0 to 9 up to the end: "+12" gives 12 and "-0" gives 0,
// while "", "+", "-5", "12a" and "4294967296" give nothing.
std::optional<quint32> ColumnDrop::parseWindowNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + quint64(c.unicode() - u'0');
        // Checked after each digit, so the value stays within 32 bits before the next
        // multiplication by ten and cannot overflow 64 bits, however long the text is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // A minus sign is allowed on zero only: no other negative number is an unsigned one.
    if (negative && value != 0)
        return std::nullopt;
    return quint32(value);
}

GoalColumn::GoalColumn(QWidget* parent) : ExpandableGoalCard(parent)
{
    setAccessibleRole(this, QAccessible::List);
    setObjectName(QStringLiteral("goalColumn"));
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
    return m_content->todoList();
}

WindowCard* GoalColumn::windowCard(quint32 windowID) const
{
    return m_content->windowArea()->card(windowID);
}

void GoalColumn::setValue(GoalColumnValue value)
{
    const bool first = !m_hasValue;
    if (!first && m_value.sameAppearance(value)) {
        m_value = std::move(value);
        refreshPreviews();
        return;
    }
    // The old value is kept to find what changed. The new one is stored before any part is
    // touched, because the methods called below read m_value.
    const GoalColumnValue old = std::move(m_value);
    m_value = std::move(value);
    m_hasValue = true;

    // Change handlers of the add row; a column first shown already adding runs none of them.
    if (!first && old.isAddingTodo != m_value.isAddingTodo) {
        if (m_value.isAddingTodo) {
            m_editingTodoID.reset();
            m_todoDraft.clear();
            m_latestTodoDraft.clear();
            requestTodoFieldFocus();
        } else if (!m_editingTodoID) {
            setTodoFieldFocused(false);
            m_todoDraft.clear();
            m_latestTodoDraft.clear();
        }
        // With an edit begun while the add row was open, the drafts are the edit's and stay.
    }

    m_content->header()->apply(m_value, first ? nullptr : &old);
    m_content->windowArea()->apply(m_value, first);
    // Without a goal id there is nothing to put in the payload, so dragging stays off even when
    // reordering is enabled.
    m_content->dragModifier()->setEnabled(m_value.isGoalReorderingEnabled && m_value.goalID.has_value());
    m_content->dragModifier()->setValue(m_value.goalID ? ColumnDrop::goalPayload(*m_value.goalID) : QString());
    if (m_renameSheet)
        m_renameSheet->setCopy(m_value.copy);
    setAccessibleNameIfChanged(this, m_value.title);
    applyTodoState();
    setExpanded(m_value.isExpanded);
    // The face paints the fill and outline; its parts repaint what changed in them.
    if (first || old.isSelected != m_value.isSelected || old.accent != m_value.accent)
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
    // While isAddingTodo is set, applyTodoState hides the list only if onRequestAddTodo is
    // missing. So this is the case where the new value withdrew adding under an open row, and the
    // typed text is still handed over.
    if (!first && m_value.isAddingTodo && !listShown && old.isAddingTodo && old.onRequestAddTodo)
        commitTodo();
}

void GoalColumn::setSelectedWindowID(std::optional<quint32> windowID)
{
    if (windowID == m_value.selectedWindowID)
        return;
    // Every column hears of every move of the board's selection; copying its value to find out that it
    // holds neither window would cost more than the frame it changes.
    if (shownSelection(m_value.windows, windowID) == shownSelection(m_value)) {
        m_value.selectedWindowID = windowID; // a window this column does not hold: nothing to show
        return;
    }
    // The change goes into a copy because setValue compares its argument with m_value; written
    // straight into m_value, it would look like no change and the window area would not show the
    // new selection as a change.
    GoalColumnValue changed = m_value;
    changed.selectedWindowID = windowID;
    setValue(std::move(changed));
}

void GoalColumn::refreshPreviews()
{
    // Previews come through a function and change without the value: hand them on. A card given an
    // equal value repaints nothing.
    if (m_hasValue && !m_value.windows.isEmpty())
        m_content->windowArea()->apply(m_value, false);
}

// Only the first item counts. A goal payload is tried first, then a plain window number. The
// result says whether the drop was understood, so it is true even when no callback is set to act
// on it.
bool GoalColumn::handleColumnDrop(const QStringList& items)
{
    if (items.isEmpty())
        return false;
    const QString& item = items.first();
    if (item.startsWith(ColumnDrop::goalPrefix)) {
        const std::optional<QUuid> dragged = parseUuidText(item.mid(ColumnDrop::goalPrefix.size()));
        if (dragged && m_value.goalID) {
            if (m_value.onMoveGoal)
                m_value.onMoveGoal(*dragged, *m_value.goalID);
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

// The mark is part of each row's value, so the rows are built again through applyTodoState; the
// early return spares that while a drag stays over the same row.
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
    // Starts from the current title each time, so a draft left by an abandoned rename does not
    // come back.
    m_renameDraft = m_value.title;
    m_isRenaming = true;
    if (!m_renameSheet)
        m_renameSheet = new GoalRenameSheet(this);
    m_renameSheet->setCopy(m_value.copy);
    m_renameSheet->setDraft(m_renameDraft);
    m_renameSheet->open();
    // Focus is set after open(), when the field is on screen to take it; with all text selected,
    // typing replaces the old title.
    m_renameSheet->field()->setFocus();
    m_renameSheet->field()->selectAll();
}

void GoalColumn::setRenameDraft(const QString& draft)
{
    m_renameDraft = draft;
    if (m_renameSheet)
        m_renameSheet->setDraft(draft);
}

// A title of nothing but spaces is not passed on and the sheet stays open; any other is trimmed
// first.
void GoalColumn::commitGoalRename()
{
    const QString title = m_renameDraft.trimmed();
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
    m_isRenaming = false;
    if (m_renameSheet && m_renameSheet->isVisible())
        m_renameSheet->hide();
}

// --- todo list

namespace {
const TodoItem* findTodo(const QList<TodoItem>& todos, const QUuid& id)
{
    for (const TodoItem& todo : todos) {
        if (todo.id == id)
            return &todo;
    }
    return nullptr;
}
} // namespace

// Builds the rows from m_value, m_editingTodoID, m_todoDropTargetID and the draft, so code that
// changes one of these calls it afterwards. The list is made when first needed and from then on
// only shown or hidden.
void GoalColumn::applyTodoState()
{
    const bool listShown = bool(m_value.onRequestAddTodo) && (!m_value.todos.isEmpty() || m_value.isAddingTodo);
    TodoListView* list = m_content->todoList();
    if (listShown && !list) {
        TodoRowActions actions;
        // The actions are made once but read m_value when they run, so they use the callbacks of
        // the latest value. The QPointer turns them into no-ops once the column is gone.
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
            // Passes a copy: beginEdit calls onCancelAddTodo, which may bring in a new value and
            // replace the list this pointer leads into.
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
            // An edit begun while the add row is still open is ended first; only without one does
            // Escape give up the add row.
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
    // isVisibleTo ignores whether the content itself is on screen, so a column not shown yet still
    // notices its list turning on or off.
    const bool shownBefore = list->isVisibleTo(m_content);
    list->setVisible(listShown);

    // Read from the rows before setRows replaces their values; compared further down, it tells a
    // newly begun edit from one already open.
    const std::optional<QUuid> editingBefore = [&]() -> std::optional<QUuid> {
        // An edited row is always made.
        for (const TodoRow* row : list->madeRows()) {
            if (row->value().isEditing)
                return row->todoID();
        }
        return std::nullopt;
    }();

    std::vector<TodoRowValue> rows;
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
    // Measured before the rows change, for the comparison at the end.
    const int listHeight = list->heightForWidth(list->width());
    bool changed = list->setRows(rows, m_todoDraft);
    // Called on its own line: inside the `||` below it would be skipped whenever setRows had
    // already reported a change.
    const bool addRowMade = list->setAddRowShown(listShown && m_value.isAddingTodo, m_value.accent, m_value.copy);
    changed = changed || addRowMade;
    if (addRowMade)
        requestTodoFieldFocus();
    list->showDraft(m_todoDraft);
    // Focus is requested only in the pass where the edit begins; later updates of the same edit
    // must not pull it back from wherever the user has moved it.
    if (m_editingTodoID && editingBefore != m_editingTodoID && list->row(*m_editingTodoID))
        requestTodoFieldFocus();
    // Rows repaint themselves and the list what moved in it; only a new height lays the column out again.
    if (shownBefore != listShown || (changed && list->heightForWidth(list->width()) != listHeight))
        m_content->updateGeometry();
}

// An empty draft leaves m_latestTodoDraft alone, and commitText falls back on it: after "Milk" and
// then "", a commit still yields "Milk". Code that throws the text away must therefore clear both.
void GoalColumn::setTodoDraft(const QString& draft)
{
    m_todoDraft = draft;
    if (!draft.isEmpty())
        m_latestTodoDraft = draft;
    if (TodoListView* list = todoList())
        list->showDraft(draft);
}

void GoalColumn::requestTodoFieldFocus()
{
    // The newest request wins: if requests 5 and 6 are made in the same turn, the callback of 5
    // finds the counter at 6 and does nothing.
    const quint64 request = ++m_focusRequest;
    QPointer<GoalColumn> self = this;
    // Posted to the next turn, so that the field exists when it takes the focus.
    QTimer::singleShot(0, this, [self, request] {
        if (!self || request != self->m_focusRequest)
            return;
        TodoListView* list = self->todoList();
        if (!list)
            return;
        TodoField* field = list->openField(self->m_editingTodoID);
        if (!field)
            return;
        // Moving the focus between this column's own fields is no loss of focus.
        self->m_isTodoFieldFocused = true;
        field->setFocus(Qt::OtherFocusReason);
    });
}

// Gaining the focus only sets the flag, while losing it commits. An open add row comes before an
// edit, and a repeated report changes nothing.
void GoalColumn::setTodoFieldFocused(bool focused)
{
    if (focused == m_isTodoFieldFocused)
        return;
    // Set before the commit, because commitTodoEdit comes back here through cancelTodoEdit and
    // must find the flag already down.
    m_isTodoFieldFocused = focused;
    if (focused)
        return;
    if (m_value.isAddingTodo)
        commitTodo();
    else if (m_editingTodoID)
        commitTodoEdit(*m_editingTodoID);
}

namespace {
// The commit text: the draft, or when it is empty the last non-empty one; trimmed.
QString commitText(const QString& draft, const QString& latest)
{
    return (draft.isEmpty() ? latest : draft).trimmed();
}
} // namespace

void GoalColumn::commitTodo()
{
    const QString title = commitText(m_todoDraft, m_latestTodoDraft);
    // With blank text nothing is added and onCancelAddTodo is not called either, so this method
    // leaves the add row open.
    if (title.isEmpty())
        return;
    if (m_value.onAddTodo)
        m_value.onAddTodo(title);
    setTodoDraft(QString());
    m_latestTodoDraft.clear();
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
    m_editingTodoID.reset();
    m_todoDraft.clear();
    m_latestTodoDraft.clear();
    // The edit field goes away: its focus ends here, without a report of its own.
    if (TodoListView* list = todoList()) {
        for (TodoRow* row : list->madeRows()) {
            if (TodoField* field = row->field()) {
                field->disconnectReports();
                if (field->hasFocus())
                    field->clearFocus();
            }
        }
    }
    setTodoFieldFocused(false);
    applyTodoState();
}

// Only empties the text and asks for the row to close; the row itself goes when a value with
// isAddingTodo off arrives.
void GoalColumn::cancelAddRow()
{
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
    // Set before applyTodoState, which builds the edit field from them. If the add row closes
    // later, setValue sees an edit in progress and leaves these drafts alone.
    m_editingTodoID = todo.id;
    m_todoDraft = todo.title;
    // Starts at the title too, so clearing the whole field in one step and committing passes on
    // the old title instead of a blank one.
    m_latestTodoDraft = todo.title;
    applyTodoState();
}

// --- menus

std::unique_ptr<QMenu> GoalColumn::makeHeaderContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    if (m_value.onAddExistingWindows) {
        QAction* add =
            menu->addAction(symbolIcon(QStringLiteral("macwindow.badge.plus")), m_value.copy.addWindowsToGoal());
        add->setObjectName(QStringLiteral("addWindowsToGoal"));
        QPointer<GoalColumn> self = this;
        // With the menu as context the connection ends with the menu, while the QPointer covers a
        // column that goes first. The other menus here do the same.
        connect(add, &QAction::triggered, menu.get(), [self] {
            if (self && self->m_value.onAddExistingWindows)
                self->m_value.onAddExistingWindows();
        });
    }
    return menu;
}

// Lists every priority and marks the current one with a checkmark. The marks are fixed when the
// menu is made, so a menu kept across a change of priority would show the old one.
std::unique_ptr<QMenu> GoalColumn::makePriorityMenu()
{
    auto menu = std::make_unique<QMenu>();
    QPointer<GoalColumn> self = this;
    for (GoalPriority priority : allGoalPriorities) {
        const QString symbol = priority == m_value.priority ? QStringLiteral("checkmark") : QStringLiteral("circle");
        QAction* item = menu->addAction(symbolIcon(symbol), m_value.copy.priorityBadge(priority));
        item->setObjectName(rawValue(priority));
        // Keeps the symbol's name on the action, where it can be read back; the icon alone does
        // not give it.
        item->setData(symbol);
        connect(item, &QAction::triggered, menu.get(), [self, priority] {
            if (self && self->m_value.onChangePriority)
                self->m_value.onChangePriority(priority);
        });
    }
    return menu;
}

// Both entries are offered whether or not their callbacks are set; without one, choosing the entry
// does nothing.
std::unique_ptr<QMenu> GoalColumn::makeWindowMenu()
{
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
    // Deleting is the condition for the whole menu: without onDelete it stays empty, even if
    // onRename is set.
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

// Made afresh for each request with the goal id of the moment; the rows' contextMenu action shows
// it at the pointer position it is given.
std::unique_ptr<QMenu> GoalColumn::makeTodoContextMenu(const QUuid& todoID)
{
    return makeColumnTodoMenu(this, todoID, m_value.goalID);
}

} // namespace tamso
