/*
 * Drives the whole board screen on a fake platform, with real key presses and clicks, and checks
 * both what the store holds and what the widgets show. A test sets up the fake first, then
 * createScreen builds the store and the screen from it. Store changes only queue a redraw, so
 * settle() or processEvents() has to run before the board's widgets are read. Tables of cases
 * cover the add-goal sheet, the permission banner and the minimum width; single tests cover the
 * header, the toast, repainting and the columns.
 */
#include "Board/AddGoalSheet.h"
#include "Board/BoardButton.h"
#include "Board/BoardHeader.h"
#include "Board/BoardToast.h"
#include "Board/BoardView.h"
#include "Board/GoalBreadcrumbRail.h"
#include "Board/GoalBreadcrumbRailChip.h"
#include "Board/MarqueeGoalTitle.h"
#include "Board/PermissionBanner.h"
#include "Columns/GoalColumn.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/GoalWindowArea.h"
#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"
#include "support/BoardScreenFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTest>

namespace tamso::test {
namespace {

class ContentViewTest : public BoardScreenFixture {};

// Titles come in the store's order and duplicates are kept, so comparing the list checks order and
// count as well.
QStringList goalTitles(const WindowStore& store)
{
    QStringList titles;
    for (const Goal& goal : store.goals())
        titles.append(goal.title);
    return titles;
}

// --- add-goal sheet

struct AddGoalCase {
    // It also becomes the test's name, so it may hold only letters and digits or underscores,
    // without spaces.
    const char* name;
    QString typed;
    enum class Action { returnKey, create, cancel, escape } action;
    bool createEnabled;
    bool closes;
    QStringList goalsAfter;
    // Read only when the action closes the sheet; a case with closes set to false ends before the
    // sheet is opened again.
    QString fieldOnReopen;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const AddGoalCase& c, std::ostream* out)
{
    *out << c.name;
}

class AddGoalSheetCases : public ContentViewTest, public ::testing::WithParamInterface<AddGoalCase> {};

TEST_P(AddGoalSheetCases, ReturnCreateCancelAndEscape)
{
    const AddGoalCase& c = GetParam();
    createScreen();
    screen->setAddingGoal(true);
    AddGoalSheet* sheet = screen->addGoalSheet();
    ASSERT_TRUE(sheet->isVisible());
    QTest::keyClicks(sheet->field(), c.typed);
    // The screen holds the text exactly as typed. "  Plan the trip  " still has its spaces here
    // and loses them only when the goal is created.
    EXPECT_EQ(screen->newGoalTitle(), c.typed);
    EXPECT_EQ(sheet->createButton()->isEnabled(), c.createEnabled);

    switch (c.action) {
    case AddGoalCase::Action::returnKey: QTest::keyClick(sheet->field(), Qt::Key_Return); break;
    // A disabled button ignores the click, so with "  " typed the sheet stays open and no goal
    // appears.
    case AddGoalCase::Action::create: QTest::mouseClick(sheet->createButton(), Qt::LeftButton); break;
    case AddGoalCase::Action::cancel: QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton); break;
    // The key goes to the field, which has the focus while typing, so Escape has to work from
    // there and not only from the sheet itself.
    case AddGoalCase::Action::escape: QTest::keyClick(sheet->field(), Qt::Key_Escape); break;
    }

    EXPECT_EQ(screen->isAddingGoal(), !c.closes);
    EXPECT_EQ(sheet->isVisible(), !c.closes);
    EXPECT_EQ(goalTitles(*store), c.goalsAfter);
    if (!c.closes)
        return;
    screen->setAddingGoal(true);
    // This is where Cancel and Escape differ: both close without a goal, but Cancel empties the
    // field while Escape leaves "Half a thought" for the next opening.
    EXPECT_EQ(sheet->field()->text(), c.fieldOnReopen);
}

// Return and the Create button treat blank text differently. Return on "   " closes the sheet
// without a goal, whereas the button is disabled for blank text and leaves the sheet open.
INSTANTIATE_TEST_SUITE_P(
    ContentView, AddGoalSheetCases,
    ::testing::Values(
        AddGoalCase{"ReturnCreatesTrimmedTitle",
                    "  Plan the trip  ",
                    AddGoalCase::Action::returnKey,
                    true,
                    true,
                    {"Plan the trip"},
                    ""},
        AddGoalCase{"CreateButtonCreates", "Ship it", AddGoalCase::Action::create, true, true, {"Ship it"}, ""},
        AddGoalCase{"ReturnOnBlankClosesWithoutGoal", "   ", AddGoalCase::Action::returnKey, false, true, {}, ""},
        AddGoalCase{"ReturnOnEmptyClosesWithoutGoal", "", AddGoalCase::Action::returnKey, false, true, {}, ""},
        AddGoalCase{"DisabledCreateDoesNothing", "  ", AddGoalCase::Action::create, false, false, {}, ""},
        AddGoalCase{"CancelClearsTheText", "Half a thought", AddGoalCase::Action::cancel, true, true, {}, ""},
        AddGoalCase{
            "EscapeKeepsTheText", "Half a thought", AddGoalCase::Action::escape, true, true, {}, "Half a thought"}),
    [](const ::testing::TestParamInfo<AddGoalCase>& info) { return std::string(info.param.name); });

TEST_F(ContentViewTest, EveryOpenerShowsTheSheetAndAGoalOfTheSameTitleIsASecondGoal)
{
    createScreen();
    QTest::mouseClick(screen->header()->newGoalButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->isAddingGoal());
    QTest::keyClicks(screen->addGoalSheet()->field(), "Twice");
    QTest::keyClick(screen->addGoalSheet()->field(), Qt::Key_Return);

    QTest::mouseClick(screen->board()->addGoalTile(), Qt::LeftButton);
    EXPECT_TRUE(screen->isAddingGoal());
    // Typing adds to what the field holds, so the first creation must have emptied it; otherwise
    // the second title would be "TwiceTwice".
    QTest::keyClicks(screen->addGoalSheet()->field(), "Twice");
    QTest::keyClick(screen->addGoalSheet()->field(), Qt::Key_Return);
    settle();

    EXPECT_EQ(goalTitles(*store), QStringList({"Twice", "Twice"}));
    // The new goal is selected, and the tile stays the board's last item.
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::goal(store->goals().last().id));
    const QList<QWidget*> items = screen->board()->gridItems();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items.last()->isAncestorOf(screen->board()->addGoalTile()));

    // A window card's New goal item goes through the same field.
    screen->board()->goalColumn(store->goals().first().id)->value().onCreateGoal();
    EXPECT_TRUE(screen->isAddingGoal());
}

// --- permission banner

struct BannerCase {
    const char* name;
    bool accessibility, screenCapture; // granted at start
    // Makes the fake give screen capture access at the moment it is asked for, so the state after
    // the click differs from the one the banner was drawn with.
    bool grantScreenCaptureOnRequest;
    bool bannerShown, screenBlock, accessibilityBlock;
    // The gap above the accessibility block; it is 6 only when the screen recording block stands
    // above it, and 0 otherwise.
    int accessibilityTopPadding;
    // The one settings page the click must open, as the fake workspace records it. It goes unread
    // when the banner is hidden, since there is no button to click then.
    QString settingsCall;
};
void PrintTo(const BannerCase& c, std::ostream* out)
{
    *out << c.name;
}

class PermissionBannerCases : public ContentViewTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(PermissionBannerCases, BlocksFollowTheFlagsAndTheButtonAsksForBoth)
{
    const BannerCase& c = GetParam();
    fake.accessibility.trusted = c.accessibility;
    fake.windowServer.screenCaptureAccess = c.screenCapture;
    fake.windowServer.grantOnRequest = c.grantScreenCaptureOnRequest;
    createScreen();
    store->refresh();
    settle();

    PermissionBanner* banner = screen->permissionBanner();
    EXPECT_EQ(banner->isVisible(), c.bannerShown);
    EXPECT_EQ(banner->screenRecordingTitle()->isVisible(), c.screenBlock);
    EXPECT_EQ(banner->accessibilityTitle()->isVisible(), c.accessibilityBlock);
    EXPECT_EQ(banner->accessibilityTopPadding(), c.accessibilityTopPadding);
    if (!c.bannerShown) {
        EXPECT_EQ(banner->height() == 0 || !banner->isVisible(), true);
        return;
    }
    if (c.screenBlock && c.accessibilityBlock) {
        EXPECT_GE(banner->accessibilityTitle()->y() - banner->screenRecordingTitle()->geometry().bottom(), 6);
    }

    QTest::mouseClick(banner->button(), Qt::LeftButton);
    // Both permissions are requested whichever one is missing. In OnlyAccessibilityMissing, for
    // example, screen capture is already granted and is still requested once.
    EXPECT_EQ(fake.accessibility.calls.count("requestTrust"), 1);
    EXPECT_EQ(fake.windowServer.requestCalls, 1);
    // Filtering keeps just the recorded calls that contain "settings", and comparing with a list
    // of one also rules out a second page being opened.
    EXPECT_EQ(fake.workspace.calls.filter("settings"), QStringList({c.settingsCall}));
    // The store must know the answer to the request straight after the click, with no refresh()
    // made by the test.
    EXPECT_EQ(store->isScreenCaptureTrusted(), c.screenCapture || c.grantScreenCaptureOnRequest);
}

// The page is chosen after the request has been answered: screen recording if it is still missing,
// accessibility otherwise. So BothMissing opens the screen recording page, while
// ScreenRecordingGrantedByTheRequest opens accessibility even though that was granted from the
// start.
INSTANTIATE_TEST_SUITE_P(ContentView, PermissionBannerCases,
                         ::testing::Values(BannerCase{"BothGranted", true, true, false, false, false, false, 0, ""},
                                           BannerCase{"OnlyAccessibilityMissing", false, true, false, true, false, true,
                                                      0, "settings accessibility"},
                                           BannerCase{"OnlyScreenRecordingMissing", true, false, false, true, true,
                                                      false, 0, "settings screenRecording"},
                                           BannerCase{"BothMissing", false, false, false, true, true, true, 6,
                                                      "settings screenRecording"},
                                           BannerCase{"ScreenRecordingGrantedByTheRequest", true, false, true, true,
                                                      true, false, 0, "settings accessibility"}),
                         [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST_F(ContentViewTest, BannerGoesAwayWhenTheRequestGrantsBoth)
{
    fake.accessibility.trusted = false;
    fake.accessibility.grantOnRequest = true;
    fake.windowServer.screenCaptureAccess = false;
    fake.windowServer.grantOnRequest = true;
    createScreen();
    store->refresh();
    settle();
    ASSERT_TRUE(screen->permissionBanner()->isVisible());

    // Called directly, without the button. The test makes no refresh() afterwards, so the new
    // grants have to reach the store and the banner from this call.
    screen->openPermissionSettings();
    settle();

    EXPECT_TRUE(store->isAccessibilityTrusted());
    EXPECT_FALSE(screen->permissionBanner()->isVisible());
}

// --- header

TEST_F(ContentViewTest, TogglesSendTheNegationOfTheStoresValueAndFollowIt)
{
    createScreen();
    BoardHeader* header = screen->header();
    // The starting value is read and not assumed, and the expected symbol follows from it: if
    // sorting was on, the click turns it off and the symbol loses its ".fill".
    const bool sorting = store->isAutoSortingGoals();
    QTest::mouseClick(header->autoSortButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(store->isAutoSortingGoals(), !sorting);
    EXPECT_EQ(header->autoSortButton()->symbol(),
              sorting ? "arrow.up.arrow.down.circle" : "arrow.up.arrow.down.circle.fill");

    // Changed behind the header's back: the next click still negates the store's value.
    store->setAutoSortingGoals(true);
    settle();
    EXPECT_EQ(header->autoSortButton()->symbol(), "arrow.up.arrow.down.circle.fill");
    // The store was set to true without a click, so negating gives false. A button that kept its
    // own on/off state could send the wrong value here.
    QTest::mouseClick(header->autoSortButton(), Qt::LeftButton);
    EXPECT_FALSE(store->isAutoSortingGoals());

    const TamsoCopy copy = store->copy();
    QTest::mouseClick(header->hideEmptyButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(store->isHidingGoalsWithoutOpenTodos());
    // The label names what the next click will do, not the present state: while empty goals are
    // hidden it offers to show all, and the tooltip follows the same rule.
    EXPECT_EQ(header->hideEmptyButton()->text(), copy.showAllLabel());
    EXPECT_EQ(header->hideEmptyButton()->toolTip(), copy.showAllGoalsHelp());
    EXPECT_EQ(header->hideEmptyButton()->tint(), SystemColor::accent());
    QTest::mouseClick(header->hideEmptyButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(store->isHidingGoalsWithoutOpenTodos());
    EXPECT_EQ(header->hideEmptyButton()->text(), copy.hideEmptyLabel());
    EXPECT_EQ(header->hideEmptyButton()->toolTip(), copy.hideEmptyGoalsHelp());
}

TEST_F(ContentViewTest, LanguageMenuListsEveryLanguageInItselfAndMarksTheCurrentOne)
{
    createScreen();
    QMenu* menu = screen->header()->languageMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 6);
    QStringList names;
    for (QAction* action : actions)
        names.append(action->text());
    // The order is part of the check, because the steps below pick French by its index, 4.
    EXPECT_EQ(names, QStringList({"中文", "English", "日本語", "한국어", "Français", "Deutsch"}));

    actions[4]->trigger();
    settle();
    EXPECT_EQ(store->language(), AppLanguage::french);
    EXPECT_EQ(screen->header()->newGoalButton()->text(), TamsoCopy(AppLanguage::french).newGoal());
    // The actions were fetched before the switch, so the menu must update the ones it has; a menu
    // rebuilt with new actions would leave this list pointing at the old ones.
    EXPECT_EQ(actions[4]->icon().name(), "checkmark");
    EXPECT_EQ(actions[0]->icon().name(), "circle");
}

TEST_F(ContentViewTest, SearchFieldIsBoundBothWaysAndNarrowsOnlyTheColumns)
{
    SampleBoard board = makeSampleBoard(fake, AppLanguage::english);
    createScreen();
    discoverAll(fake, *store);
    settle();
    const qsizetype unsortedBefore = screen->board()->unsortedColumn()->value().windows.size();
    // With fewer than two windows the drop to one below would prove nothing.
    ASSERT_GE(unsortedBefore, 2);

    QTest::keyClicks(screen->header()->searchField(), "inbox");
    // The store has the text at once, whereas the columns narrow only with the redraw, hence the
    // settle() before they are read.
    EXPECT_EQ(store->searchText(), "inbox");
    settle();
    EXPECT_EQ(screen->board()->unsortedColumn()->value().windows.size(), 1);

    // The other direction: a text set in the store must show up in the field.
    store->setSearchText("music");
    settle();
    EXPECT_EQ(screen->header()->searchField()->text(), "music");
}

// --- toast

TEST_F(ContentViewTest, ToastShowsTheMessageAndLetsClicksThrough)
{
    SampleBoard board = makeSampleBoard(fake, AppLanguage::english);
    createScreen();
    BoardToast* toast = screen->toast();
    EXPECT_FALSE(toast->isVisible());

    store->copyTodo(board.unassigned.first());
    settle();
    ASSERT_TRUE(store->toastMessage().has_value());
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->shownText(), *store->toastMessage());
    // It floats 24 points above the bottom edge, centred.
    const QRect capsule = toast->capsuleRect().toRect().translated(toast->pos());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the extra 1. On a screen 900 high a capsule whose bottom is 875 leaves 900 - 875 - 1 = 24.
    EXPECT_NEAR(screen->height() - capsule.bottom() - 1, BoardToast::bottomGap, 1);
    EXPECT_NEAR(capsule.center().x(), screen->width() / 2, 1);
    // A click at its position reaches what lies beneath.
    QWidget* under = screen->childAt(capsule.center());
    // childAt() passes over widgets that are transparent for mouse events, so it finds what a
    // click would reach.
    EXPECT_NE(under, nullptr);
    EXPECT_FALSE(under == toast || toast->isAncestorOf(under));

    // Time moves on in the fake scheduler at once, so the toast runs out without a real wait.
    fake.scheduler.advance(2.1);
    settle();
    EXPECT_FALSE(store->toastMessage().has_value());
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ContentViewTest, ToastFadesAndSlidesInAndOutOver180Milliseconds)
{
    createScreen(QSize(1440, 900), false);
    BoardToast* toast = screen->toast();
    // The message is set on the toast itself, past the store, so no redraw has to run before the
    // animation starts.
    toast->setMessage(QStringLiteral("Copied"));
    QPropertyAnimation* animation = toast->animation();
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->duration(), 180);
    EXPECT_EQ(animation->endValue().toReal(), 1.0);
    // Half way it is partly faded in and still below its resting place.
    animation->setCurrentTime(90);
    const int halfWayTop = toast->y();
    EXPECT_GT(toast->presence(), 0.5); // ease-out: more than half the way after half the time
    EXPECT_LT(toast->presence(), 1.0);
    animation->setCurrentTime(180);
    // y grows downwards, so a smaller value means that the toast has moved up into its place.
    EXPECT_LT(toast->y(), halfWayTop);

    // No message starts the way out but does not hide the toast yet. The old text has to be kept
    // until the end, or an empty capsule would fade away.
    toast->setMessage(std::nullopt);
    EXPECT_TRUE(toast->isVisible()); // leaving, with the last text
    EXPECT_EQ(toast->shownText(), "Copied");
    animation->setCurrentTime(180);
    EXPECT_FALSE(toast->isVisible());
}

// An empty string is still a message; only nullopt means that there is none. Testing the text for
// emptiness would hide the toast here.
TEST_F(ContentViewTest, EmptyToastMessageStillShowsTheCapsule)
{
    createScreen();
    screen->toast()->setMessage(QString());
    EXPECT_TRUE(screen->toast()->isVisible());
    EXPECT_GT(screen->toast()->capsuleRect().width(), 0);
    screen->toast()->setMessage(std::nullopt);
    EXPECT_FALSE(screen->toast()->isVisible());
}

// --- redraws

TEST_F(ContentViewTest, ManyStoreSignalsInOneTurnRedrawOnce)
{
    makeSampleBoard(fake, AppLanguage::english);
    createScreen();
    const int before = screen->redrawCount();

    store->setSearchText("a");
    store->setLanguage(AppLanguage::german);
    store->createGoal("One");
    store->createGoal("Two");
    store->addTodo("loose", std::nullopt);
    store->setHidingGoalsWithoutOpenTodos(true);
    store->setHidingGoalsWithoutOpenTodos(false);
    // No event has been processed since the first change, so the redraw is still waiting and the
    // later signals have joined it.
    EXPECT_EQ(screen->redrawCount(), before);
    EXPECT_TRUE(screen->isRedrawPending());

    QCoreApplication::processEvents();
    EXPECT_EQ(screen->redrawCount(), before + 1);
    // A second pass shows that the redraw does not queue another one.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->redrawCount(), before + 1);
    EXPECT_NE(screen->board()->goalColumn(store->goals().last().id), nullptr);
}

// Counts the paints each widget of the application gets.
class PaintCounter : public QObject {
public:
    QHash<QObject*, int> paints;
    // A filter on the application object sees events before the widgets receive them, so widgets
    // created while counting are covered too. It lasts as long as the counter, which limits the
    // count to one scope.
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning true would swallow the events, and nothing in the application would be painted
        // or typed.
        return false;
    }
};

TEST_F(ContentViewTest, ASearchKeystrokePaintsTheNewBoardOnce)
{
    // Typing "0" after "Window 1" takes the Unsorted column from sixteen windows (a scrolling grid)
    // to five and empties some goals' grids: column heights change, cards go and come.
    const SampleBoard board = makeLargeBoard(fake, 6, 2, 1, 120);
    createScreen();
    discoverAll(fake, *store);
    assignSampleWindows(*store, board);
    QLineEdit* field = screen->header()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Window 1"));
    settle();
    // One pass may post further layout and paint events, so several passes clear what the typing
    // left behind. Anything still waiting would be counted as a paint of the first keystroke.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    GoalWindowArea* unsorted = screen->board()->unsortedColumn()->columnContent()->windowArea();
    ASSERT_TRUE(unsorted->isScrolling());
    // The rail's scrolling titles stand still, so a step of theirs that falls into a slow
    // keystroke (a sanitizer build) is not counted as a paint of the keystroke.
    for (GoalBreadcrumbRailChip* chip : screen->board()->rail()->chips())
        chip->title()->setClock([] { return qint64(0); });

    // "0" makes the search "Window 10", and Backspace takes it back to "Window 1". The column thus
    // leaves the scrolling grid, returns to it and leaves it again, so both directions are
    // measured.
    const struct {
        Qt::Key key;
        bool scrollsAfter;
    } keystrokes[] = {{Qt::Key_0, false}, {Qt::Key_Backspace, true}, {Qt::Key_0, false}};
    for (const auto& keystroke : keystrokes) {
        SCOPED_TRACE(keystroke.key);
        // A fresh counter for each keystroke, made after the earlier paints are over, so the
        // counts start from zero.
        PaintCounter counter;
        QTest::keyClick(field, keystroke.key);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(unsorted->isScrolling(), keystroke.scrollsAfter);
        // value() gives 0 for a widget that is not in the table, so this fails on a missing paint
        // as well as on a repeated one.
        EXPECT_EQ(counter.paints.value(unsorted), 1);
        // The field's cursor is its own; every other widget is painted once, laid out.
        counter.paints.remove(field);
        // Only painted widgets are in the table, so a widget the keystroke left alone is no
        // failure; one painted twice is.
        for (auto it = counter.paints.cbegin(); it != counter.paints.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key()->metaObject()->className() << " "
                                     << it.key()->objectName().toStdString();
    }
}

TEST_F(ContentViewTest, ColumnsAreKeptByGoalSoDraftsSurviveRedrawsAndMoves)
{
    SampleBoard board = makeSampleBoard(fake, AppLanguage::english);
    createScreen();
    // Turned off so that the order made by moveGoal() below stands and is not sorted again.
    store->setAutoSortingGoals(false);
    settle();
    // Ids are taken before the move, because positions in the goal list mean other goals
    // afterwards.
    const QUuid first = store->goals()[0].id;
    const QUuid last = store->goals().last().id;
    GoalColumn* column = screen->board()->goalColumn(last);
    ASSERT_NE(column, nullptr);
    // The draft is held by the column widget and not by the store, so replacing the widget in a
    // redraw would lose it.
    column->setTodoDraft("half typed");

    store->moveGoal(last, first);
    store->addTodo("more", first);
    settle();

    // The same pointer is expected, not just a column for the same goal.
    EXPECT_EQ(screen->board()->goalColumn(last), column);
    EXPECT_EQ(column->todoDraft(), "half typed");
    // Grid order follows the new goal order: All todos, Unsorted, then the goals.
    EXPECT_EQ(screen->board()->gridItems().at(2), column);

    // A goal that leaves the board takes its column with it.
    store->deleteGoal(store->goals().last());
    settle();
    // Two fixed columns, one column per remaining goal, and the add-goal tile.
    EXPECT_EQ(screen->board()->gridItems().size(), 2 + store->goals().size() + 1);
}

TEST_F(ContentViewTest, ColumnsReadTheirListsFromTheRightPlaces)
{
    SampleBoard board = makeSampleBoard(fake, AppLanguage::english);
    // A goal whose todos are all done: hidden by the filter, still a move destination.
    Goal done =
        sampleGoal("All done", GoalAccent::pink, GoalPriority::p3, {sampleTodo("finished", 99, TodoStatus::completed)});
    board.goals.append(done);
    // Stores the board again with the extra goal. It has to come before createScreen, which builds
    // the store from these defaults.
    storeSampleBoard(fake.defaults, board.goals, board.unassigned);
    createScreen();
    discoverAll(fake, *store);
    assignSampleWindows(*store, board);
    store->setHidingGoalsWithoutOpenTodos(true);
    settle();

    BoardView* view = screen->board();
    EXPECT_EQ(view->goalColumn(done.id), nullptr);
    const std::vector<WindowMoveTarget> targets = view->unsortedColumn()->value().windowMoveTargets;
    // One target per goal, hidden or not, plus Unsorted, which comes first and has no goal id.
    ASSERT_EQ(targets.size(), size_t(board.goals.size()) + 1);
    EXPECT_EQ(targets.front().goalID, std::nullopt);
    EXPECT_EQ(targets.back().goalID, done.id);
    EXPECT_EQ(view->goalColumn(board.goals[0].id)->value().moveTargets, targets);

    // A search that matches none of a goal's windows empties its grid but keeps its All button.
    const QUuid proposal = board.goals[0].id;
    store->setSearchText("dictionary");
    settle();
    EXPECT_TRUE(view->goalColumn(proposal)->value().windows.isEmpty());
    EXPECT_TRUE(view->goalColumn(proposal)->value().canShowAllWindows);
    store->setSearchText(QString());

    // In the windows layer every column gets the same window; in the targets layer none.
    store->activateTarget(TargetSelection::goal(board.goals[1].id), true);
    settle();
    const std::optional<quint32> selected = store->boardNavigation().selectedWindowID;
    // Without this check two empty values would compare equal below and the test would pass with
    // no window selected.
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(view->unsortedColumn()->value().selectedWindowID, selected);
    EXPECT_EQ(view->goalColumn(board.goals[3].id)->value().selectedWindowID, selected);
    store->returnToTargetSelection();
    settle();
    EXPECT_EQ(view->goalColumn(board.goals[1].id)->value().selectedWindowID, std::nullopt);

    // The Unsorted column has no goal actions; a goal column's reach the store.
    const GoalColumnValue& unsorted = view->unsortedColumn()->value();
    // A callback that is not set tests as false, which is how the Unsorted column shows that it
    // lacks an action.
    EXPECT_FALSE(unsorted.onRequestAddTodo || unsorted.onRename || unsorted.onDelete || unsorted.onAddExistingWindows
                 || unsorted.onShowAllWindows || unsorted.onChangePriority || unsorted.onAddTerminal);
    EXPECT_EQ(unsorted.accent, SystemColor::gray());
    view->goalColumn(proposal)->value().onRename("  Renamed  ");
    view->goalColumn(proposal)->value().onMoveWindow(1005, proposal);
    settle();
    // The title arrives trimmed, although the callback was given spaces on both sides.
    EXPECT_EQ(store->goals()[0].title, "Renamed");
    EXPECT_EQ(store->windows(proposal).size(), 2);
    view->goalColumn(proposal)->value().onDelete();
    settle();
    EXPECT_EQ(view->goalColumn(proposal), nullptr);
}

TEST_F(ContentViewTest, TodoEditorRequestsOpenAndCloseTheAddRow)
{
    SampleBoard board = makeSampleBoard(fake, AppLanguage::english);
    createScreen();
    const QUuid goal = board.goals[1].id;

    store->requestAddTodo(goal);
    settle();
    // The request goes from the store to the screen, which remembers one goal being edited; the
    // redraw then opens the add row in that goal's column.
    EXPECT_EQ(screen->todoEditingGoalID(), goal);
    EXPECT_TRUE(screen->board()->goalColumn(goal)->value().isAddingTodo);

    screen->board()->goalColumn(goal)->value().onCancelAddTodo();
    settle();
    EXPECT_EQ(screen->todoEditingGoalID(), std::nullopt);
    EXPECT_FALSE(screen->board()->goalColumn(goal)->value().isAddingTodo);

    // The same goal asked for again is seen again.
    store->requestAddTodo(goal);
    settle();
    // Reacting only when the goal differs from the one last requested would miss this request and
    // leave the editor closed.
    EXPECT_EQ(screen->todoEditingGoalID(), goal);
}

} // namespace
} // namespace tamso::test

namespace tamso::test {
namespace {

class ScreenWidth : public BoardScreenFixture, public ::testing::WithParamInterface<AppLanguage> {};

TEST_P(ScreenWidth, FitsTheMinimumWindowInEveryLanguage)
{
    makeSampleBoard(fake, AppLanguage::english);
    // With both permissions missing the banner shows both of its blocks, so its texts count
    // towards the width as well.
    fake.accessibility.trusted = false;
    fake.windowServer.screenCaptureAccess = false;
    createScreen();
    store->refresh();
    // Set after the screen exists, so this also covers a running screen taking on longer texts.
    store->setLanguage(GetParam());
    store->setHidingGoalsWithoutOpenTodos(true); // the longer toggle label
    settle();
    // The header's texts wrap instead of widening the window past its minimum.
    EXPECT_LE(screen->minimumSizeHint().width(), 900);
}

INSTANTIATE_TEST_SUITE_P(ContentView, ScreenWidth, ::testing::ValuesIn(allAppLanguages),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             // GoogleTest does not accept a hyphen in a test name, so a code of
                             // the form "a-b" becomes "a_b".
                             return code(info.param).replace('-', '_').toStdString();
                         });

} // namespace
} // namespace tamso::test
