#include "Board/AppIconCache.h"
#include "Board/BoardView.h"
#include "Columns/GoalColumn.h"
#include "Columns/WindowCard.h"
#include "Platform/Fake/FakePlatform.h"
#include "support/BoardScreenFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamso::test {
namespace {

// The fake's workspace, counting its icon look-ups.
class CountingWorkspace : public FakeWorkspace {
public:
    std::optional<QImage> icon(qint32 processIdentifier) override
    {
        ++iconCalls;
        return FakeWorkspace::icon(processIdentifier);
    }
    int iconCalls = 0;
};

WindowItem windowOf(quint32 id, qint32 pid, const QString& owner = QStringLiteral("Editor"),
                    const QString& title = QStringLiteral("Notes"))
{
    WindowItem window;
    window.id = id;
    window.processIdentifier = pid;
    window.ownerName = owner;
    window.title = title;
    return window;
}

class AppIconCacheTest : public ::testing::Test {
protected:
    CountingWorkspace workspace;
    FakeBackgroundExecutor executor;
    AppIconCache cache{workspace, executor};
    QSignalSpy changes{&cache, &AppIconSource::iconChanged};
};

TEST_F(AppIconCacheTest, OneLookUpPerProcessInTheBackgroundAndTheIconAfterIt)
{
    workspace.addApplication(100);
    // Two windows of one process: one look-up, and nothing asked of the workspace until it runs.
    EXPECT_FALSE(cache.icon(windowOf(1, 100), false));
    EXPECT_FALSE(cache.icon(windowOf(2, 100, QStringLiteral("Editor"), QStringLiteral("Draft")), false));
    EXPECT_EQ(executor.pending(), 1);
    EXPECT_EQ(workspace.iconCalls, 0);

    executor.runAll();
    EXPECT_EQ(workspace.iconCalls, 1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 100);
    const std::optional<QImage> icon = cache.icon(windowOf(2, 100), false);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    // Kept: asking again looks nothing up.
    cache.icon(windowOf(1, 100), false);
    EXPECT_EQ(executor.pending(), 0);
    EXPECT_EQ(cache.lookupCount(), 1);
}

TEST_F(AppIconCacheTest, AMissIsLookedUpAgainWhenTheWindowChanges)
{
    // No application yet: the look-up misses, and the miss is kept as long as nothing changes.
    EXPECT_FALSE(cache.icon(windowOf(1, 200), false));
    executor.runAll();
    EXPECT_FALSE(cache.icon(windowOf(1, 200), false));
    EXPECT_EQ(executor.pending(), 0);
    EXPECT_TRUE(changes.isEmpty());

    // The application is there now; a changed title asks again, and the icon that comes is told.
    workspace.addApplication(200);
    EXPECT_FALSE(cache.icon(windowOf(1, 200, QStringLiteral("Editor"), QStringLiteral("Renamed")), true));
    executor.runAll();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(cache.icon(windowOf(1, 200), false));

    // Another owner under the same number is another application: looked up on its own.
    cache.icon(windowOf(3, 200, QStringLiteral("Music")), false);
    EXPECT_EQ(executor.pending(), 1);
    EXPECT_EQ(cache.lookupCount(), 3);
}

TEST_F(AppIconCacheTest, ChangesDuringALookUpAskOnceMoreAndALateAnswerAfterTheCacheIsIgnored)
{
    workspace.addApplication(100);
    cache.icon(windowOf(1, 100), false);
    cache.icon(windowOf(1, 100, QStringLiteral("Editor"), QStringLiteral("B")), true);
    cache.icon(windowOf(1, 100, QStringLiteral("Editor"), QStringLiteral("C")), true);
    EXPECT_EQ(executor.pending(), 1); // one at a time per process
    executor.runNext();
    EXPECT_EQ(executor.pending(), 1); // the asks made meanwhile: one more
    executor.runNext();
    EXPECT_EQ(executor.pending(), 0);
    EXPECT_EQ(changes.size(), 1); // the same icon twice is one change

    auto doomed = std::make_unique<AppIconCache>(workspace, executor);
    doomed->icon(windowOf(5, 100), false);
    executor.runNextWork();
    doomed.reset();
    executor.deliverNext(); // nothing to deliver to, and no crash
}

TEST_F(AppIconCacheTest, KeepsAtMostItsCapacityForgettingTheLeastRecentlyAsked)
{
    cache.icon(windowOf(1, 1), false);
    for (qint32 pid = 2; pid <= AppIconCache::capacity + 10; ++pid) {
        cache.icon(windowOf(quint32(pid), pid), false);
        cache.icon(windowOf(1, 1), false); // kept in use
    }
    executor.runAll();
    const int lookups = cache.lookupCount();
    cache.icon(windowOf(1, 1), false);
    EXPECT_EQ(cache.lookupCount(), lookups); // still known
    cache.icon(windowOf(2, 2), false);
    EXPECT_EQ(cache.lookupCount(), lookups + 1); // forgotten, so looked up again
}

// --- on the board

class BoardAppIconTest : public BoardScreenFixture {};

TEST_F(BoardAppIconTest, CardsShareOneLookUpPerProcessAndTakeTheIconWhenItComes)
{
    addSampleWindow(fake, {1, 100, QStringLiteral("Editor"), QStringLiteral("Notes")});
    addSampleWindow(fake, {2, 100, QStringLiteral("Editor"), QStringLiteral("Draft")});
    addSampleWindow(fake, {3, 200, QStringLiteral("Music"), QStringLiteral("Player")});
    storeSampleBoard(fake.defaults, {sampleGoal(QStringLiteral("Write"), GoalAccent::blue, GoalPriority::p1, {})}, {});
    createScreen();
    discoverAll(fake, *store);
    store->assign(1, store->goals().first().id);
    settle();

    BoardView* board = screen->board();
    WindowCard* inGoal = board->goalColumn(store->goals().first().id)->windowCard(1);
    WindowCard* unsorted = board->unsortedColumn()->windowCard(2);
    ASSERT_TRUE(inGoal && unsorted);
    auto* cache = board->findChild<AppIconCache*>();
    ASSERT_TRUE(cache);
    // Drawn without the icon until the look-ups, queued behind the redraw, have run.
    EXPECT_EQ(cache->lookupCount(), 2);
    EXPECT_TRUE(inGoal->appIconPixmap().isNull());
    fake.executor.runAll();
    EXPECT_FALSE(inGoal->appIconPixmap().isNull());
    EXPECT_FALSE(unsorted->appIconPixmap().isNull());

    // A window moving to another goal keeps its icon and looks nothing up.
    store->assign(2, store->goals().first().id);
    settle();
    WindowCard* moved = board->goalColumn(store->goals().first().id)->windowCard(2);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->appIconPixmap().isNull());
    EXPECT_EQ(cache->lookupCount(), 2);
}

} // namespace
} // namespace tamso::test
