#include "ColumnTestSupport.h"

#include "Columns/AddIconButton.h"
#include "Columns/GoalMetricBadge.h"
#include "Columns/Symbols.h"
#include "Columns/TextDrag.h"
#include "Columns/TodoDragHandle.h"
#include "Columns/TodoField.h"
#include "Columns/TodoListView.h"
#include "Columns/TodoMenu.h"
#include "Columns/TodoRow.h"
#include "Columns/TodoRowStyle.h"
#include "Columns/UnifiedTodoColumn.h"
#include "Columns/UnifiedTodoContent.h"
#include "Model/TodoDragPayload.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tamso;
using namespace tamso::test;

namespace {

const QUuid goalA = uuid(900);
const QUuid goalB = uuid(901);

QList<UnifiedTodoEntry> sampleEntries()
{
    return {
        {todo(1, QStringLiteral("Loose end")), std::nullopt, QStringLiteral("Unsorted")},
        {todo(2, QStringLiteral("Draft plan"), TodoStatus::ing), goalA, QStringLiteral("Launch")},
        {todo(3, QStringLiteral("Pay invoice"), TodoStatus::completed), std::nullopt, QStringLiteral("Unsorted")},
        {todo(4, QStringLiteral("Pick hotel")), goalB, QStringLiteral("Travel")},
    };
}

// The callbacks hold the log by reference, so it must outlive whatever may still call them. In the
// fixture the log is declared before the host and is therefore destroyed after it. Selection and
// expansion keep their defaults; tests that need them set them on the result.
UnifiedTodoColumnValue unifiedValue(QStringList& log, QList<UnifiedTodoEntry> entries = sampleEntries())
{
    UnifiedTodoColumnValue v;
    v.entries = std::move(entries);
    v.copy = TamsoCopy(AppLanguage::english);
    v.moveTargets = {{std::nullopt, QStringLiteral("Unsorted")},
                     {goalA, QStringLiteral("Launch")},
                     {goalB, QStringLiteral("Travel")}};
    v.onToggleTodo = [&log](QUuid id, std::optional<QUuid> g) { log << "toggle " + text(id) + ' ' + text(g); };
    v.onCopyTodo = [&log](const TodoItem& t) { log << "copy " + t.title; };
    v.onMoveTodo = [&log](QUuid a, QUuid b) { log << "moveTodo " + text(a) + ' ' + text(b); };
    v.onUpdateTodo = [&log](QUuid id, QString title, std::optional<QUuid> g) {
        log << "update " + text(id) + ' ' + title + ' ' + text(g);
    };
    v.onAddTodo = [&log](QString title) { log << "add " + title; };
    v.onDeleteTodo = [&log](QUuid id, std::optional<QUuid> g) { log << "delete " + text(id) + ' ' + text(g); };
    v.onMoveTodoToTarget = [&log](QUuid id, std::optional<QUuid> from, std::optional<QUuid> to) {
        log << "moveTo " + text(id) + ' ' + text(from) + ' ' + text(to);
    };
    v.onNavigate = [&log](QUuid g, QUuid id) { log << "navigate " + text(g) + ' ' + text(id); };
    v.onSelect = [&log] { log << "select"; };
    return v;
}

class UnifiedTodoColumnTest : public ::testing::Test {
public:
    // GoogleTest makes a new fixture object for each test, so the log and the column carry nothing
    // over from one test to the next.
    void SetUp() override
    {
        column = new UnifiedTodoColumn;
        host = std::make_unique<Host>(column);
        show(unifiedValue(log));
    }
    void show(UnifiedTodoColumnValue value)
    {
        column->setValue(std::move(value));
        settle();
    }
    TodoRow* row(int n) const { return column->todoList()->row(uuid(n)); }
    // Null while the add row is closed, so the tests also use it to ask whether the row is open.
    // Fetch it again after each opening instead of keeping the pointer.
    TodoField* addField() const
    {
        return column->todoList()->addRow() ? column->todoList()->addRow()->field() : nullptr;
    }

    QStringList log;
    UnifiedTodoColumn* column = nullptr;
    std::unique_ptr<Host> host;
};

TEST_F(UnifiedTodoColumnTest, EmptyListSaysSoUntilTheAddRowOpens)
{
    show(unifiedValue(log, {}));
    EXPECT_EQ(column->todoList()->footerText(), "No todos yet");
    EXPECT_EQ(column->columnContent()->countBadge()->valueText(), "0");
    QTest::mouseClick(column->columnContent()->addButton(), Qt::LeftButton);
    EXPECT_TRUE(column->isAddingTodo());
    // The footer text is optional: opening the add row takes it away altogether, before any
    // settle().
    EXPECT_FALSE(column->todoList()->footerText());
    // Focused at once, not on a later turn.
    ASSERT_TRUE(addField());
    EXPECT_TRUE(addField()->hasFocus());
    EXPECT_TRUE(column->isTodoFieldFocused());
    EXPECT_TRUE(log.isEmpty()); // the header button is the column's own
}

TEST_F(UnifiedTodoColumnTest, BadgeCountsEveryEntry)
{
    EXPECT_EQ(column->columnContent()->countBadge()->valueText(), "4");
    EXPECT_EQ(column->columnContent()->addButton()->toolTip(), "Add todo");
}

TEST_F(UnifiedTodoColumnTest, AddCommitAlwaysCloses)
{
    // "typed" goes into a newly opened add field, "finish" ends the entry in its own way, and
    // "calls" is the whole log expected afterwards. An empty list therefore means that no callback
    // ran at all.
    struct Case {
        const char* name;
        QString typed;
        std::function<void(UnifiedTodoColumnTest&)> finish;
        QStringList calls;
    };
    // The field is looked up when the key is pressed, not when the table is built, since no add
    // field exists at that point.
    const auto returnKey = [](UnifiedTodoColumnTest& t) { QTest::keyClick(t.addField(), Qt::Key_Return); };
    const Case cases[] = {
        {"spaces_only", "   ", returnKey, {}},
        {"nothing_typed", "", returnKey, {}},
        {"spaces_around", "  Buy milk  ", returnKey, {"add Buy milk"}},
        {"three_letters_deleted_no_fallback",
         "abc",
         [](UnifiedTodoColumnTest& t) {
             // Three Backspaces take away all of "abc", so Return finds an empty field. Nothing
             // may be added, not even the text that was there before.
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(t.addField(), Qt::Key_Backspace);
             QTest::keyClick(t.addField(), Qt::Key_Return);
         },
         {}},
        {"focus_lost_adds",
         "Call back",
         [](UnifiedTodoColumnTest& t) {
             // Giving the focus to another widget in the same window ends the entry without a key
             // or a button, and the typed text is still added.
             auto* elsewhere = new QLineEdit(t.host->window.get());
             elsewhere->show();
             elsewhere->setFocus();
         },
         {"add Call back"}},
        {"cancel_button",
         "Never mind",
         [](UnifiedTodoColumnTest& t) { t.column->todoList()->addRow()->closeButton()->click(); },
         {}},
        {"escape_is_nothing_here",
         "Stay",
         [](UnifiedTodoColumnTest& t) { QTest::keyClick(t.addField(), Qt::Key_Escape); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        column->beginAdding();
        ASSERT_TRUE(addField());
        QTest::keyClicks(addField(), c.typed);
        c.finish(*this);
        settle();
        // For the cancel button this also proves that the focus lost when the row closes doesn't
        // add the draft.
        EXPECT_EQ(log, c.calls);
        // The name is wrapped in std::string so that the text is compared, not two pointers.
        // Escape leaves the add row open with its draft, so this case closes it by hand and skips
        // the checks for a closed row.
        if (std::string(c.name) == "escape_is_nothing_here") {
            EXPECT_TRUE(column->isAddingTodo());
            EXPECT_EQ(column->todoDraft(), "Stay");
            column->cancelAdding();
            continue;
        }
        EXPECT_FALSE(column->isAddingTodo());
        EXPECT_FALSE(addField());
        EXPECT_TRUE(column->todoDraft().isEmpty());
        EXPECT_FALSE(column->isTodoFieldFocused());
        EXPECT_EQ(column->todoList()->footerText(), std::nullopt);
    }
}

TEST_F(UnifiedTodoColumnTest, EditCommitsAndAlwaysEnds)
{
    struct Case {
        const char* name;
        int n;
        std::function<void(TodoRow*)> finish;
        QStringList calls;
    };
    // The column reports an edit but its entries change only through a new value, and no case sets
    // one. That is why the last case starts from "Loose end" again and expects "Loose end soon".
    const Case cases[] = {
        {"changed_title",
         2,
         [](TodoRow* r) {
             // Selecting everything makes the typed text replace the title; without it the keys
             // are appended, as in "Pick hotel!". The spaces at both ends must be gone from the
             // reported title.
             r->field()->selectAll();
             QTest::keyClicks(r->field(), QStringLiteral(" Draft the plan "));
             QTest::keyClick(r->field(), Qt::Key_Return);
         },
         {"update " + text(uuid(2)) + " Draft the plan " + text(goalA)}},
        {"empty_text_keeps_title",
         1,
         [](TodoRow* r) {
             r->field()->selectAll();
             QTest::keyClick(r->field(), Qt::Key_Backspace);
             QTest::keyClick(r->field(), Qt::Key_Return);
         },
         {}},
        {"confirm_button",
         4,
         [](TodoRow* r) {
             QTest::keyClicks(r->field(), QStringLiteral("!"));
             r->editButton()->click();
         },
         {"update " + text(uuid(4)) + " Pick hotel! " + text(goalB)}},
        {"focus_lost",
         1,
         [](TodoRow* r) {
             QTest::keyClicks(r->field(), QStringLiteral(" soon"));
             r->field()->clearFocus();
         },
         {"update " + text(uuid(1)) + " Loose end soon none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The same row pointer is used until the end of the case, so the row widget has to survive
        // the start and the end of its edit.
        TodoRow* r = row(c.n);
        QTest::mouseClick(r, Qt::LeftButton, {}, r->titleRect().center());
        EXPECT_EQ(column->editingTodoID(), uuid(c.n));
        ASSERT_TRUE(r->field());
        EXPECT_TRUE(r->field()->hasFocus()); // at once
        EXPECT_EQ(r->field()->text(), r->value().todo.title);
        // The edit row: handle symbol, field and confirm button; no status button, no drops.
        EXPECT_FALSE(r->statusButton()->isVisible());
        EXPECT_FALSE(r->acceptDrops());
        EXPECT_EQ(r->editButton()->symbol(), "checkmark.circle.fill");
        c.finish(r);
        // Checked before settle(): the callback and the column's edit state must be done as soon
        // as the edit ends. Only the removal of the field itself may wait, so it is checked after
        // settle().
        EXPECT_EQ(log, c.calls);
        EXPECT_FALSE(column->editingTodoID());
        EXPECT_FALSE(column->isTodoFieldFocused());
        settle();
        EXPECT_FALSE(r->field());
        EXPECT_TRUE(r->acceptDrops());
    }
}

TEST_F(UnifiedTodoColumnTest, EscapeInAnEditDoesNothing)
{
    column->beginEdit(uuid(1));
    // The keys land behind the title because the cursor starts at its end, which gives the draft
    // "Loose end x".
    QTest::keyClicks(row(1)->field(), QStringLiteral(" x"));
    QTest::keyClick(row(1)->field(), Qt::Key_Escape);
    EXPECT_EQ(column->editingTodoID(), uuid(1));
    EXPECT_EQ(column->todoDraft(), "Loose end x");
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UnifiedTodoColumnTest, EditedTodoThatLeavesCommitsNothing)
{
    column->beginEdit(uuid(2));
    QTest::keyClicks(row(2)->field(), QStringLiteral(" changed"));
    QList<UnifiedTodoEntry> rest = sampleEntries();
    rest.removeAt(1);
    show(unifiedValue(log, rest));
    EXPECT_FALSE(row(2));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(column->editingTodoID(), uuid(2));
}

TEST_F(UnifiedTodoColumnTest, OneFieldAtATime)
{
    // Beginning an edit takes the focus from the add field, which commits what it holds.
    column->beginAdding();
    QTest::keyClicks(addField(), QStringLiteral("New one"));
    column->beginEdit(uuid(1));
    // Checked without settle(): the add is reported during beginEdit(), and the log holds just
    // that one call.
    EXPECT_EQ(log, QStringList{"add New one"});
    EXPECT_FALSE(column->isAddingTodo());
    EXPECT_EQ(row(1)->field()->text(), "Loose end");
    // And opening the add row takes it from the edit.
    log.clear();
    QTest::keyClicks(row(1)->field(), QStringLiteral("!"));
    column->beginAdding();
    EXPECT_EQ(log, QStringList{"update " + text(uuid(1)) + " Loose end! none"});
    // The new add field starts empty: neither "New one" from the earlier entry nor the edited
    // title is carried over.
    EXPECT_TRUE(addField() && addField()->text().isEmpty() && addField()->hasFocus());
}

TEST_F(UnifiedTodoColumnTest, DropsMoveAnyTodoAndNothingElse)
{
    struct Case {
        const char* name;
        QString payload;
        bool accepted;
        QStringList calls;
    };
    const Case cases[] = {
        {"todo_from_a_goal_column",
         TodoDragPayload{goalB, uuid(4)}.encodedValue(),
         true,
         {"moveTodo " + text(uuid(4)) + ' ' + text(uuid(1))}},
        {"unassigned_todo",
         TodoDragPayload{std::nullopt, uuid(3)}.encodedValue(),
         true,
         {"moveTodo " + text(uuid(3)) + ' ' + text(uuid(1))}},
        {"own_row", TodoDragPayload{std::nullopt, uuid(1)}.encodedValue(), true, {}},
        {"window_card", "42", false, {}},
        {"goal_column", "tamso-goal:" + text(goalA), false, {}},
        {"empty_text", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        QMimeData data;
        dragEnter(row(1), c.payload, data);
        // The row is marked as soon as a text drag enters, whatever the text is. Even "42" marks
        // it, and the payload is refused only at the drop.
        EXPECT_EQ(column->todoDropTargetID(), uuid(1));
        EXPECT_TRUE(row(1)->value().isDropTarget);
        const DropResult result = dropText(row(1), c.payload);
        EXPECT_EQ(result.dropAccepted, c.accepted);
        EXPECT_EQ(log, c.calls);
        // The mark has to go after a refused drop as well, or the row would stay highlighted.
        EXPECT_FALSE(column->todoDropTargetID());
    }
    EXPECT_FALSE(column->handleDrop({}, uuid(1)));
    // The column itself takes no drops.
    EXPECT_FALSE(column->columnContent()->acceptDrops());
}

TEST_F(UnifiedTodoColumnTest, MenuOffersEveryDestinationButTheTodosOwnGoal)
{
    struct Case {
        int n;
        std::vector<WindowMoveTarget> targets;
        QStringList offered;
        QString firstMove;
    };
    const WindowMoveTarget none{std::nullopt, "Unsorted"};
    const WindowMoveTarget a{goalA, "Launch"};
    const WindowMoveTarget b{goalB, "Travel"};
    const Case cases[] = {
        {1, {none, a, b}, {"Launch", "Travel"}, "moveTo " + text(uuid(1)) + " none " + text(goalA)},
        {2, {none, a, b}, {"Unsorted", "Travel"}, "moveTo " + text(uuid(2)) + ' ' + text(goalA) + " none"},
        {1, {none}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        UnifiedTodoColumnValue v = unifiedValue(log);
        v.moveTargets = c.targets;
        show(std::move(v));
        log.clear();
        // The test owns the menu and triggers its actions directly. It is never opened, which
        // would wait for the user.
        std::unique_ptr<QMenu> menu = column->makeTodoContextMenu(uuid(c.n));
        EXPECT_EQ(menu->actions().first()->text(), "Delete todo");
        // Found by object name, not by its text. Null means there is no destination to offer, and
        // then the delete action must be the only one in the menu.
        QAction* move = menu->findChild<QAction*>(QStringLiteral("moveToGoal"));
        QStringList offered;
        if (move) {
            for (QAction* item : move->menu()->actions())
                offered << item->text();
            move->menu()->actions().first()->trigger();
        } else {
            EXPECT_EQ(menu->actions().size(), 1);
        }
        EXPECT_EQ(offered, c.offered);
        if (!c.firstMove.isEmpty()) {
            EXPECT_EQ(log, QStringList{c.firstMove});
        }
    }
}

TEST_F(UnifiedTodoColumnTest, RowsShowTheirGoalAndOnlyGoalTodosHaveTheArrow)
{
    struct Case {
        int n;
        QString second;
        bool arrow;
    };
    for (const Case& c : {Case{1, "Unsorted", false}, Case{2, "Launch", true}, Case{4, "Travel", true}}) {
        SCOPED_TRACE(c.n);
        TodoRow* r = row(c.n);
        EXPECT_EQ(r->value().goalTitle, c.second);
        EXPECT_EQ(r->arrowRect().isEmpty(), !c.arrow);
        // No tooltips or labels on the handle and status button in this column.
        EXPECT_TRUE(r->statusButton()->toolTip().isEmpty());
        EXPECT_TRUE(r->dragHandle()->toolTip().isEmpty());
    }
    log.clear();
    TodoRow* r = row(2);
    QTest::mouseClick(r, Qt::LeftButton, {}, r->arrowRect().center());
    EXPECT_EQ(log, QStringList{"navigate " + text(goalA) + ' ' + text(uuid(2))});

    // In-progress titles stay primary here; not-started status symbols are blue.
    EXPECT_EQ(todoTitleColor(TodoRowKind::allTodos, TodoStatus::ing, SystemColor::blue()), SystemColor::primary());
    EXPECT_EQ(todoTitleColor(TodoRowKind::allTodos, TodoStatus::completed, SystemColor::blue()),
              SystemColor::secondary());
}

TEST_F(UnifiedTodoColumnTest, ControlsCallWithTheEntrysGoal)
{
    QTest::mouseClick(row(2)->statusButton(), Qt::LeftButton);
    // A press and release on the handle without any movement copies the title instead of starting
    // a drag.
    QTest::mouseClick(row(1)->dragHandle(), Qt::LeftButton);
    QStringList dragged;
    // The starter is shared by the whole process, and the lambda refers to a local list. The
    // previous one must be put back before this test ends, or a later drag would write into a list
    // that no longer exists.
    const TextDragStarter previous =
        setTextDragStarter([&dragged](QWidget*, const QString& payload) { dragged << payload; });
    QTest::mousePress(row(4)->dragHandle(), Qt::LeftButton, {}, QPoint(3, 3));
    // The pointer moves 15 points each way, 30 in all, past Qt's default drag distance of 10. It
    // therefore counts as a drag, and the release must not log a copy of "Pick hotel".
    QTest::mouseMove(row(4)->dragHandle(), QPoint(18, 18));
    QTest::mouseRelease(row(4)->dragHandle(), Qt::LeftButton, {}, QPoint(18, 18));
    setTextDragStarter(previous);
    const QStringList expectedLog{"toggle " + text(uuid(2)) + ' ' + text(goalA), "copy Loose end"};
    EXPECT_EQ(log, expectedLog);
    const QStringList expectedDrag{TodoDragPayload{goalB, uuid(4)}.encodedValue()};
    EXPECT_EQ(dragged, expectedDrag);

    log.clear();
    // This point near the top edge is on no row or button, so the click selects the column.
    QTest::mouseClick(column->columnContent(), Qt::LeftButton, {}, QPoint(200, 8));
    EXPECT_EQ(log, QStringList{"select"});
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(column);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::List);
}

TEST_F(UnifiedTodoColumnTest, EqualRedrawKeepsTheDraftAndFocus)
{
    column->beginAdding();
    QTest::keyClicks(addField(), QStringLiteral("typing"));
    TodoField* field = addField();
    TodoRow* first = row(1);
    // Lets the painting caused by typing finish first; otherwise the counter below would include
    // it.
    settle();
    {
        PaintCounter counter(column, field);
        // The new value has the same content but newly made callbacks, and std::function objects
        // can't be compared with each other. The column must still take it as no change and paint
        // nothing.
        show(unifiedValue(log));
        EXPECT_EQ(counter.paints, 0);
    }
    EXPECT_EQ(addField(), field);
    EXPECT_EQ(row(1), first);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "typing");
    QList<UnifiedTodoEntry> reordered = sampleEntries();
    std::swap(reordered[0], reordered[3]);
    show(unifiedValue(log, reordered));
    EXPECT_EQ(row(1), first);
    EXPECT_EQ(column->todoList()->rowOrder().first(), uuid(4));
    EXPECT_FALSE(column->todoList()->isAnimating()); // no change of this list is animated
    EXPECT_TRUE(field->hasFocus());
}

// The column changes only the rows whose entries changed; after every kind of change its list is
// the one a column shown the final entries at once makes: the same todos in the same places, each
// row showing its entry and marks.
TEST_F(UnifiedTodoColumnTest, AfterEveryChangeTheRowsAreThoseOfTheEntriesShownAfresh)
{
    const QString longTitle = QStringLiteral("Pick a hotel near the station with a late check-in, and ask about parking");
    // The expected state, carried from one step to the next. Steps either edit these entries or
    // act on the column itself, in which case the value set afterwards is an equal one.
    QList<UnifiedTodoEntry> entries = sampleEntries();
    std::optional<QUuid> marked; // the drop target
    const auto changeTitle = [&](int n, const QString& title) {
        for (UnifiedTodoEntry& e : entries)
            if (e.todo.id == uuid(n))
                e.todo.title = title;
    };
    const auto find = [&](int n) {
        return std::find_if(entries.begin(), entries.end(), [n](const UnifiedTodoEntry& e) { return e.todo.id == uuid(n); });
    };
    // The steps build on each other, so their order matters. The list goes from 1 2 3 4 to 4 1 2 3
    // by the reorder, 4 1 3 by the removal, then 4 1 3 5, and 4 6 1 3 5 after the insertion.
    // Swapping the ends gives 5 6 1 3 4.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"toggle", [&] { find(1)->todo.status = TodoStatus::ing; }},
        {"rename to a wrapping title", [&] { changeTitle(4, longTitle); }},
        {"reorder", [&] { entries.move(3, 0); }},
        {"remove", [&] { entries.removeAt(2); }},
        {"add at the end", [&] { entries.append({todo(5, "Call back"), goalA, "Launch"}); }},
        {"add in the middle", [&] { entries.insert(1, {todo(6, "Water plants"), std::nullopt, "Unsorted"}); }},
        {"rename a goal of rows far apart", [&] {
             for (UnifiedTodoEntry& e : entries)
                 if (e.goalID == goalA)
                     e.goalTitle = "Launch day";
         }},
        {"move to another goal", [&] { *find(5) = {find(5)->todo, goalB, "Travel"}; }},
        {"swap first and last", [&] { std::swap(entries.first(), entries.last()); }},
        {"mark a drop target", [&] {
             QMimeData data;
             dragEnter(row(6), TodoDragPayload{std::nullopt, uuid(1)}.encodedValue(), data);
             marked = uuid(6);
         }},
        {"change elsewhere while marked", [&] { changeTitle(1, "Loose end, tied"); }},
        {"unmark", [&] {
             dragLeave(row(6));
             marked.reset();
         }},
        {"edit", [&] { column->beginEdit(uuid(2)); }},
        {"rename while edited", [&] { changeTitle(5, "Call back tomorrow"); }},
        {"end the edit", [&] { column->commitEdit(uuid(2)); }},
        {"shorten back", [&] { changeTitle(4, "Pick hotel"); }},
        {"remove all but one", [&] { entries = {entries.at(2)}; }},
        {"empty", [&] { entries.clear(); }},
        {"refill", [&] { entries = sampleEntries(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        show(unifiedValue(log, entries));
        // Setting a value must neither drop the drop-target mark nor bring it back, since the mark
        // belongs to the column and not to the value.
        ASSERT_EQ(column->todoDropTargetID(), marked);

        auto* fresh = new UnifiedTodoColumn;
        Host freshHost(fresh);
        fresh->setValue(unifiedValue(log, entries));
        // An open edit isn't part of the value either, so the fresh column has to be put into the
        // same edit by hand before the two are compared.
        if (column->editingTodoID())
            fresh->beginEdit(*column->editingTodoID());
        settle();

        const TodoListView* list = column->todoList();
        QList<QUuid> ids;
        for (const UnifiedTodoEntry& e : std::as_const(entries))
            ids << e.todo.id;
        ASSERT_EQ(list->rowOrder(), ids);
        EXPECT_EQ(list->height(), fresh->todoList()->height());
        for (const UnifiedTodoEntry& e : std::as_const(entries)) {
            SCOPED_TRACE(e.todo.title.toStdString());
            EXPECT_EQ(list->rowFrame(e.todo.id), fresh->todoList()->rowFrame(e.todo.id));
            // There are never more than five entries here, so each one is expected to have a row.
            // The check after it stops the test before a null row is used.
            const TodoRow* shown = list->row(e.todo.id);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->geometry(), list->rowFrame(e.todo.id));
            EXPECT_EQ(shown->value().todo, e.todo);
            EXPECT_EQ(shown->value().goalTitle, e.goalTitle);
            EXPECT_EQ(shown->value().showsArrow, e.goalID.has_value());
            // An empty optional equals no id, so while nothing is marked this demands that each
            // row is unmarked. The line below works the same way for the edit.
            EXPECT_EQ(shown->value().isDropTarget, marked == e.todo.id);
            EXPECT_EQ(shown->value().isEditing, column->editingTodoID() == e.todo.id);
        }
        EXPECT_EQ(column->columnContent()->countBadge()->valueText(), QString::number(entries.size()));
    }
}

// Qt repaints only what a change marks: the list and the card keep their pixels when they grow
// or shrink, and the list repaints from the first row that moved. What the window shows after
// each change is what a paint of the whole window shows.
TEST_F(UnifiedTodoColumnTest, AfterEveryChangeTheWindowShowsWhatAWholePaintShows)
{
    QList<UnifiedTodoEntry> entries = sampleEntries();
    // Reads the pixels the window really shows, while painted() below renders the whole window
    // anew. An area that a change failed to mark for repainting differs between the two. Both use
    // one pixel format because QImage takes the format into account when comparing.
    const auto onScreen = [this] {
        return host->window->screen()->grabWindow(host->window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [this] { return host->window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"remove the last", [&] { entries.removeLast(); }},
        {"remove the first", [&] { entries.removeFirst(); }},
        {"add at the end", [&] { entries.append({todo(5, "Call back"), goalA, "Launch"}); }},
        {"add at the start", [&] { entries.prepend({todo(6, "Water plants"), std::nullopt, "Unsorted"}); }},
        {"wrap a title", [&] {
             entries[1].todo.title = QStringLiteral("Draft the plan for the launch, with dates, owners and a budget");
         }},
        {"unwrap it", [&] { entries[1].todo.title = QStringLiteral("Draft plan"); }},
        {"empty", [&] { entries.clear(); }},
        {"refill", [&] { entries = sampleEntries(); }},
    };
    for (const bool expanded : {false, true}) {
        // Each pass starts from the same four entries, so the collapsed and the expanded card go
        // through identical changes.
        entries = sampleEntries();
        UnifiedTodoColumnValue first = unifiedValue(log, entries);
        first.isExpanded = first.isSelected = expanded;
        show(std::move(first));
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(name) + (expanded ? ", expanded" : ""));
            change();
            UnifiedTodoColumnValue value = unifiedValue(log, entries);
            value.isExpanded = value.isSelected = expanded;
            show(std::move(value));
            settle();
            const QImage shown = onScreen();
            // The image is null where the platform can't read the screen; the test stops here
            // instead of comparing nothing.
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown, painted());
        }
    }
}

} // namespace

// Qt repaints only what changed: a row repainted alone shows the card as a paint of the whole
// column does, selected (the wider outline) or not.
TEST_F(UnifiedTodoColumnTest, APartRepaintedAloneLooksAsInAWholePaint)
{
    // The card is expanded in both passes, so the selection is the only difference between them.
    for (const bool selected : {false, true}) {
        UnifiedTodoColumnValue v = unifiedValue(log);
        v.isSelected = selected;
        v.isExpanded = true;
        show(std::move(v));
        EXPECT_EQ(partsPaintedDifferently(*column), 0) << "selected " << selected;
    }
}
