/*
 * Drives a goal column inside a shown host window and checks what it reports and how it looks. A
 * test builds a column value whose callbacks write lines to a log, hands it to the column, lets
 * posted work run, acts through synthetic events or direct calls, and then compares the log and
 * the widgets. The column asks for changes through those callbacks and the test plays the board by
 * handing it the next value, so an add row opens or closes when a new value says so. Focus,
 * deleted widgets and layout are read after settle(), while animations are caught by setting the
 * value without it and moving their clock by hand.
 */
#include "ColumnTestSupport.h"

#include "Columns/CapsuleButton.h"
#include "Columns/ExpandableGoalCard.h"
#include "Columns/GoalColumn.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/GoalColumnHeader.h"
#include "Columns/GoalDragModifier.h"
#include "Columns/GoalMetricBadge.h"
#include "Columns/GoalRenameSheet.h"
#include "Columns/GoalWindowArea.h"
#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"
#include "Columns/TextDrag.h"
#include "Columns/TodoDragHandle.h"
#include "Columns/TodoField.h"
#include "Columns/TodoListView.h"
#include "Columns/TodoMenu.h"
#include "Columns/TodoRow.h"
#include "Columns/TodoRowStyle.h"
#include "Columns/WindowCard.h"
#include "Model/TodoDragPayload.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace tamso;
using namespace tamso::test;

namespace {

const QUuid ownGoal = uuid(900);
const QUuid otherGoal = uuid(901);

// Every callback of a goal column, each writing one line to the log.
GoalColumnValue goalValue(QStringList& log, AppLanguage language = AppLanguage::english)
{
    // The callbacks hold the log by reference, so the log must outlive the column that is given
    // this value. Each call is written as a word followed by its arguments, with "none" for an
    // absent goal, so one string comparison checks the call, its arguments and, over several
    // lines, the order.
    GoalColumnValue v;
    v.title = QStringLiteral("Launch");
    v.subtitle = QStringLiteral("Goal");
    v.copy = TamsoCopy(language);
    v.accent = QColor(0x28, 0xCD, 0x41);
    v.goalID = ownGoal;
    v.todoCount = 2;
    v.priority = GoalPriority::p2;
    v.isGoalReorderingEnabled = true;
    v.todos = {todo(1, QStringLiteral("Write notes")), todo(2, QStringLiteral("Call Ana"), TodoStatus::ing),
               todo(3, QStringLiteral("Book room"), TodoStatus::completed)};
    v.moveTargets = {{std::nullopt, QStringLiteral("Unsorted")},
                     {ownGoal, QStringLiteral("Launch")},
                     {otherGoal, QStringLiteral("Travel")}};
    v.windowMoveTargets = v.moveTargets;
    v.canShowAllWindows = true;
    v.onAssign = [&log](quint32 id) { log << QStringLiteral("assign %1").arg(id); };
    v.onFocus = [&log](const WindowItem& w) { log << QStringLiteral("focus %1").arg(w.id); };
    v.onCloseProcess = [&log](const WindowItem& w) { log << QStringLiteral("close %1").arg(w.id); };
    v.onMoveWindow = [&log](quint32 id, std::optional<QUuid> g) {
        log << QStringLiteral("moveWindow %1 ").arg(id) + text(g);
    };
    v.onChangePriority = [&log](GoalPriority p) { log << QStringLiteral("priority ") + rawValue(p); };
    v.onMoveGoal = [&log](QUuid a, QUuid b) { log << QStringLiteral("moveGoal ") + text(a) + u' ' + text(b); };
    v.onToggleTodo = [&log](QUuid id) { log << QStringLiteral("toggle ") + text(id); };
    v.onCopyTodo = [&log](const TodoItem& t) { log << QStringLiteral("copy ") + t.title; };
    v.onMoveTodo = [&log](QUuid a, QUuid b) { log << QStringLiteral("moveTodo ") + text(a) + u' ' + text(b); };
    v.onUpdateTodo = [&log](QUuid id, QString title) { log << QStringLiteral("update ") + text(id) + u' ' + title; };
    v.onAddTodo = [&log](QString title) { log << QStringLiteral("add ") + title; };
    v.onDeleteTodo = [&log](QUuid id, std::optional<QUuid> g) {
        log << QStringLiteral("deleteTodo ") + text(id) + u' ' + text(g);
    };
    v.onMoveTodoToTarget = [&log](QUuid id, std::optional<QUuid> from, std::optional<QUuid> to) {
        log << QStringLiteral("moveTodoTo ") + text(id) + u' ' + text(from) + u' ' + text(to);
    };
    v.onRequestAddTodo = [&log] { log << QStringLiteral("requestAdd"); };
    v.onCancelAddTodo = [&log] { log << QStringLiteral("cancelAdd"); };
    v.onSelect = [&log] { log << QStringLiteral("select"); };
    v.onAddTerminal = [&log] { log << QStringLiteral("terminal"); };
    v.onAddChrome = [&log] { log << QStringLiteral("chrome"); };
    v.onCreateGoal = [&log] { log << QStringLiteral("createGoal"); };
    v.onAddExistingWindows = [&log] { log << QStringLiteral("addWindows"); };
    v.onShowAllWindows = [&log] { log << QStringLiteral("showAll"); };
    v.onRename = [&log](QString title) { log << QStringLiteral("rename ") + title; };
    v.onDelete = [&log] { log << QStringLiteral("deleteGoal"); };
    return v;
}

// The Unsorted column as the board builds it: no goal, no optional callback, todo callbacks that log.
GoalColumnValue unsortedValue(QStringList& log)
{
    GoalColumnValue v = goalValue(log);
    v.title = QStringLiteral("Unsorted");
    v.goalID.reset();
    v.todoCount = 0;
    v.priority.reset();
    v.onChangePriority = nullptr;
    v.isGoalReorderingEnabled = false;
    v.onMoveGoal = nullptr;
    v.todos.clear();
    v.onRequestAddTodo = nullptr;
    v.onCancelAddTodo = nullptr;
    v.onAddTerminal = nullptr;
    v.onAddChrome = nullptr;
    v.onAddExistingWindows = nullptr;
    v.canShowAllWindows = false;
    v.onShowAllWindows = nullptr;
    v.onRename = nullptr;
    v.onDelete = nullptr;
    return v;
}

// Gives each test a fresh column in an active window. The column starts without a value, so a test
// calls show() or setValue() before it looks for rows or menus.
class GoalColumnTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The host's layout makes the column a child of its window, so the host deletes it; the
        // pointer kept here does not own it.
        column = new GoalColumn;
        host = std::make_unique<Host>(column);
    }
    // Sets the value and lets its posted work run. A test that needs the first moment of an
    // animation, or the state before a deferred step, calls setValue() itself, since settle()
    // would let time pass.
    void show(GoalColumnValue value)
    {
        column->setValue(std::move(value));
        settle();
    }
    TodoRow* row(int n) const { return column->todoList() ? column->todoList()->row(uuid(n)) : nullptr; }
    // Null while the list or its add row is missing, which lets the tests use it as the check that
    // the add row is closed.
    TodoField* addField() const
    {
        return column->todoList() && column->todoList()->addRow() ? column->todoList()->addRow()->field() : nullptr;
    }
    // The board's answer to a request to open or close the add row.
    void setAdding(bool adding)
    {
        // The flag is the single difference from a plain goalValue(), so whatever an earlier value
        // in the test had changed is set back as well.
        GoalColumnValue v = goalValue(log);
        v.isAddingTodo = adding;
        show(std::move(v));
    }

    // Declared before host on purpose. Members are destroyed in reverse order, so the window and
    // its column go first, and a callback that runs during their destruction still finds a live
    // log.
    QStringList log;
    GoalColumn* column = nullptr;
    std::unique_ptr<Host> host;
};

TEST(GoalColumnBeforeShowing, TakesAValueAndMeasuresItselfBeforeItIsShown)
{
    // The board makes a column and gives it its first value before the column is ever laid out or shown.
    QStringList log;
    GoalColumn column;
    GoalColumnValue v = goalValue(log);
    v.isExpanded = true;
    v.windows = {window(1), window(2), window(3)};
    // Turned on before the value arrives, so the expansion is already at its end when the height
    // is read; part way through, the column would be lower than its content.
    column.setReduceMotion(true);
    column.setValue(std::move(v));
    const int natural = column.columnContent()->heightForWidth(360);
    EXPECT_GT(natural, 16 + 18 + 10 + 3 * 24 + 18 + 2 * 126);
    EXPECT_EQ(column.heightForWidth(360), natural);
}

// --- drops on the column

struct ColumnDropCase {
    const char* name;
    bool unsorted;
    QStringList items;
    bool accepted;
    QStringList calls;
};

// Goes through the texts a drop on the card may carry. A window number is digits with an optional
// sign and has to fit 32 unsigned bits: 4294967295 is assigned and 4294967296 refused, "-0" is
// window 0 and "-1" is refused, and spaces around the digits are not trimmed. A goal needs the
// exact prefix and a plain id. A goal dropped on its own column is still reported, so it is the
// receiver of onMoveGoal that sees equal ids.
TEST_F(GoalColumnTest, ColumnDropFollowsThePayloadRules)
{
    const QString other = ColumnDrop::goalPrefix + text(otherGoal);
    const QString own = ColumnDrop::goalPrefix + text(ownGoal);
    const ColumnDropCase cases[] = {
        {"goal_on_other_goal", false, {other}, true, {"moveGoal " + text(otherGoal) + ' ' + text(ownGoal)}},
        {"goal_on_its_own_column", false, {own}, true, {"moveGoal " + text(ownGoal) + ' ' + text(ownGoal)}},
        {"goal_in_lower_case",
         false,
         {ColumnDrop::goalPrefix + text(otherGoal).toLower()},
         true,
         {"moveGoal " + text(otherGoal) + ' ' + text(ownGoal)}},
        {"goal_with_malformed_id", false, {ColumnDrop::goalPrefix + "1234"}, false, {}},
        {"goal_with_braced_id", false, {ColumnDrop::goalPrefix + '{' + text(otherGoal) + '}'}, false, {}},
        {"goal_prefix_in_other_case", false, {"Tamso-Goal:" + text(otherGoal)}, false, {}},
        {"goal_on_unsorted", true, {other}, false, {}},
        {"window_42", false, {"42"}, true, {"assign 42"}},
        {"window_0", false, {"0"}, true, {"assign 0"}},
        {"largest_window_number", false, {"4294967295"}, true, {"assign 4294967295"}},
        {"one_above_32_bits", false, {"4294967296"}, false, {}},
        {"far_above_32_bits", false, {"99999999999999999999999"}, false, {}},
        {"plus_sign", false, {"+7"}, true, {"assign 7"}},
        {"minus_zero", false, {"-0"}, true, {"assign 0"}},
        {"negative", false, {"-1"}, false, {}},
        {"sign_alone", false, {"+"}, false, {}},
        {"leading_zeros", false, {"007"}, true, {"assign 7"}},
        {"leading_space", false, {" 42"}, false, {}},
        {"trailing_space", false, {"42 "}, false, {}},
        {"trailing_line_break", false, {"42\n"}, false, {}},
        {"letter_inside", false, {"4a2"}, false, {}},
        {"arabic_indic_digits", false, {QString::fromUtf8("\u0664\u0662")}, false, {}},
        {"empty_text", false, {""}, false, {}},
        {"no_item", false, {}, false, {}},
        {"window_on_unsorted", true, {"42"}, true, {"assign 42"}},
        {"todo_payload", false, {TodoDragPayload{ownGoal, uuid(1)}.encodedValue()}, false, {}},
        {"first_item_decides", false, {"7", other}, true, {"assign 7"}},
        {"later_items_ignored", false, {"x", "7"}, false, {}},
    };
    for (const ColumnDropCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        show(c.unsorted ? unsortedValue(log) : goalValue(log));
        // Called directly and not through a drop event, because some cases hold no item or
        // several, which the plain-text drops of the helpers cannot carry. The first item alone
        // decides, so "x" followed by "7" is refused.
        EXPECT_EQ(column->handleColumnDrop(c.items), c.accepted);
        EXPECT_EQ(log, c.calls);
    }
}

// The payload and the column's goal decide whether a goal drop is taken, not the presence of a
// callback. The same payload on the Unsorted column is refused, because that column has no goal to
// move it to.
TEST_F(GoalColumnTest, GoalDropWithoutMoveCallbackIsAcceptedAndDoesNothing)
{
    GoalColumnValue v = goalValue(log);
    v.onMoveGoal = nullptr;
    show(std::move(v));
    EXPECT_TRUE(column->handleColumnDrop({ColumnDrop::goalPrefix + text(otherGoal)}));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GoalColumnTest, DropEventsOnTheCardHighlightItAndAssign)
{
    show(goalValue(log));
    QWidget* card = column->columnContent();
    // Made here and passed in because the drag event keeps just a pointer to it, and the drag goes
    // on after dragEnter() has returned.
    QMimeData data;
    dragEnter(card, QStringLiteral("42"), data);
    EXPECT_TRUE(column->isTargeted());
    dragLeave(card);
    EXPECT_FALSE(column->isTargeted());

    // Sends an enter and a drop but no leave, as Qt does when something is released over a widget.
    // The highlight set by the enter therefore has to be cleared by the drop itself.
    const DropResult window = dropText(card, QStringLiteral("42"));
    EXPECT_TRUE(window.enterAccepted);
    EXPECT_TRUE(window.dropAccepted);
    EXPECT_FALSE(column->isTargeted());
    EXPECT_EQ(log, QStringList{"assign 42"});

    log.clear();
    // The payload is judged at the drop. A refused one must put the highlight out too, since no
    // leave event follows that could do it later.
    const DropResult junk = dropText(card, QStringLiteral("not a window"));
    EXPECT_FALSE(junk.dropAccepted);
    EXPECT_FALSE(column->isTargeted());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GoalColumnTest, GoalDragSourceOnlyWhileReorderingIsEnabled)
{
    show(goalValue(log));
    EXPECT_TRUE(column->columnContent()->dragModifier()->isEnabled());
    // The prefix is written out here, so a change of the dragged text shows up in this test; the
    // drop cases build their payloads from ColumnDrop::goalPrefix and would follow such a change
    // without failing.
    EXPECT_EQ(column->columnContent()->dragModifier()->value(), "tamso-goal:" + text(ownGoal));

    GoalColumnValue off = goalValue(log);
    off.isGoalReorderingEnabled = false;
    show(std::move(off));
    EXPECT_FALSE(column->columnContent()->dragModifier()->isEnabled());

    show(unsortedValue(log));
    EXPECT_FALSE(column->columnContent()->dragModifier()->isEnabled());
}

// --- drops on todo rows

TEST_F(GoalColumnTest, TodoDropAcceptsOnlyTodosOfThisGoal)
{
    struct Case {
        const char* name;
        QStringList items;
        bool accepted;
        QStringList calls;
    };
    const Case cases[] = {
        {"todo_of_this_goal",
         {TodoDragPayload{ownGoal, uuid(1)}.encodedValue()},
         true,
         {"moveTodo " + text(uuid(1)) + ' ' + text(uuid(2))}},
        {"onto_its_own_row", {TodoDragPayload{ownGoal, uuid(2)}.encodedValue()}, true, {}},
        {"todo_of_another_goal", {TodoDragPayload{otherGoal, uuid(7)}.encodedValue()}, false, {}},
        {"unassigned_todo", {TodoDragPayload{std::nullopt, uuid(7)}.encodedValue()}, false, {}},
        {"window_number", {"42"}, false, {}},
        {"goal_payload", {ColumnDrop::goalPrefix + text(otherGoal)}, false, {}},
        {"no_item", {}, false, {}},
    };
    show(goalValue(log));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(column->handleTodoDrop(c.items, uuid(2)), c.accepted);
        EXPECT_EQ(log, c.calls);
        // The highlighted target must be empty after a drop whether or not the drop was taken, or
        // the row would stay lit.
        EXPECT_FALSE(column->todoDropTargetID());
    }
}

TEST_F(GoalColumnTest, RowsLightUpUnderAnyTextAndNeverPassDropsToTheCard)
{
    show(goalValue(log));
    TodoRow* target = row(2);
    ASSERT_TRUE(target);
    QMimeData data;
    dragEnter(target, QStringLiteral("42"), data);
    EXPECT_EQ(column->todoDropTargetID(), uuid(2));
    EXPECT_TRUE(target->value().isDropTarget);
    dragLeave(target);
    EXPECT_FALSE(column->todoDropTargetID());

    // A window released over a row is refused there, not assigned to the column.
    const DropResult window = dropText(target, QStringLiteral("42"));
    EXPECT_TRUE(window.enterAccepted);
    EXPECT_FALSE(window.dropAccepted);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(column->todoDropTargetID());

    const DropResult todo = dropText(target, TodoDragPayload{ownGoal, uuid(3)}.encodedValue());
    EXPECT_TRUE(todo.dropAccepted);
    EXPECT_EQ(log, QStringList{"moveTodo " + text(uuid(3)) + ' ' + text(uuid(2))});
}

// A QLineEdit takes plain-text drops by itself and would insert the dropped text where the row or
// the card should have acted on it. The drops are sent to the window, so that Qt looks for the
// receiver under the point; sent straight to the field they would skip that search.
TEST_F(GoalColumnTest, AFieldTakesNoDropsTheRowAndColumnRulesApplyThere)
{
    QWidget* window = host->window.get();
    // Gives the field's centre in the window's coordinates, which is what dropOnWindow() expects.
    // It is worked out again for each field because the layout changes in between.
    const auto pointOn = [window](QLineEdit* field) { return field->mapTo(window, field->rect().center()); };

    // The add row's field: its area is the column's, so a window dropped there is assigned.
    setAdding(true);
    ASSERT_TRUE(addField());
    QTest::keyClicks(addField(), QStringLiteral("Draft"));
    log.clear();
    QPoint point = pointOn(addField());
    // Makes sure the point really lies on the field. Otherwise the drop could land on the card
    // beside it and be assigned without testing the field at all.
    ASSERT_EQ(window->childAt(point), addField());
    DropResult result = dropOnWindow(window, point, QStringLiteral("42"));
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(log, QStringList{"assign 42"});
    EXPECT_EQ(addField()->text().toStdString(), "Draft");

    // An edit row's field: the row's rules, so a todo of this goal moves and a window is refused.
    setAdding(false);
    TodoRow* target = row(1);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->titleRect().center());
    settle();
    ASSERT_TRUE(target->field());
    log.clear();
    point = pointOn(target->field());
    ASSERT_EQ(window->childAt(point), target->field());
    result = dropOnWindow(window, point, QStringLiteral("42"));
    EXPECT_FALSE(result.dropAccepted);
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();
    result = dropOnWindow(window, point, TodoDragPayload{ownGoal, uuid(3)}.encodedValue());
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(log, QStringList{"moveTodo " + text(uuid(3)) + ' ' + text(uuid(1))});
    EXPECT_EQ(target->field()->text().toStdString(), "Write notes");
}

TEST_F(GoalColumnTest, ADraggedGoalShowsTheCardAsItIsShown)
{
    // A long goal: its content is far taller than the collapsed card that shows its top.
    GoalColumnValue tall = goalValue(log);
    tall.todos.clear();
    for (int i = 1; i <= 32; ++i)
        tall.todos.push_back(todo(i, QStringLiteral("Step %1").arg(i)));
    for (quint32 id = 1; id <= 12; ++id)
        tall.windows.push_back(window(id));
    show(std::move(tall));
    QWidget* content = column->columnContent();
    ASSERT_EQ(column->height(), int(ExpandableGoalCard::collapsedHeight));
    ASSERT_GT(content->height(), 3 * column->height());

    QWidget* dragged = nullptr;
    // A real drag runs an event loop of its own until the mouse is released, which would hang the
    // test. The replacement just notes the source widget.
    const TextDragStarter previous =
        setTextDragStarter([&dragged](QWidget* source, const QString&) { dragged = source; });
    QWidget* window = host->window.get();
    const QPoint start(6, 120); // the card's own padding
    ASSERT_EQ(window->childAt(content->mapTo(window, start)), content);
    // Three times Qt's start distance, so the movement counts as a drag under any platform
    // setting, and still on the card's padding at the left, where no control takes the press.
    const QPoint end = start + QPoint(0, 3 * QApplication::startDragDistance());
    QTest::mousePress(content, Qt::LeftButton, {}, start);
    QTest::mouseMove(content, end);
    QTest::mouseRelease(content, Qt::LeftButton, {}, end);
    // Put back before the assertions. A failed ASSERT returns at once, and a starter left in place
    // would write to a local variable that is gone when a later test drags something.
    setTextDragStarter(previous);

    ASSERT_EQ(dragged, content);
    const QPixmap picture = dragPicture(dragged);
    // Compared in points: the content is the drag's source, but the picture must have the size of
    // the column that shows its top part.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), column->size());
    // It is the card's picture: the top of the column, with the card's outline at its left edge.
    const QImage image = picture.toImage();
    const QImage shown = column->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // Both images are in device pixels, so the point is scaled by the picture's ratio: (40, 30) is
    // read at (80, 60) on a screen with a ratio of 2.
    EXPECT_EQ(image.pixelColor(int(40 * ratio), int(30 * ratio)), shown.pixelColor(int(40 * ratio), int(30 * ratio)));
}

TEST_F(GoalColumnTest, DragHandleCarriesTheTodoPayloadAndClickCopies)
{
    show(goalValue(log));
    QStringList dragged;
    const TextDragStarter previous =
        setTextDragStarter([&dragged](QWidget*, const QString& payload) { dragged << payload; });
    TodoDragHandle* handle = row(1)->dragHandle();
    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"copy Write notes"});
    // The pointer goes 16 points to the right and 16 down before the release, past Qt's usual
    // start distance of 10.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(handle, QPoint(20, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(20, 20));
    setTextDragStarter(previous);
    const QStringList payload{TodoDragPayload{ownGoal, uuid(1)}.encodedValue()};
    EXPECT_EQ(dragged, payload);
    EXPECT_EQ(log.size(), 1);
}

// --- rename sheet

TEST_F(GoalColumnTest, RenameSheetSavesTheTrimmedTitle)
{
    show(goalValue(log));
    std::unique_ptr<QMenu> menu = column->makeGoalActionsMenu();
    // Found by its object name, so the step does not depend on the language of the menu or the
    // position of the item.
    menu->findChild<QAction*>(QStringLiteral("renameGoal"))->trigger();
    GoalRenameSheet* sheet = column->renameSheet();
    ASSERT_TRUE(sheet);
    settle();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(column->isRenaming());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->field()->text(), "Launch");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());

    struct Draft {
        QString text;
        bool saveEnabled;
    };
    for (const Draft& d : {Draft{"   ", false}, Draft{"", false}, Draft{" \n", false}, Draft{"x", true}}) {
        // Emptied first, because the typed cases add to whatever the field holds; it opened with
        // the goal's title.
        column->setRenameDraft(QString());
        // A line break is set through the draft and not typed as a key. The checks below then hold
        // in both directions: typed text reaches the draft, and a draft set from outside reaches
        // the field unchanged.
        if (d.text.contains(u'\n'))
            column->setRenameDraft(d.text);
        else
            QTest::keyClicks(sheet->field(), d.text);
        EXPECT_EQ(sheet->field()->text(), d.text);
        EXPECT_EQ(column->renameDraft(), d.text);
        EXPECT_EQ(sheet->saveButton()->isEnabled(), d.saveEnabled) << d.text.toStdString();
    }

    // Return with a blank draft does nothing; the sheet stays.
    column->setRenameDraft(QStringLiteral("   "));
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(log.isEmpty());

    // Spaces at both ends and the line break are trimmed on saving, so the callback gets "Launch
    // v2". After that the draft is empty and the next opening starts from the goal's title.
    column->setRenameDraft(QStringLiteral("  Launch v2 \n"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"rename Launch v2"});
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(column->isRenaming());
    EXPECT_TRUE(column->renameDraft().isEmpty());
}

// There are two ways to close without saving, and they treat the draft differently: the cancel
// button clears it, while reject() leaves it. Either way the next opening begins with the current
// title, so a draft that was kept does not come back into the field.
TEST_F(GoalColumnTest, RenameCancelAndDismissal)
{
    show(goalValue(log));
    column->beginRename();
    settle();
    column->setRenameDraft(QStringLiteral("Abandoned"));
    QTest::mouseClick(column->renameSheet()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(column->isRenaming());
    EXPECT_TRUE(column->renameDraft().isEmpty());
    EXPECT_FALSE(column->renameSheet()->isVisible());

    // Reopening shows the current title, not the abandoned text.
    column->beginRename();
    settle();
    EXPECT_EQ(column->renameSheet()->field()->text(), "Launch");

    // Return in the field commits; a dismissal by the platform keeps the draft.
    column->setRenameDraft(QStringLiteral("Kept"));
    column->renameSheet()->reject();
    EXPECT_FALSE(column->isRenaming());
    EXPECT_EQ(column->renameDraft(), "Kept");
    column->beginRename();
    settle();
    QTest::keyClick(column->renameSheet()->field(), Qt::Key_Return);
    // The title and not "Kept": beginRename() has replaced the draft that the dismissal left
    // behind.
    EXPECT_EQ(log, QStringList{"rename Launch"});
    EXPECT_TRUE(log.size() == 1 && !column->isRenaming());
}

TEST_F(GoalColumnTest, OpenRenameSheetSurvivesRedraws)
{
    show(goalValue(log));
    column->beginRename();
    settle();
    // Puts the cursor at the end without a selection, so the typed text is added to the title and
    // does not replace it.
    column->renameSheet()->field()->end(false);
    QTest::keyClicks(column->renameSheet()->field(), QStringLiteral(" two"));
    GoalColumnValue redraw = goalValue(log);
    redraw.todos.removeLast();
    // The new title arrives while the sheet is open. Had the redraw filled the field again, the
    // user's typing would be lost, so the field must still read "Launch two".
    redraw.title = QStringLiteral("Launch (renamed elsewhere)");
    show(std::move(redraw));
    EXPECT_TRUE(column->renameSheet()->isVisible());
    EXPECT_EQ(column->renameSheet()->field()->text(), "Launch two");
}

// --- the add row

TEST_F(GoalColumnTest, AddRowReturnCommitsTrimmedTextAndAsksToClose)
{
    show(goalValue(log));
    setAdding(true);
    ASSERT_TRUE(addField());
    EXPECT_TRUE(addField()->hasFocus());
    EXPECT_TRUE(column->isTodoFieldFocused());

    // Spaces alone count as nothing to add: Return neither adds nor asks to close, and the text
    // stays in the field.
    QTest::keyClicks(addField(), QStringLiteral("   "));
    QTest::keyClick(addField(), Qt::Key_Return);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(addField()->text(), "   ");

    // QLineEdit::clear() emits textChanged but not textEdited, so the draft is reset by a call of
    // its own. Field and draft are then both empty whichever signal the column listens to.
    addField()->clear();
    column->setTodoDraft(QString());
    QTest::keyClicks(addField(), QStringLiteral("  Buy stamps  "));
    QTest::keyClick(addField(), Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"add Buy stamps", "cancelAdd"}));
    EXPECT_TRUE(column->todoDraft().isEmpty());
    EXPECT_TRUE(column->latestTodoDraft().isEmpty());
    EXPECT_TRUE(addField()->text().isEmpty());
}

// Beside the current draft the column remembers the last draft that was not empty, and Return on
// an empty field adds that one.
TEST_F(GoalColumnTest, CommitFallsBackToTheLastNonEmptyDraft)
{
    show(goalValue(log));
    setAdding(true);
    QTest::keyClicks(addField(), QStringLiteral("abc"));
    // The draft goes "abc", "ab", "a" and then empty. The last step does not touch the remembered
    // draft, which therefore stays at "a" and not at the full word.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(addField(), Qt::Key_Backspace);
    EXPECT_TRUE(column->todoDraft().isEmpty());
    EXPECT_EQ(column->latestTodoDraft(), "a");
    QTest::keyClick(addField(), Qt::Key_Return);
    const QStringList expected{"add a", "cancelAdd"};
    EXPECT_EQ(log, expected);
}

TEST_F(GoalColumnTest, AddRowWaysOutWithoutAdding)
{
    struct Case {
        const char* name;
        // Takes the fixture and not a field, because the add row is made anew for each case and
        // has to be looked up when the step runs.
        std::function<void(GoalColumnTest&)> act;
    };
    const Case cases[] = {
        {"escape", [](GoalColumnTest& t) { QTest::keyClick(t.addField(), Qt::Key_Escape); }},
        {"close_button", [](GoalColumnTest& t) { t.column->todoList()->addRow()->closeButton()->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(goalValue(log));
        setAdding(true);
        log.clear();
        QTest::keyClicks(addField(), QStringLiteral("draft"));
        c.act(*this);
        // A single line: the request to close, with no "add" before it. Both drafts are empty
        // before the board answers, so closing the row afterwards finds nothing left to commit.
        EXPECT_EQ(log, QStringList{"cancelAdd"});
        EXPECT_TRUE(column->todoDraft().isEmpty());
        EXPECT_TRUE(column->latestTodoDraft().isEmpty());
        setAdding(false);
        EXPECT_FALSE(addField());
        EXPECT_FALSE(column->isTodoFieldFocused());
    }
}

TEST_F(GoalColumnTest, FocusLossCommitsOnlyANonEmptyText)
{
    show(goalValue(log));
    setAdding(true);
    // A second field in the same window, which owns it. Focus has to move within the active window
    // for the add row to get a normal focus-out.
    auto* elsewhere = new QLineEdit(host->window.get());
    elsewhere->show();

    // Nothing typed: the row stays open, unfocused.
    elsewhere->setFocus();
    EXPECT_FALSE(column->isTodoFieldFocused());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(addField());

    addField()->setFocus();
    // The draft is cleared before typing so that the text added below can come from these
    // keystrokes alone.
    column->setTodoDraft(QString());
    QTest::keyClicks(addField(), QStringLiteral("Pack bags"));
    EXPECT_TRUE(column->isTodoFieldFocused() || addField()->hasFocus());
    // Moving the focus away delivers the focus-out at once, so the log is read without settling.
    // Text in the field makes this a commit, while the empty field earlier in the test just lost
    // its focus.
    elsewhere->setFocus();
    EXPECT_EQ(log, (QStringList{"add Pack bags", "cancelAdd"}));
}

// When the board takes the flag back, the row closes and its text is dropped, since the board has
// decided that nothing is being added. The next test shows the other way a row goes, with the flag
// still set, where the text is kept.
TEST_F(GoalColumnTest, ParentClosingTheAddRowDropsItsText)
{
    show(goalValue(log));
    setAdding(true);
    QTest::keyClicks(addField(), QStringLiteral("half typed"));
    setAdding(false);
    EXPECT_FALSE(addField());
    EXPECT_TRUE(column->todoDraft().isEmpty());
    EXPECT_TRUE(column->latestTodoDraft().isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GoalColumnTest, AddRowRemovedWhileOpenCommits)
{
    show(goalValue(log));
    setAdding(true);
    QTest::keyClicks(addField(), QStringLiteral("Last words"));
    GoalColumnValue v = goalValue(log);
    // The flag stays on: the row disappears because its list does, not because adding was ended.
    // That difference makes the column commit the text.
    v.isAddingTodo = true;
    v.onRequestAddTodo = nullptr; // the list goes away with the add button
    show(std::move(v));
    // Just the first line is fixed. Further requests may follow it, but the text has to be added
    // before them.
    EXPECT_EQ(log.first(), "add Last words");
}

// --- editing a row

TEST_F(GoalColumnTest, ClickingATitleEditsItWithTheTitleFocused)
{
    show(goalValue(log));
    TodoRow* target = row(1);
    // titleRect() is in the row's own coordinates, so its centre can be clicked as it is. The
    // status button and the drag handle lie outside it and would take the click for themselves.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->titleRect().center());
    EXPECT_EQ(column->editingTodoID(), uuid(1));
    ASSERT_TRUE(target->field());
    EXPECT_EQ(target->field()->text(), "Write notes");
    // Focus comes on the next turn of the event loop.
    EXPECT_FALSE(target->field()->hasFocus());
    // Runs the deferred focus request. Typing before this point would not be sure to reach a
    // focused field.
    settle();
    EXPECT_TRUE(target->field()->hasFocus());
    EXPECT_TRUE(target->statusButton()->isVisible());
    EXPECT_TRUE(target->dragHandle()->isVisible());

    target->field()->selectAll();
    QTest::keyClicks(target->field(), QStringLiteral("Write the notes "));
    QTest::keyClick(target->field(), Qt::Key_Return);
    // The trailing space is trimmed, as in the add row. The edit is over as soon as the update is
    // sent, while the field is checked after settle(), which also runs deferred deletions.
    EXPECT_EQ(log, QStringList{"update " + text(uuid(1)) + " Write the notes"});
    EXPECT_FALSE(column->editingTodoID());
    settle();
    EXPECT_FALSE(target->field());
}

TEST_F(GoalColumnTest, EditWaysOut)
{
    struct Case {
        const char* name;
        std::function<void(TodoField*, TodoRow*)> act;
        QStringList calls;
    };
    const QString same = "update " + text(uuid(1)) + " Write notes";
    const Case cases[] = {
        {"delete_all_then_return_saves_previous_title",
         [](TodoField* f, TodoRow*) {
             f->selectAll();
             QTest::keyClick(f, Qt::Key_Backspace);
             QTest::keyClick(f, Qt::Key_Return);
         },
         {same}},
        {"escape_saves_nothing",
         [](TodoField* f, TodoRow*) {
             QTest::keyClicks(f, QStringLiteral(" more"));
             QTest::keyClick(f, Qt::Key_Escape);
         },
         {}},
        {"close_button_saves_nothing",
         [](TodoField* f, TodoRow* r) {
             QTest::keyClicks(f, QStringLiteral(" more"));
             // During an edit the row's edit button serves as its close button, and pressing it
             // drops the change.
             r->editButton()->click();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(goalValue(log));
        log.clear();
        column->beginEdit(todo(1, QStringLiteral("Write notes")));
        settle();
        ASSERT_TRUE(row(1)->field());
        // The row and its field are looked up here, after settling: the field is made anew for
        // each edit, so one kept from an earlier case would be gone.
        c.act(row(1)->field(), row(1));
        EXPECT_EQ(log, c.calls);
        EXPECT_FALSE(column->editingTodoID());
        EXPECT_TRUE(column->todoDraft().isEmpty());
        settle();
        EXPECT_FALSE(row(1)->field());
    }
}

TEST_F(GoalColumnTest, TitleClickWhileAddingAsksToCloseTheAddRowAndEdits)
{
    show(goalValue(log));
    setAdding(true);
    QTest::keyClicks(addField(), QStringLiteral("dropped text"));
    // Starts an edit while the add row is open and has text in it. The column cannot close that
    // row by itself, so it asks the board to, and the edit must survive the redraw that answers.
    column->beginEdit(todo(2, QStringLiteral("Call Ana"), TodoStatus::ing));
    EXPECT_EQ(log, QStringList{"cancelAdd"});
    setAdding(false); // the board's answer
    settle();
    EXPECT_EQ(column->editingTodoID(), uuid(2));
    ASSERT_TRUE(row(2)->field());
    EXPECT_EQ(row(2)->field()->text(), "Call Ana");
    EXPECT_TRUE(row(2)->field()->hasFocus());
    EXPECT_FALSE(addField());
    EXPECT_EQ(log, QStringList{"cancelAdd"}); // the add row's text was not added
}

// The add row and an edit share one draft, so opening the row ends the edit, and the change is
// dropped without an update. The new field must then hold the focus.
TEST_F(GoalColumnTest, OpeningTheAddRowDropsAnEdit)
{
    show(goalValue(log));
    column->beginEdit(todo(1, QStringLiteral("Write notes")));
    settle();
    QTest::keyClicks(row(1)->field(), QStringLiteral(" changed"));
    setAdding(true);
    EXPECT_FALSE(column->editingTodoID());
    EXPECT_TRUE(column->todoDraft().isEmpty());
    EXPECT_TRUE(addField() && addField()->hasFocus());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GoalColumnTest, EditedRowThatLeavesTheListCommits)
{
    show(goalValue(log));
    column->beginEdit(todo(2, QStringLiteral("Call Ana"), TodoStatus::ing));
    settle();
    row(2)->field()->selectAll();
    QTest::keyClicks(row(2)->field(), QStringLiteral("Call Ana today"));
    GoalColumnValue v = goalValue(log);
    v.todos.removeAt(1);
    show(std::move(v));
    EXPECT_EQ(log, QStringList{"update " + text(uuid(2)) + " Call Ana today"});
    EXPECT_FALSE(column->editingTodoID());
}

TEST_F(GoalColumnTest, EqualRedrawKeepsDraftFocusAndPaintsNothing)
{
    show(goalValue(log));
    setAdding(true);
    QTest::keyClicks(addField(), QStringLiteral("keep me"));
    TodoField* field = addField();
    TodoRow* before = row(1);
    // Finishes the repaints that the typing caused, so that the counter starts from a column at
    // rest.
    settle();

    // The field itself repaints for its blinking cursor.
    PaintCounter counter(column, field);

    // The data is the same but the callbacks are newly made, so a redraw has to be judged by its
    // data: taking new callbacks for a change would repaint the column on every refresh of the
    // board.
    GoalColumnValue same = goalValue(log);
    same.isAddingTodo = true;
    column->setValue(std::move(same));
    settle();
    EXPECT_EQ(counter.paints, 0);
    // The pointers are compared and not just the texts. A rebuilt field with the same text would
    // have lost its cursor, its selection and its focus.
    EXPECT_EQ(addField(), field);
    EXPECT_EQ(row(1), before);
    EXPECT_EQ(field->text(), "keep me");
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(column->todoDraft(), "keep me");

    // A real change keeps them too, and moved rows stay the same widgets.
    GoalColumnValue moved = goalValue(log);
    moved.isAddingTodo = true;
    std::swap(moved.todos[0], moved.todos[1]);
    column->setValue(std::move(moved));
    settle();
    EXPECT_EQ(row(1), before);
    EXPECT_EQ(column->todoList()->rowOrder().first(), uuid(2));
    EXPECT_EQ(field->text(), "keep me");
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(GoalColumnTest, ReorderSlidesRowsWithASettlingSpring)
{
    show(goalValue(log));
    const int firstTop = row(1)->y();
    const int secondTop = row(2)->y();
    GoalColumnValue moved = goalValue(log);
    std::swap(moved.todos[0], moved.todos[1]);
    // Set without settle(), which would let the animation run on before its starting position is
    // read.
    column->setValue(std::move(moved));
    TodoListView* list = column->todoList();
    ASSERT_TRUE(list->isAnimating());
    EXPECT_EQ(row(1)->y(), firstTop); // still where it was
    // Moves the animation's clock straight to its end, so the final places are checked without
    // waiting and do not depend on the machine's speed.
    list->animation()->setCurrentTime(TodoListView::springMilliseconds);
    EXPECT_EQ(row(2)->y(), firstTop);
    EXPECT_EQ(row(1)->y(), firstTop + (secondTop - firstTop) * 0 + row(2)->height() + TodoListView::rowSpacing);

    // The curve starts at rest, passes the target only slightly (damping 0.86) and settles at 1.
    EXPECT_EQ(TodoListView::springProgress(0), 0);
    EXPECT_EQ(TodoListView::springProgress(1), 1);
    // The highest of 99 samples between the two ends. It has to lie above 1 and below 1.01, so a
    // row that slides 30 points runs past its place by less than a third of a point.
    qreal peak = 0;
    for (int i = 1; i < 100; ++i)
        peak = std::max(peak, TodoListView::springProgress(i / 100.0));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.01);
    EXPECT_GT(TodoListView::springProgress(0.5), 0.9);
}

TEST_F(GoalColumnTest, ANewRowAppearsInPlaceWhileTheOthersSlide)
{
    show(goalValue(log));
    const int secondTop = row(2)->y();
    const int thirdTop = row(3)->y();
    // A new todo comes in second; the rows after it move down.
    GoalColumnValue grown = goalValue(log);
    grown.todos.insert(grown.todos.begin() + 1, todo(4, QStringLiteral("Print slides")));
    column->setValue(std::move(grown));
    TodoListView* list = column->todoList();
    ASSERT_TRUE(list->isAnimating());
    TodoRow* added = row(4);
    ASSERT_TRUE(added);
    const QRect target(added->x(), secondTop, added->width(), added->height());
    // Start, a quarter of the way and the end. The new row has no earlier place to come from, so
    // its geometry has to be the same at all three times while the others move.
    for (const int time : {0, TodoListView::springMilliseconds / 4, TodoListView::springMilliseconds}) {
        SCOPED_TRACE(time);
        list->animation()->setCurrentTime(time);
        EXPECT_EQ(added->y(), secondTop);
        EXPECT_GT(added->width(), 100); // laid out at the list's width, not a fresh widget's size
        EXPECT_EQ(added->geometry(), target);
    }
    EXPECT_GT(row(2)->y(), secondTop);
    EXPECT_GT(row(3)->y(), thirdTop);
}

// --- menus

TEST_F(GoalColumnTest, PriorityMenuMarksTheCurrentPriority)
{
    GoalColumnValue v = goalValue(log);
    v.priority = GoalPriority::p0;
    show(std::move(v));
    CapsuleButton* label = column->columnContent()->header()->priorityButton();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "P0");
    EXPECT_EQ(label->textColor(), SystemColor::red());
    // rgb() leaves the alpha out, so the hue is compared here and the strength on the next line.
    // That one has a tolerance because a colour stores its alpha in limited steps.
    EXPECT_EQ(label->fillColor().rgb(), SystemColor::red().rgb());
    EXPECT_NEAR(label->fillColor().alphaF(), 0.12, 0.01);
    EXPECT_EQ(label->toolTip(), QString::fromUtf8("设置优先级"));

    std::unique_ptr<QMenu> menu = column->makePriorityMenu();
    QStringList items;
    // The action's data holds the name of the symbol drawn beside its text. Joined as
    // "P0:checkmark", one comparison covers the order, the texts and which item is marked.
    for (QAction* action : menu->actions())
        items << action->text() + ':' + action->data().toString();
    EXPECT_EQ(items, (QStringList{"P0:checkmark", "P1:circle", "P2:circle", "P3:circle"}));
    menu->actions().at(0)->trigger(); // the current one still calls
    menu->actions().at(3)->trigger();
    EXPECT_EQ(log, (QStringList{"priority p0", "priority p3"}));
}

TEST_F(GoalColumnTest, TodoMenuOffersEveryOtherTarget)
{
    struct Case {
        const char* name;
        bool unsorted;
        std::vector<WindowMoveTarget> targets;
        QStringList offered;
    };
    const WindowMoveTarget none{std::nullopt, "Unsorted"};
    const WindowMoveTarget own{ownGoal, "Launch"};
    const WindowMoveTarget other{otherGoal, "Travel"};
    const Case cases[] = {
        {"goal_column", false, {none, own, other}, {"Unsorted", "Travel"}},
        {"only_goal", false, {none, own}, {"Unsorted"}},
        {"unsorted_list", true, {none, own, other}, {"Launch", "Travel"}},
        {"nothing_left", true, {none}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoalColumnValue v = c.unsorted ? unsortedValue(log) : goalValue(log);
        if (c.unsorted) {
            v.onRequestAddTodo = [] {};
            v.todos = {todo(1, "Loose end")};
        }
        v.moveTargets = c.targets;
        show(std::move(v));
        log.clear();
        std::unique_ptr<QMenu> menu = column->makeTodoContextMenu(uuid(1));
        ASSERT_EQ(menu->actions().first()->text(), "Delete todo");
        // Null when no target is left, as in the last case: the submenu is then missing altogether
        // and not shown empty. The delete item is there in every case.
        QAction* move = menu->findChild<QAction*>(QStringLiteral("moveToGoal"));
        QStringList offered;
        if (move) {
            EXPECT_EQ(move->text(), "Move to goal");
            for (QAction* item : move->menu()->actions())
                offered << item->text();
        }
        EXPECT_EQ(offered, c.offered);
        menu->actions().first()->trigger();
        const std::optional<QUuid> from = c.unsorted ? std::nullopt : std::optional(ownGoal);
        EXPECT_EQ(log, QStringList{"deleteTodo " + text(uuid(1)) + ' ' + text(from)});
        if (move) {
            log.clear();
            move->menu()->actions().first()->trigger();
            EXPECT_EQ(
                log,
                QStringList{"moveTodoTo " + text(uuid(1)) + ' ' + text(from) + ' '
                            + text(c.targets.front().goalID == from ? c.targets[1].goalID : c.targets.front().goalID)});
        }
    }
}

TEST_F(GoalColumnTest, HeaderMenusCallTheirCallbacks)
{
    show(goalValue(log));
    // The menus are returned without being shown, so their actions can be triggered directly; a
    // menu run by exec() would wait for a user. The test owns each one.
    std::unique_ptr<QMenu> windows = column->makeWindowMenu();
    ASSERT_EQ(windows->actions().size(), 2);
    EXPECT_EQ(windows->actions()[0]->text(), "Open a Terminal in this goal");
    EXPECT_EQ(windows->actions()[1]->text(), "Open Chrome in this goal");
    windows->actions()[0]->trigger();
    windows->actions()[1]->trigger();

    std::unique_ptr<QMenu> actions = column->makeGoalActionsMenu();
    QStringList texts;
    for (QAction* a : actions->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Rename goal", "Delete goal"}));
    actions->actions()[1]->trigger();

    std::unique_ptr<QMenu> context = column->makeHeaderContextMenu();
    ASSERT_EQ(context->actions().size(), 1);
    EXPECT_EQ(context->actions()[0]->text(), "Add windows to this goal");
    context->actions()[0]->trigger();
    // One comparison for all three menus: the log is not cleared in between, so its lines stand in
    // the order of the triggers.
    EXPECT_EQ(log, (QStringList{"terminal", "chrome", "deleteGoal", "addWindows"}));
}

// --- absent callbacks

TEST_F(GoalColumnTest, AbsentCallbacksSwitchTheirControlsOff)
{
    struct Case {
        const char* name;
        std::function<void(GoalColumnValue&)> change;
        QStringList present;
        QStringList absent;
    };
    // Names the widgets that must be seen and those that must not. A missing callback often swaps
    // a control for a plain badge: without either the Terminal or the Chrome callback, the window
    // menu gives way to the window badge. Without onDelete the whole actions button goes, although
    // renaming is still possible; without onRename just one menu item goes, which is checked after
    // the table.
    const Case cases[] = {
        {"every_callback",
         [](GoalColumnValue&) {},
         {"addTodoButton", "priorityButton", "allWindowsButton", "windowMenuBadge", "goalActionsButton", "todoList"},
         {"checklistBadge", "windowBadge"}},
        {"no_request_add",
         [](GoalColumnValue& v) { v.onRequestAddTodo = nullptr; },
         {"checklistBadge"},
         {"addTodoButton", "todoList"}},
        {"no_priority", [](GoalColumnValue& v) { v.priority.reset(); }, {}, {"priorityButton"}},
        {"no_priority_callback", [](GoalColumnValue& v) { v.onChangePriority = nullptr; }, {}, {"priorityButton"}},
        {"no_show_all", [](GoalColumnValue& v) { v.onShowAllWindows = nullptr; }, {}, {"allWindowsButton"}},
        {"no_terminal", [](GoalColumnValue& v) { v.onAddTerminal = nullptr; }, {"windowBadge"}, {"windowMenuBadge"}},
        {"no_chrome", [](GoalColumnValue& v) { v.onAddChrome = nullptr; }, {"windowBadge"}, {"windowMenuBadge"}},
        {"no_delete", [](GoalColumnValue& v) { v.onDelete = nullptr; }, {}, {"goalActionsButton"}},
        {"no_todos_not_adding", [](GoalColumnValue& v) { v.todos.clear(); }, {"addTodoButton"}, {"todoList"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh column each time, and then the same column redrawn into every case.
        for (bool fresh : {true, false}) {
            if (fresh) {
                // Deletes the old window together with its column. The pointer to the column is
                // stale until the next line sets it, so nothing may use it in between.
                host.reset();
                column = new GoalColumn;
                host = std::make_unique<Host>(column);
            } else {
                // Goes back to the full value first, so each case switches its control off from a
                // column that had it, and nothing is carried over from the case before.
                show(goalValue(log));
            }
            GoalColumnValue v = goalValue(log);
            c.change(v);
            show(std::move(v));
            for (const QString& name : c.present) {
                QWidget* w = column->findChild<QWidget*>(name);
                // isVisibleTo() asks whether the widget would be seen if the column were, so the
                // result does not depend on the state of the window around it.
                EXPECT_TRUE(w && w->isVisibleTo(column)) << name.toStdString() << " fresh=" << fresh;
            }
            for (const QString& name : c.absent) {
                QWidget* w = column->findChild<QWidget*>(name);
                // Passes both when the widget was never made, as in a fresh column, and when it
                // exists but is hidden, as may happen after a redraw.
                EXPECT_FALSE(w && w->isVisibleTo(column)) << name.toStdString() << " fresh=" << fresh;
            }
        }
    }

    GoalColumnValue noRename = goalValue(log);
    noRename.onRename = nullptr;
    show(std::move(noRename));
    std::unique_ptr<QMenu> actions = column->makeGoalActionsMenu();
    ASSERT_EQ(actions->actions().size(), 1);
    EXPECT_EQ(actions->actions()[0]->text(), "Delete goal");

    GoalColumnValue noAddWindows = goalValue(log);
    noAddWindows.onAddExistingWindows = nullptr;
    show(std::move(noAddWindows));
    EXPECT_TRUE(column->makeHeaderContextMenu()->isEmpty());
}

TEST_F(GoalColumnTest, UnsortedColumnShowsBadgesOnly)
{
    GoalColumnValue v = unsortedValue(log);
    v.windows = {window(5), window(6)};
    show(std::move(v));
    auto* checklist = column->findChild<GoalMetricBadge*>(QStringLiteral("checklistBadge"));
    auto* windows = column->findChild<GoalMetricBadge*>(QStringLiteral("windowBadge"));
    ASSERT_TRUE(checklist && windows);
    // The checklist badge shows the count handed over with the value, the window badge the number
    // of windows in it.
    EXPECT_EQ(checklist->valueText(), "0");
    EXPECT_EQ(windows->valueText(), "2");
    for (const char* name :
         {"addTodoButton", "priorityButton", "allWindowsButton", "windowMenuBadge", "goalActionsButton", "todoList"}) {
        QWidget* w = column->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_FALSE(w && w->isVisibleTo(column)) << name;
    }
    EXPECT_TRUE(column->makeHeaderContextMenu()->isEmpty());
}

TEST_F(GoalColumnTest, AllButtonDisabledInSecondaryColourWithoutWindows)
{
    GoalColumnValue v = goalValue(log);
    v.canShowAllWindows = false;
    show(std::move(v));
    CapsuleButton* all = column->columnContent()->header()->allButton();
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->isEnabled());
    EXPECT_EQ(all->textColor(), SystemColor::secondary());
    EXPECT_EQ(all->toolTip(), "Show all windows in this goal");
    EXPECT_EQ(all->accessibleName(), "Show all windows in this goal");
    // The log must stay completely empty: the disabled button does not call its callback, and the
    // click does not select the column behind it either.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_TRUE(log.isEmpty());

    show(goalValue(log));
    // Read through the pointer taken before the redraw, so the header has to keep this button and
    // change its look, not make a new one.
    EXPECT_TRUE(all->isEnabled());
    EXPECT_EQ(all->textColor(), SystemColor::primary());
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"showAll"});
}

// --- clicks, looks and accessibility

TEST_F(GoalColumnTest, ClicksSelectTheColumnUnlessAControlTakesThem)
{
    show(goalValue(log));
    GoalColumnHeader* header = column->columnContent()->header();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 10)); // on the title
    EXPECT_EQ(log, QStringList{"select"});
    log.clear();
    // Exactly one line is logged: the button takes the click and the column is not selected along
    // with it.
    QTest::mouseClick(row(1)->statusButton(), Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"toggle " + text(uuid(1))});
    log.clear();
    QTest::mouseClick(column->columnContent()->header()->addTodoControl(), Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"requestAdd"});
}

TEST_F(GoalColumnTest, RowTextsFollowTheStatus)
{
    GoalColumnValue v = goalValue(log);
    v.highlightedTodoID = uuid(2);
    show(std::move(v));
    struct Case {
        int n;
        const char* symbol;
        QColor status;
        QColor title;
        const char* help;
        const char* label;
    };
    // The same colour as the accent in goalValue(). The expected colours below are computed from
    // it, so the two have to be changed together.
    const QColor accent(0x28, 0xCD, 0x41);
    const Case cases[] = {
        {1, "circle", accent, SystemColor::primary(), "Current status: Todo; click to change", "Todo status: Todo"},
        {2, "circle.lefthalf.filled", QColor(0xFF, 0x95, 0x00), accent, "Current status: In progress; click to change",
         "Todo status: In progress"},
        {3, "checkmark.circle.fill", SystemColor::secondary(), SystemColor::secondary(),
         "Current status: Completed; click to change", "Todo status: Completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TodoRow* r = row(c.n);
        EXPECT_EQ(r->statusButton()->symbol(), c.symbol);
        EXPECT_EQ(todoStatusColor(r->value().todo.status, accent), c.status);
        EXPECT_EQ(todoTitleColor(TodoRowKind::goal, r->value().todo.status, accent), c.title);
        EXPECT_EQ(r->statusButton()->toolTip(), c.help);
        EXPECT_EQ(r->statusButton()->accessibleName(), c.label);
        EXPECT_EQ(r->dragHandle()->toolTip(), "Click to copy; drag to reorder");
        EXPECT_EQ(r->dragHandle()->accessibleName(), "Copy and drag todo");
        EXPECT_EQ(r->value().isHighlighted, c.n == 2);
    }
}

TEST_F(GoalColumnTest, ScreenReadersSeeAListOfItemsAndButtons)
{
    show(goalValue(log));
    struct Case {
        QObject* object;
        QAccessible::Role role;
        QString name;
    };
    const Case cases[] = {
        {column, QAccessible::List, "Launch"},
        {row(1), QAccessible::ListItem, "Write notes"},
        {row(1)->statusButton(), QAccessible::Button, "Todo status: Todo"},
        {row(1)->dragHandle(), QAccessible::Button, "Copy and drag todo"},
    };
    for (const Case& c : cases) {
        // Qt keeps the interface in its own cache, so it is not deleted here.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.object);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), c.role) << c.name.toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
    }
}

// --- window area

TEST_F(GoalColumnTest, WindowAreaHintGridAndScrollHeights)
{
    struct Case {
        int windows;
        int areaHeight;
        bool scrolls;
    };
    // Cards stand two to a row, 126 high with 8 between rows. Eight windows make four rows: 4 *
    // 126 + 3 * 8 = 528. Nine make five rows, 662, which is above the limit of 560, so the area
    // stops there and scrolls. The area adds 28 to either height, and the empty area has a fixed
    // height for its hint.
    const Case cases[] = {
        {0, 130, false},      {1, 126 + 28, false}, {2, 126 + 28, false},
        {8, 528 + 28, false}, {9, 560 + 28, true},  {8, 528 + 28, false}, // and back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        GoalColumnValue v = goalValue(log);
        for (int i = 0; i < c.windows; ++i)
            v.windows << window(quint32(100 + i));
        show(std::move(v));
        GoalWindowArea* area = column->columnContent()->windowArea();
        EXPECT_EQ(area->height(), c.areaHeight);
        EXPECT_EQ(bool(area->scrollArea()), c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(area->scrollArea()->height(), 560);
            // Inside the scroll area the grid keeps its full 662; the 560 is the height of the
            // part that is seen.
            EXPECT_EQ(area->grid()->height(), 5 * 126 + 4 * 8);
        }
        if (c.windows == 0) {
            EXPECT_EQ(area->hintText(), "Drag a window here");
        }
        for (int i = 0; i < c.windows; ++i) {
            WindowCard* card = column->windowCard(quint32(100 + i));
            ASSERT_TRUE(card);
            EXPECT_EQ(card->height(), 126);
            // Even positions are the left card of a row, at x 0, and odd ones the right card.
            EXPECT_EQ(card->x() > 0, i % 2 == 1) << i;
        }
    }
}

TEST_F(GoalColumnTest, CardsAreKeptByWindowNumberAndCallWithTheirWindow)
{
    GoalColumnValue v = goalValue(log);
    v.windows = {window(7), window(8)};
    // Answers for window 8 and has nothing for window 7, which shows that a card asks for the
    // picture of its own window and copes with there being none.
    v.preview = [](quint32 id) -> std::optional<QImage> {
        if (id != 8)
            return std::nullopt;
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    };
    show(std::move(v));
    WindowCard* seven = column->windowCard(7);
    EXPECT_TRUE(column->windowCard(8)->value().preview.has_value());
    EXPECT_FALSE(seven->value().preview.has_value());

    GoalColumnValue swapped = goalValue(log);
    // The same two windows in the other order. Window 7 must keep its card, which now stands
    // second and so further to the right.
    swapped.windows = {window(8), window(7)};
    swapped.selectedWindowID = 7;
    show(std::move(swapped));
    EXPECT_EQ(column->windowCard(7), seven);
    EXPECT_TRUE(seven->value().isSelected);
    EXPECT_FALSE(column->windowCard(8)->value().isSelected);
    EXPECT_GT(seven->x(), column->windowCard(8)->x());

    // The first two take no argument, because the column has already bound them to the card's
    // window. The log shows that they still name window 7 after the swap.
    seven->value().onFocus();
    seven->value().onCloseProcess();
    seven->value().onMoveToTarget(7, otherGoal);
    seven->value().onCreateGoal();
    EXPECT_EQ(log, (QStringList{"focus 7", "close 7", "moveWindow 7 " + text(otherGoal), "createGoal"}));
}

TEST_F(GoalColumnTest, SelectedWindowScrollsToTheCentreOnChangesOnly)
{
    GoalColumnValue v = goalValue(log);
    // Fourteen windows make seven rows, 930 high, so there is room to scroll on both sides of the
    // card that is selected below.
    for (int i = 0; i < 14; ++i)
        v.windows << window(quint32(200 + i));
    v.selectedWindowID = 213; // shown first: no scroll
    show(v);
    GoalWindowArea* area = column->columnContent()->windowArea();
    ASSERT_TRUE(area->scrollArea());
    QScrollBar* bar = area->scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(area->scrollAnimation());

    v.selectedWindowID = 207; // row 4 of 7, centred without reaching the end
    // Set without settling, so the scroll animation can be caught and moved to its end by hand.
    column->setValue(v);
    ASSERT_TRUE(area->scrollAnimation());
    EXPECT_EQ(area->scrollAnimation()->duration(), 120);
    area->scrollAnimation()->setCurrentTime(120);
    WindowCard* card = column->windowCard(207);
    // The card's place is in the grid's coordinates, so the scroll offset is taken off to get its
    // place in the view. Window 207 is in the fourth row with its top at 3 * 134 = 402 and its
    // centre near 465; a view 560 high centres it at an offset of about 185, well short of the
    // end.
    const int centre = card->geometry().center().y() - bar->value();
    EXPECT_NEAR(centre, area->scrollArea()->viewport()->height() / 2, 1);

    const int kept = bar->value();
    // Clearing the selection must leave the list where the user sees it; going back to the top
    // would lose the place.
    v.selectedWindowID.reset();
    column->setValue(v);
    settle();
    EXPECT_EQ(bar->value(), kept);

    v.selectedWindowID = 999; // no such card: nothing happens
    column->setValue(v);
    settle();
    EXPECT_EQ(bar->value(), kept);
}

TEST_F(GoalColumnTest, UserScrollingOfTheWindowListIsReported)
{
    GoalColumnValue v = goalValue(log);
    for (int i = 0; i < 12; ++i)
        v.windows << window(quint32(300 + i));
    v.onScrollActivity = [this] { log << QStringLiteral("scrolled"); };
    show(v);
    QScrollArea* scroll = column->columnContent()->windowArea()->scrollArea();
    ASSERT_TRUE(scroll);
    const QPointF inside(scroll->viewport()->rect().center());
    // One notch of an ordinary mouse wheel, downwards: Qt counts 120 units to a notch. It is sent
    // to the viewport, which is the widget that gets wheel events in a scroll area.
    QWheelEvent wheel(inside, scroll->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "scrolled");

    // Scrolling to the keyboard's selection is not the user's scrolling.
    log.clear();
    v.selectedWindowID = 310;
    column->setValue(v);
    // Runs the scroll to its end, so the bar has really moved when the log is checked. A report
    // tied to the bar's value and not to the user's input would show up here.
    column->columnContent()->windowArea()->scrollAnimation()->setCurrentTime(120);
    EXPECT_TRUE(log.isEmpty());
}

// Counts the show and hide events of the widgets it watches.
class ShowCounter : public QObject {
public:
    int shows = 0;
    int hides = 0;
    // May be called for several objects; the counts are then their sum. The filter returns false,
    // so the events still reach the widgets.
    void watch(QObject* object) { object->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        shows += event->type() == QEvent::Show;
        hides += event->type() == QEvent::Hide;
        return false;
    }
};

TEST_F(GoalColumnTest, WindowAreaKeepsItsCardsInOrderAsTheCountCrossesTheScrollThreshold)
{
    // A search being typed takes the count back and forth across nine.
    struct Case {
        int windows;
        int areaHeight;
        bool scrolls;
        bool scrollToEnd; // the user scrolls to the end before the next count
    };
    // The order of the cases matters, because each starts from the state the one before has left:
    // into scrolling and out of it, down to no windows, and back up. Ten windows come after the
    // twelve that were scrolled to their end, which shows that an old offset does not return.
    const Case cases[] = {
        {8, 528 + 28, false, false}, {9, 560 + 28, true, false},  {8, 528 + 28, false, false},
        {12, 560 + 28, true, true},  {3, 260 + 28, false, false}, {0, 130, false, false},
        {10, 560 + 28, true, false}, {2, 126 + 28, false, false},
    };
    const auto windows = [](int count) {
        QList<WindowItem> list;
        // Odd counts start at id 503 and even ones at 500. From eight windows, 500 to 507, to
        // nine, 503 to 511, five cards stay, three go and four come. Window 503 also changes its
        // title from "Window 3" to "Window 0", so a card that is kept must take on new data.
        for (int i = 0; i < count; ++i) // every other count starts elsewhere, so cards go and come
            list << window(quint32(500 + (count % 2) * 3 + i), QStringLiteral("Window %1").arg(i));
        return list;
    };
    GoalWindowArea* area = column->columnContent()->windowArea();
    int shown = 0; // windows shown before this case
    bool scrolledBefore = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        GoalColumnValue v = goalValue(log);
        v.windows = windows(c.windows);
        v.onScrollActivity = [this] { log << QStringLiteral("scrolled"); };
        // Collected before the new value is set, while the cards can still be found: those already
        // on screen whose window is in the next list too.
        QList<WindowCard*> kept; // the cards of windows that stay
        for (const WindowItem& w : std::as_const(v.windows))
            if (WindowCard* card = column->windowCard(w.id))
                kept << card;
        // Made anew for every case, so the counts start at zero. Qt drops an event filter when its
        // object is destroyed, so the widgets do not keep the old ones.
        ShowCounter counter;
        counter.watch(area->grid());
        for (WindowCard* card : std::as_const(kept))
            counter.watch(card);
        show(std::move(v));

        EXPECT_EQ(area->height(), c.areaHeight);
        EXPECT_EQ(area->isScrolling(), c.scrolls);
        EXPECT_EQ(bool(area->scrollArea()), c.scrolls);
        EXPECT_EQ(area->grid()->isVisible(), c.windows > 0);
        if (c.scrolls) {
            EXPECT_EQ(area->scrollArea()->height(), 560);
            EXPECT_TRUE(area->scrollArea()->verticalScrollBar()->isVisible());
            EXPECT_EQ(area->scrollArea()->verticalScrollBar()->value(), 0);
        }
        // Below nine windows no scroll bar, no focus stop and no wheel taken, as if the area had
        // never scrolled: the wheel is the board's.
        for (QScrollArea* scroll : area->findChildren<QScrollArea*>()) {
            EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
            EXPECT_EQ(scroll->focusPolicy() == Qt::NoFocus, !c.scrolls);
            if (c.scrolls || !scroll->isVisible())
                continue;
            log.clear();
            const QPointF inside(scroll->viewport()->rect().center());
            QWheelEvent wheel(inside, scroll->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            // An event that is not accepted is passed on by Qt to the parent, which is how the
            // board gets to scroll when the pointer is over a short window list.
            EXPECT_FALSE(wheel.isAccepted());
            EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();
        }
        // Once the area has scrolled, a grid that stays shown is not shown again, nor are the cards
        // that stay.
        if (scrolledBefore && shown > 0 && c.windows > 0) {
            EXPECT_EQ(counter.shows, 0);
            EXPECT_EQ(counter.hides, 0);
        }
        // Updated after the check above, so the case that first brings in the scroll area is not
        // held to it.
        scrolledBefore = scrolledBefore || c.scrolls;

        const QList<WindowItem> expected = windows(c.windows);
        QList<quint32> ids;
        for (const WindowItem& w : expected)
            ids << w.id;
        EXPECT_EQ(area->cardOrder(), ids);
        // Every card in the grid's first 560 points is made, in its place; no other card is left.
        QList<WindowCard*> made;
        for (int i = 0; i < c.windows; ++i) {
            WindowCard* card = column->windowCard(ids[i]);
            if (!card) {
                // A card may be missing if its row begins at 560 or lower. Rows are 134 apart: the
                // fifth begins at 536 and needs its cards, the sixth at 670 may do without them
                // until the user scrolls.
                EXPECT_GE((i / 2) * (126 + 8), 560) << i;
                continue;
            }
            made << card;
            EXPECT_TRUE(card->isVisible()) << i;
            EXPECT_EQ(card->value().window.title, expected[i].title);
            EXPECT_EQ(card->y(), (i / 2) * (126 + 8)) << i;
            EXPECT_EQ(card->x() > 0, i % 2 == 1) << i;
            EXPECT_EQ(card->x() + card->width() <= area->grid()->width(), true) << i;
        }
        // As many cards as were found for the current windows, so none of a window that has gone
        // is left behind, not even a hidden one.
        EXPECT_EQ(column->findChildren<WindowCard*>().size(), made.size());

        // The area looks as one that got this count first.
        GoalColumn* fresh = new GoalColumn;
        Host freshHost(fresh);
        GoalColumnValue freshValue = goalValue(log);
        freshValue.windows = expected;
        fresh->setValue(std::move(freshValue));
        settle();
        EXPECT_EQ(area->grab().toImage(), fresh->columnContent()->windowArea()->grab().toImage());

        // Done last, since the checks above expect the list at its top. The offset it leaves is
        // what the following cases have to get rid of.
        if (c.scrollToEnd) {
            QScrollBar* bar = area->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
            settle();
            ASSERT_GT(bar->value(), 0);
        }
        shown = c.windows;
    }
}

TEST(GoalColumnOutOfView, MakesNoCardsWhenItGainsWindows)
{
    // A column far below the board's viewport, as most goal columns of a large board are.
    QStringList log;
    // Declared after the log, so the board and the column in it are destroyed while the log that
    // the callbacks refer to still exists.
    QScrollArea board;
    board.resize(420, 900);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // With 3000 points of space above it, the column begins far outside a view 900 high. The same
    // space below lets the board scroll far enough to bring the column to the top.
    layout->addSpacing(3000);
    auto* column = new GoalColumn;
    column->setReduceMotion(true);
    layout->addWidget(column);
    layout->addSpacing(3000);
    board.setWidget(content);
    board.setWidgetResizable(true);
    column->setValue(goalValue(log));
    board.show();
    settle();

    GoalColumnValue v = goalValue(log);
    v.windows = {window(1), window(2), window(3)};
    // Checked once right after the value and again after the posted work has run, so cards made
    // late, in a deferred layout, would be noticed too.
    column->setValue(v);
    EXPECT_TRUE(column->findChildren<WindowCard*>().isEmpty());
    settle();
    EXPECT_TRUE(column->findChildren<WindowCard*>().isEmpty());

    // Scrolled into view, its cards are made.
    board.verticalScrollBar()->setValue(column->y());
    settle();
    EXPECT_EQ(column->findChildren<WindowCard*>().size(), 3);
    for (quint32 id : {1u, 2u, 3u})
        EXPECT_TRUE(column->windowCard(id)) << id;
}

TEST_F(GoalColumnTest, CardLooksFollowSelectionAndTargeting)
{
    struct Case {
        const char* name;
        bool selected;
        bool targeted;
        bool tinted; // the accent fill at 0.12 instead of white
        bool wideLine; // the 2-point outline
    };
    const Case cases[] = {
        {"plain", false, false, false, false},
        {"drop_target", false, true, true, false},
        {"selected", true, false, true, true},
        {"selected_drop_target", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoalColumnValue v = goalValue(log);
        v.isSelected = c.selected;
        v.isExpanded = c.selected;
        show(std::move(v));
        EXPECT_EQ(column->isExpanded(), c.selected);
        QMimeData data;
        if (c.targeted)
            dragEnter(column->columnContent(), QStringLiteral("42"), data);
        const QImage picture = column->columnContent()->grab().toImage();
        dragLeave(column->columnContent());
        // Inside the padding, where no part of the column paints.
        const QColor inside = picture.pixelColor(8, picture.height() / 2);
        if (c.tinted) {
            // The accent is strong in green and weak in red, so a tint shows as a gap between the
            // two: at 0.12 over white, red comes to about 229 and green to 249. Plain white has no
            // gap.
            EXPECT_GT(inside.green(), inside.red() + 10);
        } else {
            EXPECT_EQ(inside, QColor(Qt::white));
        }
        // The second pixel from the edge is outline only when the line is 2 points wide.
        const QColor second = picture.pixelColor(1, picture.height() / 2);
        if (c.wideLine)
            EXPECT_LT(second.red(), 140);
        else
            EXPECT_GT(second.red(), 180);
    }
    // The last leave must have cleared the highlight, whichever look the card had at the time.
    EXPECT_FALSE(column->isTargeted());
}

} // namespace

// Qt repaints only what changed: a row or a badge repainted alone shows the card as a paint of
// the whole column does, selected (the wider outline) or not, collapsed or expanded.
TEST_F(GoalColumnTest, APartRepaintedAloneLooksAsInAWholePaint)
{
    // All four combinations are tried, because the outline's width and the visible height both
    // change what a small part has to paint. The helper returns the number of parts that differ
    // from the whole paint, so 0 means that they all match.
    for (const bool selected : {false, true}) {
        for (const bool expanded : {false, true}) {
            GoalColumnValue v = goalValue(log);
            v.isSelected = selected;
            v.isExpanded = expanded;
            show(std::move(v));
            EXPECT_EQ(partsPaintedDifferently(*column), 0) << "selected " << selected << ", expanded " << expanded;
        }
    }
}
