// The raise sequence, application activation and polite termination against openbox.

#include "support/X11TestSupport.h"

#include <unistd.h>

using namespace tamso;
using namespace tamso::testing;

namespace {

// The writes the store makes to bring one window forward, in its order.
void raiseSequence(X11Platform& platform, const AccessibilityElement& element)
{
    Accessibility& accessibility = platform.accessibility();
    accessibility.setMinimized(element, false);
    platform.workspace().activate(element.processIdentifier);
    accessibility.setMain(element, true);
    accessibility.setFocused(element, true);
    accessibility.raise(element);
}

std::optional<AccessibilityElement> onlyWindowOf(X11Platform& platform, pid_t pid)
{
    const auto windows = platform.accessibility().windows(pid);
    if (!windows || windows->size() != 1)
        return std::nullopt;
    return windows->front();
}

} // namespace

class X11Raise : public X11Test {};

TEST_F(X11Raise, RaiseSequenceRestoresAndActivatesAMinimisedWindow)
{
    const auto chosen = xterm(QStringLiteral("Chosen"));
    const auto other = xterm(QStringLiteral("Other"));
    ASSERT_TRUE(server->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(chosen.window)}));
    ASSERT_TRUE(waitUntil([&] { return !server->isViewable(chosen.window); }));
    auto platform = makePlatform();
    const auto element = onlyWindowOf(*platform, chosen.pid);
    ASSERT_TRUE(element);
    EXPECT_TRUE(waitUntil([&] { return platform->accessibility().isMinimized(*element) == true; }));

    raiseSequence(*platform, *element);

    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == chosen.window && server->isViewable(chosen.window); }));
    EXPECT_TRUE(waitUntil([&] { return platform->accessibility().isMinimized(*element) == false; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto onScreen = platform->windowServer().windowList(WindowListOption::onScreenOnly);
        return indexOf(onScreen, chosen.window) == 0 && indexOf(onScreen, other.window) > 0;
    }));
}

TEST_F(X11Raise, MinimiseAndRestoreWorkOnTheirOwn)
{
    const auto client = xterm(QStringLiteral("Toggled"));
    auto platform = makePlatform();
    const auto element = onlyWindowOf(*platform, client.pid);
    ASSERT_TRUE(element);

    EXPECT_TRUE(platform->accessibility().setMinimized(*element, true));
    EXPECT_TRUE(waitUntil([&] { return !server->isViewable(client.window) && platform->accessibility().isMinimized(*element) == true; }));
    EXPECT_TRUE(platform->accessibility().setMinimized(*element, false));
    EXPECT_TRUE(waitUntil([&] { return server->isViewable(client.window) && platform->accessibility().isMinimized(*element) == false; }));
}

TEST_F(X11Raise, RaisingThreeWindowsLastToFirstLeavesTheFirstActiveAndFrontmost)
{
    const auto first = xterm(QStringLiteral("First"));
    const auto second = xterm(QStringLiteral("Second"));
    const auto third = xterm(QStringLiteral("Third"));
    const auto bystander = xterm(QStringLiteral("Bystander"));
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == bystander.window; }));
    auto platform = makePlatform();

    for (const auto& client : {third, second, first}) {
        const auto element = onlyWindowOf(*platform, client.pid);
        ASSERT_TRUE(element);
        raiseSequence(*platform, *element);
    }

    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == first.window; }));
    EXPECT_TRUE(waitUntil([&] {
        const QList<quint32> stacking = server->clientList(); // bottom to top
        return stacking.indexOf(bystander.window) < stacking.indexOf(third.window)
            && stacking.indexOf(third.window) < stacking.indexOf(second.window)
            && stacking.indexOf(second.window) < stacking.indexOf(first.window);
    })) << "the windows are not stacked first, second, third from the top";
}

TEST_F(X11Raise, ActivatingAnApplicationActivatesItsWindow)
{
    const auto back = xterm(QStringLiteral("Back"));
    const auto front = xterm(QStringLiteral("Front"));
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == front.window; })); // a new window takes the focus
    auto platform = makePlatform();

    EXPECT_TRUE(platform->workspace().activate(back.pid));
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == back.window; }));
    EXPECT_FALSE(platform->workspace().activate(getpid())); // no windows, nothing to activate
}

TEST_F(X11Raise, TerminateAsksTheProcessToQuit)
{
    const auto doomed = xterm(QStringLiteral("Doomed"));
    auto platform = makePlatform();
    EXPECT_TRUE(platform->workspace().terminate(doomed.pid));
    EXPECT_TRUE(waitUntil([&] { return server->hasExited(doomed.pid); }));
    EXPECT_TRUE(waitUntil([&] {
        return !entryFor(platform->windowServer().windowList(WindowListOption::allWindows), doomed.window);
    }));
}

TEST_F(X11Raise, TerminateRefusesInitItselfAndNonsense)
{
    auto platform = makePlatform();
    Workspace& workspace = platform->workspace();
    EXPECT_EQ(workspace.currentProcessIdentifier(), getpid());
    for (qint32 pid : {qint32(getpid()), 1, 0, -1, -getpid()})
        EXPECT_FALSE(workspace.terminate(pid)) << pid;
}
