/*
 * Starts TamsoApp on a fake platform and checks the order of its start-up, its window and its
 * quitting. The app gets a function that builds the board from the store and another that brings a
 * window forward; the fixture's versions record what they are given. Nothing observes until
 * start() has built the board, and the aboutToQuit signal stops the key monitor again. The last
 * test puts in the real ContentView and follows key presses through the goal's menu.
 */
#include "App/TamsoApp.h"

#include "Board/ContentView.h"

#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"
#include "support/FakeKeyMonitor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tamso {
namespace {

class TamsoAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform platform = fake.platform();
        platform.keyMonitor = &keys;
        app = std::make_unique<TamsoApp>(
            platform,
            [this](WindowStore& store) {
                contentStore = &store;
                // Taken while the board is being built, since by the time start() is over the
                // store may already observe.
                observingWhenBuilt = store.isObserving();
                return new QLabel(QStringLiteral("board"));
            },
            [this](QWidget* window) { activations.append(window); });
    }

    FakePlatform fake;
    test::FakeKeyMonitor keys;
    // Declared after fake and keys, so it is destroyed before them and never outlives what it was
    // given.
    std::unique_ptr<TamsoApp> app;
    WindowStore* contentStore = nullptr;
    // Starts as true, so the check for false passes only if the builder really ran.
    bool observingWhenBuilt = true;
    QList<QWidget*> activations;
};

TEST_F(TamsoAppTest, TheStoreObservesOnlyOnceTheBoardIsUp)
{
    EXPECT_FALSE(app->store().isObserving()) << "created without timers";
    EXPECT_EQ(app->delegate().store(), nullptr);

    app->start();
    // Delivers the events start() left pending before the state is checked.
    QCoreApplication::processEvents();

    EXPECT_EQ(contentStore, &app->store());
    EXPECT_FALSE(observingWhenBuilt);
    EXPECT_TRUE(app->store().isObserving());
    EXPECT_EQ(app->delegate().store(), &app->store());
    EXPECT_TRUE(keys.isRunning());

    // Showing the window again brings it forward but starts nothing new.
    const int discoveries = fake.windowServer.windowListCalls;
    app->window()->hide();
    app->window()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.windowServer.windowListCalls, discoveries);
    EXPECT_FALSE(activations.isEmpty());
    EXPECT_EQ(activations.last(), app->window());
}

TEST_F(TamsoAppTest, OneWindowTitledTamsoWithItsMinimumSize)
{
    app->start();
    QCoreApplication::processEvents();
    MainWindow* window = app->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tamso"));
    EXPECT_EQ(window->minimumSize(), QSize(900, 620));
    EXPECT_GE(window->width(), 900);
    EXPECT_GE(window->height(), 620);
    EXPECT_EQ(app->delegate().mainWindow(), window);
    // The label has no parent when built, so finding it shows that the window took it in.
    EXPECT_NE(window->findChild<QLabel*>(), nullptr);
}

TEST_F(TamsoAppTest, QuittingRemovesTheMonitors)
{
    app->start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(keys.isRunning());
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(keys.isRunning());
    EXPECT_FALSE(app->delegate().hasLocalMonitor());
}

TEST(TamsoAppBoardTest, TheMenuKeyOpensTheSelectedGoalsMenuAndTheMenuGetsTheKeys)
{
    FakePlatform fake;
    test::FakeKeyMonitor keys;
    Platform platform = fake.platform();
    platform.keyMonitor = &keys;
    TamsoApp app(
        platform, [platform](WindowStore& store) { return new ContentView(store, platform, true); }, [](QWidget*) {});
    app.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.window()));
    auto* content = app.window()->findChild<ContentView*>();
    ASSERT_NE(content, nullptr);
    app.store().createGoal(QStringLiteral("Write"));
    const QUuid goal = app.store().goals().last().id;
    content->flushRedraw();
    app.store().activateTarget(TargetSelection::goal(goal), false);
    // Taken after the goal is selected, so the comparison at the end shows whether Down also moved
    // the selection on the board.
    const BoardNavigationState before = app.store().boardNavigation();

    QTest::keyClick(app.window()->windowHandle(), Qt::Key_Menu);
    // The key click has returned with the menu still open, so the menu must be shown without a
    // blocking exec().
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the Menu key opened nothing";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Sent to the main window although the menu is open: Qt passes keys on to the active popup,
    // and the board behind must not act on them too.
    QTest::keyClick(app.window()->windowHandle(), Qt::Key_Down);
    QTest::keyClick(app.window()->windowHandle(), Qt::Key_Return);

    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(content->windowPickerRequest(), GoalWindowPickerRequest{goal}) << "Return did not choose the item";
    EXPECT_EQ(app.store().boardNavigation(), before);
    EXPECT_NE(app.store().todoEditorGoalID(), goal) << "Return opened the goal's add-todo field as well";
}

} // namespace
} // namespace tamso
