/*
 * Covers what a store does with discovered windows: assigning them to goals, raising one or all of
 * them, asking a process to quit, and giving a goal the window of an application it launched. Most
 * tests add windows to the fakes, call createStore and refresh so that the store discovers them,
 * then run an operation. Outcomes are read from signals, saved keys and the calls recorded by the
 * fake accessibility and workspace, so those records are cleared or filtered where setup has
 * already added to them. Time moves only through fake.scheduler.advance, which makes delayed
 * refreshes and polls run inside the test.
 */
#include "Model/StoredForm.h"
#include "support/StoreTestSupport.h"

#include <QSignalSpy>

using namespace tamso;
using namespace tamso::test;

namespace {

// One save writes these keys in this order and as one batch. Tests append the list to itself to
// expect two saves.
const QStringList saveKeys{WindowStore::goalsKey, WindowStore::unassignedTodosKey, WindowStore::assignmentsKey};

// Records activations into the accessibility call list, so one list shows the whole raise order.
class InterleavedWorkspace : public FakeWorkspace {
public:
    // Keeps a reference, so the accessibility fake must outlive this object.
    explicit InterleavedWorkspace(FakeAccessibility& accessibility) : m_accessibility(accessibility) {}
    bool activate(qint32 processIdentifier) override
    {
        // Recorded before the result is known, so a failing activation still shows in its place in
        // the sequence.
        m_accessibility.calls.append(QStringLiteral("activate %1").arg(processIdentifier));
        // The base call comes first in the condition, so it runs even when activationFails then
        // turns the result into a failure.
        return FakeWorkspace::activate(processIdentifier) && !activationFails;
    }

    bool activationFails = false;

private:
    FakeAccessibility& m_accessibility;
};

// Gives the accessibility side of one raise, so handle 5 becomes "setMinimized 5 0|setMain 5
// 1|setFocused 5 1|raise 5". Activation is missing because the ordinary fake workspace records it
// in a list of its own.
QString raiseCalls(quint64 handle)
{
    return QStringLiteral("setMinimized %1 0|setMain %1 1|setFocused %1 1|raise %1").arg(handle);
}

} // namespace

class StoreWindowOpsTest : public StoreFixture {
protected:
    // Both goals are stored before a test builds its store, since assigning to a goal that the
    // store does not know is refused.
    void SetUp() override
    {
        work = makeGoal("Work", {}, GoalPriority::p0);
        home = makeGoal("Home", {}, GoalPriority::p1);
        storeGoals(fake.defaults, {work, home});
    }

    // Raise calls only, without the reads.
    QStringList writes() const
    {
        QStringList result;
        for (const QString& call : fake.accessibility.calls)
            if (!call.startsWith("windows "))
                result.append(call);
        return result;
    }

    // Dereferences the store, so createStore has to run first.
    std::optional<QUuid> goalOf(quint32 number) const { return goalOfWindow(*store, number); }

    Goal work;
    Goal home;
};

TEST_F(StoreWindowOpsTest, AssignOneWindowAlwaysPublishesAndSaves)
{
    addDiscoverableWindow(fake, {.number = 7, .title = "a"});
    auto& s = createStore();
    s.refresh();
    // Created after the refresh, so that signals from the discovery itself are not counted.
    QSignalSpy spy(&s, &WindowStore::windowsChanged);

    for (int round = 0; round < 2; ++round) { // the same goal again still writes
        s.assign(7, std::optional<QUuid>(work.id));
        EXPECT_EQ(goalOf(7), work.id);
        EXPECT_EQ(s.assignments().value("7"), work.id);
    }
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(fake.defaults.writes, saveKeys + saveKeys);
    // The flat list of writes cannot show whether keys were saved together. The batches can: two
    // saves give two groups of three keys.
    EXPECT_EQ(fake.defaults.batches, (QList<QStringList>{saveKeys, saveKeys})) << "one batch per save";
    EXPECT_EQ(decodeAssignments(*fake.defaults.data(WindowStore::assignmentsKey)), s.assignments());

    // Assigning no goal removes the entry for window 7 instead of storing an empty id under it.
    s.assign(7, std::nullopt);
    EXPECT_EQ(goalOf(7), std::nullopt);
    EXPECT_FALSE(s.assignments().contains("7"));
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(StoreWindowOpsTest, AssignRefusalsChangeNothing)
{
    addDiscoverableWindow(fake, {.number = 7, .title = "a"});
    addDiscoverableWindow(fake, {.number = 8, .title = "b"});
    auto& s = createStore();
    s.refresh();
    s.assign(8, std::optional<QUuid>(home.id));
    // Window 8 was assigned to Home only to have something that a wrong partial change could
    // damage. Its save is cleared so that any write found below comes from a refused call.
    fake.defaults.writes.clear();
    const WindowAssignments before = s.assignments();
    QSignalSpy spy(&s, &WindowStore::windowsChanged);

    // The single-window form returns nothing to check here, so an unknown window and an unknown
    // goal have to show as no signal, no write and unchanged assignments.
    s.assign(99, std::optional<QUuid>(work.id));
    s.assign(7, std::optional<QUuid>(QUuid::createUuid()));
    EXPECT_FALSE(s.assign(QSet<quint32>{}, work.id));
    EXPECT_FALSE(s.assign(QSet<quint32>{7}, QUuid::createUuid()));
    // Windows 7 and 8 exist but 99 does not, and that refuses the whole set. Window 8 must still
    // belong to Home afterwards, so the check has to come before the first change.
    EXPECT_FALSE(s.assign(QSet<quint32>{7, 8, 99}, work.id));

    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
    EXPECT_EQ(s.assignments(), before);
    EXPECT_EQ(goalOf(7), std::nullopt);
    EXPECT_EQ(goalOf(8), home.id);
}

TEST_F(StoreWindowOpsTest, AssignASetMovesExactlyThoseWindows)
{
    for (quint32 n = 1; n <= 3; ++n)
        addDiscoverableWindow(fake, {.number = n, .title = QString("w%1").arg(n)});
    auto& s = createStore();
    s.refresh();
    s.assign(1, std::optional<QUuid>(home.id));
    s.assign(3, std::optional<QUuid>(home.id));
    fake.defaults.writes.clear();
    QSignalSpy spy(&s, &WindowStore::windowsChanged);

    // Window 1 moves over from Home and window 2 had no goal, while window 3 stays in Home because
    // it is not in the set.
    EXPECT_TRUE(s.assign(QSet<quint32>{1, 2}, work.id));
    EXPECT_EQ(goalOf(1), work.id);
    EXPECT_EQ(goalOf(2), work.id);
    EXPECT_EQ(goalOf(3), home.id);
    EXPECT_EQ(s.assignments(), (WindowAssignments{{"1", work.id}, {"2", work.id}, {"3", home.id}}));
    // The set is changed as one step: two windows moved, but one signal and one save.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(fake.defaults.writes, saveKeys);
}

TEST_F(StoreWindowOpsTest, FocusRunsTheRaiseSequenceInOrder)
{
    // The store is built by hand in this test because createStore would use the ordinary fake
    // workspace. The workspace is declared before the store, so it is destroyed after it.
    InterleavedWorkspace workspace(fake.accessibility);
    workspace.addApplication(10);
    const quint64 handle = fake.accessibility.addElement(10, {QPointF(0, 0), QSizeF(800, 600), true, "doc", {}});
    Platform platform{fake.windowServer, fake.accessibility, workspace, fake.defaults, fake.scheduler, fake.executor};
    WindowStore s(platform, false);

    // The window is restored from the Dock before its application is activated, and it is made
    // main, focused and raised only after that.
    const QString sequence =
        QStringLiteral("windows 10|setMinimized %1 0|activate 10|setMain %1 1|setFocused %1 1|raise %1").arg(handle);
    s.focus(WindowItem{.id = 1, .title = "doc", .processIdentifier = 10, .bounds = QRectF(0, 0, 800, 600)});
    EXPECT_EQ(fake.accessibility.calls.join('|'), sequence);
    // A failing step does not stop the next: every step reports failure, every call is still made.
    fake.accessibility.elements.clear();
    // The same handle returns without a title, document or minimized state, and the process still
    // lists it. The match then rests on the frame alone.
    fake.accessibility.elements.insert(handle, {QPointF(0, 0), QSizeF(800, 600), {}, {}, {}});
    fake.accessibility.calls.clear();
    fake.accessibility.failActions = true;
    workspace.applications.clear();
    workspace.addApplication(10);
    workspace.activationFails = true;
    s.focus(WindowItem{.id = 1, .processIdentifier = 10, .bounds = QRectF(0, 0, 800, 600)});
    // One read of the window list and five actions make six calls, so no step was skipped after a
    // failure.
    EXPECT_EQ(fake.accessibility.calls.size(), 6);
    EXPECT_EQ(fake.accessibility.calls.join('|'), sequence);
}

TEST_F(StoreWindowOpsTest, FocusSelectsTheWindowsColumn)
{
    addDiscoverableWindow(fake, {.number = 1, .pid = 10, .title = "a", .withElement = true});
    // The bounds differ from those of the first window by 50 points, so the two can be told apart
    // by frame.
    addDiscoverableWindow(
        fake, {.number = 2, .pid = 10, .title = "b", .bounds = QRectF(50, 50, 800, 600), .withElement = true});
    auto& s = createStore();
    s.refresh();
    s.assign(QSet<quint32>{1, 2}, work.id);
    const WindowItem first = s.windows().at(0);
    const WindowItem second = s.windows().at(1);

    s.activateTarget(TargetSelection::goal(work.id), true);
    const BoardNavigationState inWindows = s.boardNavigation();
    // The next check only means something if the board really is in the windows layer, so the test
    // stops here otherwise.
    ASSERT_EQ(inWindows.layer, BoardNavigationLayer::windows);
    QSignalSpy spy(&s, &WindowStore::boardNavigationChanged);
    s.focus(second); // same column: the windows layer and its selection stay
    EXPECT_EQ(s.boardNavigation(), inWindows);
    EXPECT_EQ(spy.count(), 0);

    WindowItem unsorted = first;
    // Only this copy loses its goal, while the store still has the window under Work. The board
    // moves to the unassigned column, so focus goes by the item it is given and does not look the
    // window up again.
    unsorted.goalID.reset();
    s.focus(unsorted);
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::unassigned(), BoardNavigationLayer::targets, std::nullopt}));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(StoreWindowOpsTest, FocusStopsQuietlyWhenItCannotRaise)
{
    auto& s = createStore();
    const WindowItem window{.id = 1, .title = "doc", .processIdentifier = 10, .bounds = QRectF(0, 0, 800, 600)};
    // The element is there from the start, so in the first two parts only the missing trust or the
    // missing application can explain why nothing is raised.
    fake.accessibility.addElement(10, {QPointF(0, 0), QSizeF(800, 600), false, "doc", {}});

    s.setAccessibilityTrusted(false);
    fake.workspace.addApplication(10);
    s.focus(window);
    // Without trust the window list is not even read, and the application is not brought forward
    // either.
    EXPECT_TRUE(fake.accessibility.calls.isEmpty());
    EXPECT_TRUE(fake.workspace.calls.isEmpty());
    EXPECT_EQ(s.boardNavigation().target, TargetSelection::unassigned());

    s.setAccessibilityTrusted(true);
    fake.workspace.applications.clear();
    s.focus(window); // not running
    EXPECT_TRUE(fake.accessibility.calls.isEmpty());

    fake.workspace.addApplication(10);
    fake.accessibility.windowsByProcess.clear();
    s.focus(window); // the window list cannot be read
    // The read was tried and failed. Activation comes after a match, so an application whose
    // window cannot be found is not pulled to the front.
    EXPECT_EQ(fake.accessibility.calls, QStringList{"windows 10"});
    EXPECT_TRUE(fake.workspace.calls.isEmpty());
}

TEST_F(StoreWindowOpsTest, MatchingTakesTheFirstPassWithExactlyOneElement)
{
    using Element = FakeAccessibility::Element;
    // Each edge may differ by up to 8 points. An element at (108, 92) sized 808 by 592 is off by
    // exactly 8 in all four values and matches, but one at x = 108.5 does not.
    const QRectF bounds(100, 100, 800, 600);
    struct Case {
        const char* name;
        QList<Element> elements;
        std::optional<QString> document;
        QString title;
        int expectedIndex; // -1: no match
        // Has a default so that rows where the platform cannot name the element may leave it out.
        int ownIndex = -1; // the element the platform names as the window itself; -1: it cannot tell
    };
    // Its position is 400 points away from the bounds, so the frame pass never picks it. Rows use
    // it where something other than the frame must decide, or as a harmless second element.
    const Element far{QPointF(500, 500), QSizeF(300, 200), {}, {}, {}};
    // The passes run in this order: the element named by the platform, the document, the frame,
    // the title. A pass decides only with exactly one hit. With "/a" on two elements the document
    // pass is undecided, and the frame picks index 0. With frames at x = 100 and x = 104 both are
    // within tolerance, so the title "Draft" picks index 1. If both are called "Draft" nothing is
    // raised, since a guess could bring up the wrong window. Empty documents and titles are
    // skipped, as they would match unrelated windows.
    const Case cases[] = {
        {"unique document beats frames",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "t", "/a"}, {QPointF(100, 100), QSizeF(800, 600), {}, "t", "/b"}},
         "/b",
         "t",
         1},
        {"shared document falls through to the frame",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "x", "/a"}, {far.position, far.size, {}, "t", "/a"}},
         "/a",
         "t",
         0},
        {"empty document is not compared",
         {{far.position, far.size, {}, {}, ""}, {QPointF(100, 100), QSizeF(800, 600), {}, {}, {}}},
         "",
         "",
         1},
        {"frame tolerance of 8 is inclusive",
         {{QPointF(108, 92), QSizeF(808, 592), {}, {}, {}}, far},
         std::nullopt,
         "",
         0},
        {"beyond 8 points is no frame match",
         {{QPointF(108.5, 100), QSizeF(800, 600), {}, {}, {}}, far},
         std::nullopt,
         "",
         -1},
        {"two close frames fall through to the title",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "Inbox", {}},
          {QPointF(104, 100), QSizeF(800, 600), {}, "Draft", {}}},
         std::nullopt,
         "Draft",
         1},
        {"the title must match exactly",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "Draft ", {}},
          {QPointF(104, 100), QSizeF(800, 600), {}, "Drafts", {}}},
         std::nullopt,
         "Draft",
         -1},
        {"two equal titles give no match",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "Draft", {}},
          {QPointF(104, 100), QSizeF(800, 600), {}, "Draft", {}}},
         std::nullopt,
         "Draft",
         -1},
        {"an unreadable frame fails the frame pass",
         {{{}, QSizeF(800, 600), {}, "a", {}}, {QPointF(100, 100), {}, {}, "b", {}}},
         std::nullopt,
         "b",
         1},
        {"an empty title is not compared",
         {{far.position, far.size, {}, "", {}}, {far.position, far.size, {}, "", {}}},
         std::nullopt,
         "",
         -1},
        {"the window's own element beats look-alikes",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "Draft", {}},
          {QPointF(100, 100), QSizeF(800, 600), {}, "Draft", {}}},
         std::nullopt,
         "Draft",
         1,
         1},
        {"the own element beats a unique document of another",
         {{QPointF(100, 100), QSizeF(800, 600), {}, "t", "/a"}, {far.position, far.size, {}, "x", "/b"}},
         "/a",
         "t",
         1,
         1},
    };
    // One store serves all rows and is never refreshed: focus works from the item passed to it, so
    // the window need not have been discovered.
    auto& s = createStore();
    fake.workspace.addApplication(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements of an earlier row would join the candidates for process 10 and spoil the rule
        // of exactly one hit, so every table is emptied.
        fake.accessibility.windowsByProcess.clear();
        fake.accessibility.elements.clear();
        fake.accessibility.windowElements.clear();
        fake.accessibility.calls.clear();
        QList<quint64> handles;
        for (const Element& element : c.elements)
            handles.append(fake.accessibility.addElement(10, element));
        // The key 1 is the id of the window item that is focused below.
        if (c.ownIndex >= 0)
            fake.accessibility.windowElements.insert(1, handles.at(c.ownIndex));
        s.focus(WindowItem{
            .id = 1, .title = c.title, .processIdentifier = 10, .bounds = bounds, .accessibilityDocument = c.document});
        // Without a match, not a single action may be sent to any element.
        if (c.expectedIndex < 0)
            EXPECT_TRUE(writes().isEmpty());
        else
            EXPECT_EQ(writes().join('|'), raiseCalls(handles.at(c.expectedIndex)));
    }
}

TEST_F(StoreWindowOpsTest, ShowAllWindowsRaisesLastToFirstReadingEachProcessOnce)
{
    // Windows 1 and 3 belong to process 10, window 2 to process 20 whose list cannot be read.
    const quint64 h1 = addDiscoverableWindow(fake, {.number = 1, .pid = 10, .title = "one", .withElement = true});
    // Added without an element, so reading the windows of process 20 fails.
    addDiscoverableWindow(fake, {.number = 2, .pid = 20, .title = "two"});
    const quint64 h3 = addDiscoverableWindow(
        fake, {.number = 3, .pid = 10, .title = "three", .bounds = QRectF(300, 300, 800, 600), .withElement = true});
    addDiscoverableWindow(fake, {.number = 4, .pid = 20, .title = "four"});
    auto& s = createStore();
    s.refresh();
    ASSERT_EQ(s.windows().size(), 4);
    s.assign(QSet<quint32>{1, 2, 3, 4}, work.id);
    s.setSearchText("one"); // hidden windows are raised too
    s.activateTarget(TargetSelection::goal(work.id), true);
    // Setup may have read window lists already, and the exact counts below must cover
    // showAllWindows alone.
    fake.accessibility.calls.clear();
    fake.accessibility.windowReads.clear();

    s.showAllWindows(work.id);
    // Window 3 is raised before window 1, so the first window of the goal ends up in front.
    // Windows 2 and 4 cannot be raised and do not stop the others.
    EXPECT_EQ(writes().join('|'), raiseCalls(h3) + '|' + raiseCalls(h1));
    EXPECT_EQ(fake.workspace.calls, (QStringList{"activate 10", "activate 10"}));
    // The list of process 10 is kept for the length of the call, so windows 3 and 1 share one
    // read. A failure is not kept, which is why windows 4 and 2 cost process 20 two reads.
    EXPECT_EQ(fake.accessibility.windowReads.value(10), 1);
    EXPECT_EQ(fake.accessibility.windowReads.value(20), 2); // a failed read is asked again
    // The board was in the windows layer before the call. Showing the goal takes it back to the
    // column itself and clears the selected window.
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::goal(work.id), BoardNavigationLayer::targets, std::nullopt}));
}

TEST_F(StoreWindowOpsTest, ShowAllWindowsWithoutTrustOrGoal)
{
    addDiscoverableWindow(fake, {.number = 1, .pid = 10, .title = "one", .withElement = true});
    auto& s = createStore();
    s.refresh();
    s.assign(1, std::optional<QUuid>(work.id));
    QSignalSpy spy(&s, &WindowStore::boardNavigationChanged);
    fake.accessibility.calls.clear();

    // An unknown goal must not become the board's target, so nothing is published.
    s.showAllWindows(QUuid::createUuid());
    EXPECT_EQ(spy.count(), 0);

    s.setAccessibilityTrusted(false);
    s.showAllWindows(work.id);
    s.showAllWindows(work.id); // already there: not assigned again
    // The first call selects the column even though nothing can be raised without trust. The
    // second finds the same state and does not publish it again.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.boardNavigation().target, TargetSelection::goal(work.id));
    EXPECT_TRUE(fake.accessibility.calls.isEmpty());
    EXPECT_TRUE(fake.workspace.calls.isEmpty());
}

TEST_F(StoreWindowOpsTest, ActivateSelectionEntersColumnsAndRaisesTheSelectedWindow)
{
    const quint64 handle = addDiscoverableWindow(fake, {.number = 1, .pid = 10, .title = "one", .withElement = true});
    auto& s = createStore();
    s.refresh();
    QSignalSpy spy(&s, &WindowStore::boardNavigationChanged);

    s.activateSelection(); // idle
    EXPECT_EQ(spy.count(), 0);

    // Window 1 is unassigned, so Work is empty and there is no window to select. The board has to
    // stay in the targets layer.
    s.activateTarget(TargetSelection::goal(work.id), false); // a column without windows
    s.activateSelection();
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::goal(work.id), BoardNavigationLayer::targets, std::nullopt}));

    s.activateTarget(TargetSelection::unassigned(), false);
    s.activateSelection();
    // Entering the column selects its first window, number 1, which the next activation can then
    // raise.
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::unassigned(), BoardNavigationLayer::windows, 1u}));
    fake.accessibility.calls.clear();

    // The filter hides the selected window. Activating must not raise something the user cannot
    // see.
    s.setSearchText("nothing like it");
    s.activateSelection();
    EXPECT_TRUE(writes().isEmpty());

    s.setSearchText("");
    // Clearing the filter is enough for window 1 to be raised again, with no need to enter the
    // column a second time.
    s.activateSelection();
    EXPECT_EQ(writes().join('|'), raiseCalls(handle));
}

TEST_F(StoreWindowOpsTest, CloseProcessAsksToQuitAndRefreshesLater)
{
    fake.workspace.addApplication(10);
    auto& s = createStore();
    const int listCalls = fake.windowServer.windowListCalls;

    // The store's own process is refused, otherwise closing its window would ask the program
    // itself to quit. Neither refused call may schedule a refresh.
    s.closeProcess(WindowItem{.id = 1, .processIdentifier = fake.workspace.ownProcessIdentifier});
    s.closeProcess(WindowItem{.id = 2, .processIdentifier = 99}); // not running
    EXPECT_TRUE(fake.workspace.calls.isEmpty());
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0);

    s.closeProcess(WindowItem{.id = 3, .processIdentifier = 10});
    EXPECT_EQ(fake.workspace.calls, QStringList{"terminate 10"});
    // The refresh is due 0.4 seconds after the request, which leaves the application time to close
    // its windows. At 0.39 nothing has been read, and the last 0.01 triggers it.
    fake.scheduler.advance(0.39);
    EXPECT_EQ(fake.windowServer.windowListCalls, listCalls);
    fake.scheduler.advance(0.01);
    EXPECT_GT(fake.windowServer.windowListCalls, listCalls);

    // The delayed refresh holds the store weakly: once the store is gone it reads nothing.
    s.closeProcess(WindowItem{.id = 3, .processIdentifier = 10});
    ASSERT_EQ(fake.scheduler.pendingDelayed(), 1);
    store.reset();
    const int listCallsAfterDestruction = fake.windowServer.windowListCalls;
    fake.scheduler.advance(1.0);
    // The delayed call did run, as nothing is left pending, but it found no store and read no
    // windows.
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0);
    EXPECT_EQ(fake.windowServer.windowListCalls, listCallsAfterDestruction);
    EXPECT_EQ(fake.workspace.calls, (QStringList{"terminate 10", "terminate 10"}));
}

class StoreNewWindowTest : public StoreWindowOpsTest {
protected:
    // One discovery reads the window list twice, so six further calls count as three rounds.
    int discoveries(int listCallsBefore) const { return (fake.windowServer.windowListCalls - listCallsBefore) / 2; }
};

TEST_F(StoreNewWindowTest, AppearingWindowOfTheLaunchedApplicationJoinsTheGoal)
{
    struct Case {
        LaunchableApplication application;
        QString identifier;
    };
    const Case cases[] = {{LaunchableApplication::terminal, fake.workspace.terminalIdentifier},
                          {LaunchableApplication::chrome, fake.workspace.chromeIdentifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        fake.windowServer.allWindows = QVariantList{};
        fake.windowServer.onScreenWindows = QVariantList{};
        fake.workspace.applications.clear();
        fake.workspace.calls.clear();
        // Already open before the request: never taken, wherever it stands later.
        addDiscoverableWindow(fake, {.number = 1, .pid = 10, .title = "old", .bundleIdentifier = c.identifier});
        // Like window 1 it is open before the request, but it has no bundle identifier to compare
        // with the launched application.
        addDiscoverableWindow(fake, {.number = 2, .pid = 20, .title = "no identifier"});
        auto& s = createStore();
        s.refresh();
        // The refresh above has already read the lists, so rounds are counted from here.
        const int listCalls = fake.windowServer.windowListCalls;

        c.application == LaunchableApplication::terminal ? s.createTerminal(work.id) : s.createChrome(work.id);
        EXPECT_EQ(fake.workspace.calls.size(), 1);
        // Three rounds of 0.25 seconds pass without a new window, and the poll has to keep going.
        fake.scheduler.advance(0.25 * 3);
        EXPECT_EQ(discoveries(listCalls), 3);

        addDiscoverableWindow(fake, {.number = 5, .pid = 20, .title = "other app"});
        addDiscoverableWindow(fake, {.number = 3, .pid = 10, .title = "new", .bundleIdentifier = c.identifier});
        addDiscoverableWindow(fake, {.number = 4, .pid = 10, .title = "newer", .bundleIdentifier = c.identifier});
        // The fourth round sees windows 3, 4 and 5 together. Window 5 lacks the right identifier,
        // window 1 was open before the request, and of the two that fit only window 3 is taken,
        // since one request claims one window.
        fake.scheduler.advance(0.25);
        EXPECT_EQ(goalOf(3), work.id);
        EXPECT_EQ(goalOf(1), std::nullopt);
        EXPECT_EQ(goalOf(4), std::nullopt);
        EXPECT_EQ(s.boardNavigation(),
                  (BoardNavigationState{TargetSelection::goal(work.id), BoardNavigationLayer::targets, std::nullopt}));

        fake.scheduler.advance(10.0); // the poll ended
        // Ten more seconds would be enough for forty rounds, yet the count stays at 4 because
        // taking a window ends the poll.
        EXPECT_EQ(discoveries(listCalls), 4);
    }
}

TEST_F(StoreNewWindowTest, ThePollGivesUpAfterTwentyRounds)
{
    auto& s = createStore();
    const int listCalls = fake.windowServer.windowListCalls;
    s.createTerminal(work.id);
    // Twenty rounds of 0.25 seconds make 5 seconds in all. Stopping after 19 shows that the poll
    // does not end early.
    fake.scheduler.advance(0.25 * 19);
    EXPECT_EQ(discoveries(listCalls), 19);
    fake.scheduler.advance(0.25);
    EXPECT_EQ(discoveries(listCalls), 20);
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0);

    addDiscoverableWindow(
        fake, {.number = 3, .pid = 10, .title = "late", .bundleIdentifier = fake.workspace.terminalIdentifier});
    // The window fits the request but comes after the last round, so an ordinary refresh must
    // leave it without a goal.
    s.refresh();
    EXPECT_EQ(goalOf(3), std::nullopt);
}

TEST_F(StoreNewWindowTest, NoLaunchForAnUnknownGoalAndNoPollAfterAFailedLaunch)
{
    auto& s = createStore();
    // The goal is checked before the launch, so no application opens for a goal that does not
    // exist.
    s.createChrome(QUuid::createUuid());
    EXPECT_TRUE(fake.workspace.calls.isEmpty());

    fake.workspace.launchSucceeds = false;
    s.createChrome(work.id);
    EXPECT_EQ(fake.workspace.calls, QStringList{"launch chrome"});
    // The launch was tried once and failed. With no window to wait for, no round is scheduled.
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0);

    // A poll outliving the store ends quietly at its next round instead of running all twenty.
    fake.workspace.launchSucceeds = true;
    s.createTerminal(work.id);
    // Rounds are scheduled one at a time, so a single pending call stands for the whole poll.
    ASSERT_EQ(fake.scheduler.pendingDelayed(), 1);
    store.reset();
    const int listCallsAfterDestruction = fake.windowServer.windowListCalls;
    fake.scheduler.advance(0.25);
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0);
    EXPECT_EQ(fake.windowServer.windowListCalls, listCallsAfterDestruction);
    // Six seconds is longer than a full poll of 5, so any round that had been scheduled after the
    // store was gone would show up here.
    fake.scheduler.advance(6.0);
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0);
    EXPECT_EQ(fake.windowServer.windowListCalls, listCallsAfterDestruction);
}
