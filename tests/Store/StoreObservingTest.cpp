/*
 * Checks when a store looks for windows and captures previews, and what it does with results that
 * arrive late. Time moves only through the fake scheduler, and queued work runs only when a test
 * tells the fake executor to, so the tests can stop between any two steps. A timer tick queues a
 * task, runNextWork does its background half, and deliverNext hands the result back to the store;
 * runNext does both. Many tests save a call counter just before a step and compare it afterwards
 * to show what the platform was or was not asked. The order is fakes first, then createStore, then
 * startObserving.
 */
#include "Model/StoredForm.h"
#include "support/StoreTestSupport.h"

#include <QSignalSpy>

using namespace tamso;
using namespace tamso::test;

// pausePreviews goes through the fixture's store pointer, so createStore has to come before it.
class StoreObservingTest : public StoreFixture {
protected:
    // Changes the fake platform only; a store learns of the window at its next discovery.
    void addWindow(quint32 number, const QString& title = "doc", qint32 pid = 100)
    {
        addDiscoverableWindow(fake, {.number = number, .pid = pid, .title = title});
    }

    // Lets the 2.0 s timer fire once and its posted tick run.
    void tickDiscovery() { fake.scheduler.advance(2.0); }
    // Keeps the preview timer from queueing captures, so the background queue holds discoveries only.
    void pausePreviews() { store->noteScrollActivity(1e9); }
};

TEST_F(StoreObservingTest, StartingTwiceKeepsOneSetOfTimersAndOneRefresh)
{
    addWindow(1);
    auto& s = createStore();
    QSignalSpy windowsSpy(&s, &WindowStore::windowsChanged);

    // Starting discovers on the calling thread, so the list is filled before the executor has run
    // anything.
    s.startObserving();
    EXPECT_TRUE(s.isObserving());
    EXPECT_EQ(windowNumbers(s.windows()), QList<quint32>{1});
    // Both counts are taken after the first start, so the equalities below show that the second
    // start neither listed windows nor queued a capture.
    const int listCalls = fake.windowServer.windowListCalls;
    const int queued = fake.executor.pending();
    EXPECT_EQ(queued, 1); // the first preview capture

    s.startObserving();
    // One timer for discovery and one for previews; a second set would make this 4.
    EXPECT_EQ(fake.scheduler.activeRepeatingTimers(), 2);
    EXPECT_EQ(fake.windowServer.windowListCalls, listCalls);
    EXPECT_EQ(fake.executor.pending(), queued);
    EXPECT_EQ(windowsSpy.count(), 1);
}

TEST_F(StoreObservingTest, DiscoveryTimerFiresEveryTwoSeconds)
{
    addWindow(1);
    auto& s = createStore();
    pausePreviews();
    s.startObserving();
    ASSERT_EQ(fake.executor.pending(), 0);

    // The two steps add up to exactly 2.0 s, which pins the interval from both sides. Preview
    // ticks at 0.6, 1.2 and 1.8 s fall inside the first step and must queue nothing while paused.
    fake.scheduler.advance(1.99);
    EXPECT_EQ(fake.executor.pending(), 0);
    fake.scheduler.advance(0.01);
    EXPECT_EQ(fake.executor.pending(), 1);
    const int listCalls = fake.windowServer.windowListCalls;
    fake.executor.runAll();
    EXPECT_GT(fake.windowServer.windowListCalls, listCalls); // the queued work was a discovery
}

TEST_F(StoreObservingTest, PreviewTimerFiresEverySixTenthsOfASecond)
{
    addWindow(1);
    fake.windowServer.images.insert(1, QImage(100, 80, QImage::Format_ARGB32));
    auto& s = createStore();
    s.startObserving();
    // The start's capture has to be merged first: while it waits, the count below would not be 0
    // and the preview tick would add no new one.
    fake.executor.runAll(); // the capture made at start
    ASSERT_EQ(fake.windowServer.captureCalls.size(), 1);

    // The total of 0.6 s stays well short of the 2.0 s discovery tick, so the one task pending
    // afterwards can only be a capture.
    fake.scheduler.advance(0.59);
    EXPECT_EQ(fake.executor.pending(), 0);
    fake.scheduler.advance(0.01);
    EXPECT_EQ(fake.executor.pending(), 1);
    fake.executor.runAll();
    EXPECT_EQ(fake.windowServer.captureCalls, (QList<quint32>{1, 1}));
}

TEST_F(StoreObservingTest, TimerDiscoveryRunsInTheBackgroundOneAtATime)
{
    auto& s = createStore();
    pausePreviews();
    s.startObserving();
    // Added after the start, whose own discovery therefore saw an empty list; only the timer's
    // discovery can bring this window in.
    addWindow(1);
    const int listCalls = fake.windowServer.windowListCalls;

    tickDiscovery();
    EXPECT_EQ(fake.executor.pending(), 1);
    EXPECT_EQ(fake.windowServer.windowListCalls, listCalls); // nothing discovered on the main thread
    EXPECT_TRUE(s.windows().isEmpty());

    tickDiscovery(); // still awaited: skipped
    EXPECT_EQ(fake.executor.pending(), 1);

    fake.executor.runNext();
    EXPECT_EQ(windowNumbers(s.windows()), QList<quint32>{1});

    tickDiscovery(); // the field was cleared, so the next tick discovers again
    EXPECT_EQ(fake.executor.pending(), 1);
}

TEST_F(StoreObservingTest, AnExplicitRefreshAbandonsTheAwaitedDiscovery)
{
    auto& s = createStore();
    pausePreviews();
    s.startObserving();
    addWindow(1);
    tickDiscovery();
    // The result is now fixed but not delivered. It will still name window 1 after the fake has
    // lost that window.
    fake.executor.runNextWork(); // the background discovery saw window 1

    removeDiscoverableWindow(fake, 1);
    addWindow(2);
    // An explicit refresh discovers and publishes at once, without the executor, so the waiting
    // result is out of date from here on.
    s.refresh();
    EXPECT_EQ(windowNumbers(s.windows()), QList<quint32>{2});

    tickDiscovery(); // a newer discovery is awaited now
    // pending leaves out work that has run and only awaits delivery, so this 1 is the new
    // discovery alone.
    ASSERT_EQ(fake.executor.pending(), 1);
    QSignalSpy windowsSpy(&s, &WindowStore::windowsChanged);
    // Were this result merged, the list would go back from window 2 to window 1.
    fake.executor.deliverNext(); // the abandoned result
    EXPECT_EQ(windowNumbers(s.windows()), QList<quint32>{2});
    EXPECT_EQ(windowsSpy.count(), 0);

    // The abandoned task left the newer one in place: the next tick is still skipped.
    tickDiscovery();
    EXPECT_EQ(fake.executor.pending(), 1);
}

TEST_F(StoreObservingTest, ADiscoveryAbandonedBeforeItStartsAsksNothing)
{
    addWindow(1);
    for (const bool byStopping : {false, true}) {
        SCOPED_TRACE(byStopping ? "stopped" : "refreshed");
        auto& s = createStore();
        pausePreviews();
        s.startObserving();
        tickDiscovery();
        ASSERT_EQ(fake.executor.pending(), 1);
        // Either way the discovery is given up before its work begins, unlike the test above,
        // where the work had already run.
        if (byStopping)
            s.stopObserving();
        else
            s.refresh();

        // Read after the refresh, which lists windows itself; read earlier, the counter would
        // include that call and the comparison would fail.
        const int listCalls = fake.windowServer.windowListCalls;
        const int trustChecks = fake.accessibility.trustChecks;
        // The task stays in the queue and still runs, so it has to notice by itself that it was
        // abandoned before it asks the platform.
        fake.executor.runNextWork();
        EXPECT_EQ(fake.windowServer.windowListCalls, listCalls);
        EXPECT_EQ(fake.accessibility.trustChecks, trustChecks);
        fake.executor.deliverNext();
        EXPECT_EQ(fake.executor.pending(), 0);
    }
}

TEST_F(StoreObservingTest, StoppingAbandonsDiscoveryAndClearsWindowsAndPreviews)
{
    addWindow(1);
    fake.windowServer.images.insert(1, QImage(100, 80, QImage::Format_ARGB32));
    auto& s = createStore();
    s.startObserving();
    fake.executor.runAll();
    ASSERT_EQ(s.previews().size(), 1);
    // Paused only now, because the capture above had to go through to give the stop a preview to
    // clear. From here the tick queues just the discovery.
    pausePreviews();
    tickDiscovery();
    ASSERT_EQ(fake.executor.pending(), 1);

    QSignalSpy windowsSpy(&s, &WindowStore::windowsChanged);
    QSignalSpy previewsSpy(&s, &WindowStore::previewsChanged);
    s.stopObserving();
    EXPECT_FALSE(s.isObserving());
    EXPECT_EQ(fake.scheduler.activeRepeatingTimers(), 0);
    EXPECT_TRUE(s.windows().isEmpty());
    EXPECT_TRUE(s.previews().isEmpty());
    EXPECT_EQ(windowsSpy.count(), 1);
    EXPECT_EQ(previewsSpy.count(), 1);

    // Window 1 is still in the fake, so a discovery that was merged after the stop would fill the
    // list again.
    fake.executor.runAll();
    EXPECT_TRUE(s.windows().isEmpty());

    // Stopping again still assigns both, even though they are empty.
    s.stopObserving();
    EXPECT_EQ(windowsSpy.count(), 2);
    EXPECT_EQ(previewsSpy.count(), 2);

    s.startObserving();
    EXPECT_TRUE(s.isObserving());
    EXPECT_EQ(windowNumbers(s.windows()), QList<quint32>{1});
}

TEST_F(StoreObservingTest, AStoreDestroyedWhileTasksWaitDropsTheirResults)
{
    addWindow(1);
    fake.windowServer.images.insert(1, QImage(100, 80, QImage::Format_ARGB32));
    // With true the store observes from its creation. Its first capture is left waiting, which
    // keeps the preview ticks at 0.6, 1.2 and 1.8 s from queueing more, hence two tasks after 2.0
    // s.
    createStore(true);
    tickDiscovery();
    ASSERT_EQ(fake.executor.pending(), 2); // a capture and a discovery
    // The store is then destroyed with one result undelivered and one task not yet begun, so both
    // cases are covered.
    fake.executor.runNextWork();
    store.reset();
    fake.executor.runAll();
    EXPECT_EQ(fake.executor.pending(), 0); // the dropped results started nothing new
    // The counters are read after the leftover tasks have run, so the checks below concern the
    // timers alone.
    const int listCalls = fake.windowServer.windowListCalls;
    const QList<quint32> captures = fake.windowServer.captureCalls;
    const int trustChecks = fake.accessibility.trustChecks;
    fake.scheduler.advance(10.0);
    EXPECT_EQ(fake.scheduler.activeRepeatingTimers(), 0);
    // Five discovery ticks and many preview ticks would have come by now; none reaches the platform.
    EXPECT_EQ(fake.windowServer.windowListCalls, listCalls);
    EXPECT_EQ(fake.windowServer.captureCalls, captures);
    EXPECT_EQ(fake.accessibility.trustChecks, trustChecks);
    EXPECT_EQ(fake.executor.pending(), 0);
}

TEST_F(StoreObservingTest, WithoutScreenRecordingNoDiscoveryRunsAndTheListEmpties)
{
    addWindow(1);
    auto& s = createStore();
    s.refresh();
    ASSERT_EQ(s.windows().size(), 1);
    QSignalSpy captureSpy(&s, &WindowStore::isScreenCaptureTrustedChanged);
    QSignalSpy axSpy(&s, &WindowStore::isAccessibilityTrustedChanged);

    fake.windowServer.screenCaptureAccess = false;
    const int listCalls = fake.windowServer.windowListCalls;
    // The permission is checked before windows are listed: the old list is emptied although the
    // window server is not asked for a new one.
    s.refresh();
    EXPECT_TRUE(s.windows().isEmpty());
    EXPECT_EQ(fake.windowServer.windowListCalls, listCalls);
    EXPECT_FALSE(s.isScreenCaptureTrusted());
    EXPECT_EQ(captureSpy.count(), 1);
    EXPECT_EQ(axSpy.count(), 0);

    // The background path reads the permission the same way.
    pausePreviews();
    s.startObserving();
    tickDiscovery();
    fake.executor.runAll();
    // listCalls still dates from before the permission was lost, so this covers the start and the
    // timer's discovery as well as the explicit refresh.
    EXPECT_EQ(fake.windowServer.windowListCalls, listCalls);

    // The next tick notices the regained permission without a restart. The signal count of 2 is
    // one change for the loss and one for the return.
    fake.windowServer.screenCaptureAccess = true;
    tickDiscovery();
    fake.executor.runAll();
    EXPECT_EQ(windowNumbers(s.windows()), QList<quint32>{1});
    EXPECT_EQ(captureSpy.count(), 2);
}

TEST_F(StoreObservingTest, AnUnchangedDiscoveryPublishesNothing)
{
    addWindow(1, "one");
    addWindow(2, "two");
    auto& s = createStore();
    s.refresh();
    QSignalSpy windowsSpy(&s, &WindowStore::windowsChanged);
    QSignalSpy navigationSpy(&s, &WindowStore::boardNavigationChanged);

    s.refresh();
    EXPECT_EQ(windowsSpy.count(), 0);

    // The fake is emptied and refilled with no refresh in between, so the store sees one
    // difference: the title of window 2.
    fake.windowServer.allWindows->clear();
    fake.windowServer.onScreenWindows->clear();
    addWindow(1, "one");
    addWindow(2, "renamed");
    s.refresh();
    EXPECT_EQ(windowsSpy.count(), 1);
    ASSERT_EQ(s.windows().size(), 2);
    EXPECT_EQ(s.windows().at(1).title, "renamed");
    EXPECT_EQ(navigationSpy.count(), 0);
}

TEST_F(StoreObservingTest, AssignmentsGiveGoalsOnlyWhenTheGoalExists)
{
    const Goal goal = makeGoal("Work");
    const QUuid gone = QUuid::createUuid();
    storeGoals(fake.defaults, {goal});
    // Assignments are keyed by the window number as text. Window 2 points to a goal that is not
    // stored.
    storeAssignments(fake.defaults, {{"1", goal.id}, {"2", gone}});
    addWindow(1);
    addWindow(2);
    auto& s = createStore();
    s.refresh();

    EXPECT_EQ(s.windows().at(0).goalID, goal.id);
    EXPECT_EQ(s.windows().at(1).goalID, std::nullopt);
    // An empty optional asks for the unsorted column, where a window with a dangling assignment
    // ends up.
    EXPECT_EQ(windowNumbers(s.windows(std::optional<QUuid>())), QList<quint32>{2});
    EXPECT_EQ(windowNumbers(s.windows(std::optional<QUuid>(goal.id))), QList<quint32>{1});
    // The dangling entry is kept in memory and nothing is written back, so a refresh does not
    // prune assignments.
    EXPECT_EQ(s.assignments().value("2"), gone);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
}

TEST_F(StoreObservingTest, NavigationIsRepairedAfterTheMerge)
{
    const Goal goal = makeGoal("Work");
    storeGoals(fake.defaults, {goal});
    storeAssignments(fake.defaults, {{"1", goal.id}, {"2", goal.id}});
    addWindow(1);
    addWindow(2);
    auto& s = createStore();
    s.refresh();
    // Entering the goal's column selects its first window, here 1 of 1 and 2.
    s.activateTarget(TargetSelection::goal(goal.id), true);
    ASSERT_EQ(s.boardNavigation().selectedWindowID, 1u);

    QSignalSpy navigationSpy(&s, &WindowStore::boardNavigationChanged);
    s.refresh(); // the selected window is still there
    EXPECT_EQ(navigationSpy.count(), 0);

    // When the selected window goes, the selection moves to one that is left in the column; when
    // the last goes, it falls back to the targets layer with the goal still selected.
    removeDiscoverableWindow(fake, 1);
    s.refresh();
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::goal(goal.id), BoardNavigationLayer::windows, 2u}));

    removeDiscoverableWindow(fake, 2);
    s.refresh();
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::goal(goal.id), BoardNavigationLayer::targets, std::nullopt}));
    // One signal for each of the two removals; the refresh that changed nothing sent none.
    EXPECT_EQ(navigationSpy.count(), 2);

    // Here the selected target itself disappears, so no selection can be kept and navigation
    // returns to idle.
    s.deleteGoal(goal);
    EXPECT_EQ(s.boardNavigation(), BoardNavigationState::idle());
}

TEST_F(StoreObservingTest, TheUnsortedColumnIsCleanedUpAfterTheMerge)
{
    addWindow(1);
    auto& s = createStore();
    s.refresh();
    // Unassigned windows have no goal behind them, yet the column must follow the same rule: once
    // empty, it cannot stay in the windows layer.
    s.activateTarget(TargetSelection::unassigned(), true);
    ASSERT_EQ(s.boardNavigation().layer, BoardNavigationLayer::windows);

    removeDiscoverableWindow(fake, 1);
    s.refresh();
    EXPECT_EQ(s.boardNavigation(),
              (BoardNavigationState{TargetSelection::unassigned(), BoardNavigationLayer::targets, std::nullopt}));
}

TEST_F(StoreObservingTest, SearchMatchesTrimmedTextInTitlesAndOwnerNames)
{
    addDiscoverableWindow(fake, {.number = 1, .pid = 10, .owner = "Editor", .title = "Notes.txt"});
    addDiscoverableWindow(fake, {.number = 2, .pid = 20, .owner = "Terminal", .title = "  "});
    addDiscoverableWindow(fake, {.number = 3, .pid = 30, .owner = "Browser", .title = "Straße news"});
    auto& s = createStore();
    s.refresh();

    const std::pair<QString, QList<quint32>> cases[] = {
        {"", {1, 2, 3}}, {"   ", {1, 2, 3}}, {"  notes ", {1}},
        {"NOTES", {1}},  {"term", {2}}, // blank title: the owner name is the display title
        {"editor", {1}}, // owner name of a titled window
        {"STRASSE", {}}, // containment, not folding to other spellings
        {"straße", {3}}, {"e", {1, 2, 3}},   {"xyz", {}},
    };
    for (const auto& [text, expected] : cases) {
        s.setSearchText(text);
        EXPECT_EQ(windowNumbers(s.filteredWindows()), expected) << text.toStdString();
    }
    // The search also narrows the columns: all three windows are unassigned, but only the one
    // matching "term" is returned.
    s.setSearchText("term");
    EXPECT_EQ(windowNumbers(s.windows(std::optional<QUuid>())), QList<quint32>{2});
}

TEST_F(StoreObservingTest, UnsortedColumnShowsVisibleWindowsWithPreviewsFirst)
{
    const Goal goal = makeGoal("Work");
    storeGoals(fake.defaults, {goal});
    // Discovery order A=1, B=2, C=3, D=4; 5 is minimised, 6 is on another desktop.
    for (quint32 n = 1; n <= 4; ++n)
        addDiscoverableWindow(fake,
                              {.number = n,
                               .pid = 10,
                               .title = QString("w%1").arg(n),
                               .bounds = QRectF(n * 100, 0, 800, 600),
                               .withElement = true});
    addDiscoverableWindow(fake,
                          {.number = 5,
                           .pid = 10,
                           .title = "min",
                           .bounds = QRectF(500, 0, 800, 600),
                           .onScreen = false,
                           .withElement = true,
                           .minimized = true});
    addDiscoverableWindow(fake,
                          {.number = 6,
                           .pid = 10,
                           .title = "away",
                           .bounds = QRectF(600, 0, 800, 600),
                           .onScreen = false,
                           .withElement = true});
    // Only windows 1 and 3 have an image to capture, so they alone can get a preview.
    fake.windowServer.images.insert(1, QImage(100, 80, QImage::Format_ARGB32));
    fake.windowServer.images.insert(3, QImage(100, 80, QImage::Format_ARGB32));
    auto& s = createStore();
    s.refresh();
    ASSERT_EQ(s.windows().size(), 6);
    ASSERT_TRUE(s.windows().at(4).isMinimized);
    // A tick captures at most one window and waits for the last merge, so six rounds, each run to
    // the end, give all six windows time for a turn.
    for (int i = 0; i < 6; ++i) {
        s.refreshPreviews(fake.scheduler.now());
        fake.executor.runAll();
    }
    ASSERT_EQ(s.previews().size(), 2);

    // 1 and 3 lead because they have previews, then 2 and 4; discovery order holds within both
    // groups, and the hidden 5 and 6 are left out.
    EXPECT_EQ(windowNumbers(s.windows(std::optional<QUuid>())), (QList<quint32>{1, 3, 2, 4}));

    // Assigned, the hidden windows show in their goal's column, in discovery order.
    ASSERT_TRUE(s.assign(QSet<quint32>{6, 5, 3}, goal.id));
    // The set passed to assign has no order of its own, so 3, 5, 6 comes from the discovery order.
    EXPECT_EQ(windowNumbers(s.windows(std::optional<QUuid>(goal.id))), (QList<quint32>{3, 5, 6}));
    EXPECT_EQ(windowNumbers(s.windows(std::optional<QUuid>())), (QList<quint32>{1, 2, 4}));
}
