// The raise sequence, application activation and polite termination against openbox.

#include "support/X11TestSupport.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <unistd.h>

using namespace tamso;
using namespace tamso::testing;

namespace {

// The writes the store makes to bring one window forward, in its order.
void raiseSequence(X11Platform& platform, const AccessibilityElement& element)
{
    // The results of these writes are dropped, so a test that uses the sequence judges it by the
    // state the display settles into, which it has to wait for.
    Accessibility& accessibility = platform.accessibility();
    // Restoring comes first so that the activation and the raise below act on a window that is on
    // its way back to the screen.
    accessibility.setMinimized(element, false);
    // This step names only the process, while the writes around it name the window itself.
    platform.workspace().activate(element.processIdentifier);
    accessibility.setMain(element, true);
    accessibility.setFocused(element, true);
    accessibility.raise(element);
}

std::optional<AccessibilityElement> onlyWindowOf(X11Platform& platform, pid_t pid)
{
    const auto windows = platform.accessibility().windows(pid);
    // A failed read and a count other than one both give nothing, so a test never goes on with an
    // arbitrary window. It works here because the xterm clients are looked up by their own process
    // ids.
    if (!windows || windows->size() != 1)
        return std::nullopt;
    return windows->front();
}

// The activation requests the platform sent, up to the restack that raise sends after them:
// one connection's messages arrive in the order they were sent.
QList<XServer::RootMessage> activationsUpToRaise(XServer& server, Accessibility& accessibility,
                                                 const AccessibilityElement& element)
{
    const quint32 activeWindowAtom = server.atom("_NET_ACTIVE_WINDOW");
    const quint32 restackAtom = server.atom("_NET_RESTACK_WINDOW");
    // The raise is made here as an end marker, so calling this helper also restacks the window.
    // Once its restack request is seen, the activations sent before it have arrived too, and
    // counting them needs no fixed delay.
    EXPECT_TRUE(accessibility.raise(element));
    QList<XServer::RootMessage> seen;
    EXPECT_TRUE(waitUntil([&] {
        // What a poll takes is added to what earlier polls took, so an activation that arrives in
        // one poll is kept when the restack request comes only in a later one.
        seen += server.takeRootMessages();
        return std::any_of(seen.begin(), seen.end(), [&](const auto& message) { return message.type == restackAtom; });
    })) << "the restack request never arrived";
    QList<XServer::RootMessage> activations;
    for (const XServer::RootMessage& message : seen) {
        if (message.type == activeWindowAtom)
            activations << message;
    }
    return activations;
}

} // namespace

class X11Raise : public X11Test {};

TEST_F(X11Raise, RaiseSequenceRestoresAndActivatesAMinimisedWindow)
{
    const auto chosen = xterm(QStringLiteral("Chosen"));
    const auto other = xterm(QStringLiteral("Other"));
    ASSERT_TRUE(
        server->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(chosen.window)}));
    // The window has to be off screen before the platform is made, so that the platform meets a
    // window that is minimised already. It also keeps the later wait for a viewable window from
    // passing on the state before the minimise.
    ASSERT_TRUE(waitUntil([&] { return !server->isViewable(chosen.window); }));
    auto platform = makePlatform();
    const auto element = onlyWindowOf(*platform, chosen.pid);
    ASSERT_TRUE(element);
    EXPECT_TRUE(waitUntil([&] { return platform->accessibility().isMinimized(*element) == true; }));

    raiseSequence(*platform, *element);

    EXPECT_TRUE(
        waitUntil([&] { return server->activeWindow() == chosen.window && server->isViewable(chosen.window); }));
    EXPECT_TRUE(waitUntil([&] { return platform->accessibility().isMinimized(*element) == false; }));
    // Position 0 is the front of the list, so Chosen has to lead the windows on screen and Other
    // has to follow somewhere behind it.
    EXPECT_TRUE(waitUntil([&] {
        const auto onScreen = platform->windowServer().windowList(WindowListOption::onScreenOnly);
        return indexOf(onScreen, chosen.window) == 0 && indexOf(onScreen, other.window) > 0;
    }));
}

TEST_F(X11Raise, ActivationIsOneRequestStampedWithTheServersTime)
{
    const auto back = xterm(QStringLiteral("Back"));
    const auto front = xterm(QStringLiteral("Front"));
    // Front has to be active before anything is asked of the platform. Otherwise the final wait
    // for Back could pass on a moment left over from starting the two clients.
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == front.window; }));
    auto platform = makePlatform();
    const auto element = onlyWindowOf(*platform, back.pid);
    ASSERT_TRUE(element);
    // Discards the messages gathered while the clients and the platform started, so that only
    // requests made from here on are counted.
    server->takeRootMessages();

    // Both writes have to report success, yet the count below allows one activation between them:
    // a second request from the focus write would make it 2.
    EXPECT_TRUE(platform->accessibility().setMain(*element, true));
    EXPECT_TRUE(platform->accessibility().setFocused(*element, true)); // still there, and focused already
    const auto activations = activationsUpToRaise(*server, platform->accessibility(), *element);
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0].window, back.window);
    EXPECT_EQ(activations[0].data[0], 2u); // on the user's behalf, as a pager asks
    // The second data field is the request's time. XCB_CURRENT_TIME is 0, which stands for no
    // particular time, so a stamped request has to differ from it.
    EXPECT_NE(activations[0].data[1], quint32(XCB_CURRENT_TIME));
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == back.window; }));
    EXPECT_FALSE(platform->accessibility().setFocused(*element, false)); // focus cannot be handed to nobody
}

TEST_F(X11Raise, WithoutItsTimestampWindowActivationGoesAheadUnstamped)
{
    const auto back = xterm(QStringLiteral("Back"));
    const auto front = xterm(QStringLiteral("Front"));
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == front.window; }));
    // Taken before the platform exists, so that the platform's own window can be told apart later
    // as the one root child not in this list.
    const QList<quint32> before = server->rootChildren();
    auto platform = makePlatform();
    const auto element = onlyWindowOf(*platform, back.pid);
    ASSERT_TRUE(element);
    // The window whose property changes give the platform the server's time, gone before first use.
    QList<quint32> added;
    ASSERT_TRUE(waitUntil([&] {
        // Each poll starts from an empty list, or a window found in two polls would be counted
        // twice and fail the size check below.
        added.clear();
        for (quint32 window : server->rootChildren()) {
            if (!before.contains(window))
                added << window;
        }
        return !added.isEmpty();
    }));
    // With more than one new window there would be no telling which to destroy, so the test stops
    // here.
    ASSERT_EQ(added.size(), 1) << "the platform should have made one window of its own";
    // This has to come before the first activation, because the test is about a platform that
    // cannot obtain the time when it first needs it.
    server->destroyWindow(added.front());
    server->takeRootMessages();

    EXPECT_TRUE(platform->accessibility().setMain(*element, true));
    const auto activations = activationsUpToRaise(*server, platform->accessibility(), *element);
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0].window, back.window);
    // The request still goes out exactly once and names the same window; only its time falls back
    // to 0. The wait below shows that the window manager accepts it in that form.
    EXPECT_EQ(activations[0].data[1], quint32(XCB_CURRENT_TIME));
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == back.window; }));
}

TEST_F(X11Raise, MinimiseAndRestoreWorkOnTheirOwn)
{
    const auto client = xterm(QStringLiteral("Toggled"));
    auto platform = makePlatform();
    const auto element = onlyWindowOf(*platform, client.pid);
    ASSERT_TRUE(element);

    EXPECT_TRUE(platform->accessibility().setMinimized(*element, true));
    // The server's view and the platform's reading have to agree in the same poll. Waiting here
    // also makes sure that the restore below starts from a window that really was minimised.
    EXPECT_TRUE(waitUntil(
        [&] { return !server->isViewable(client.window) && platform->accessibility().isMinimized(*element) == true; }));
    EXPECT_TRUE(platform->accessibility().setMinimized(*element, false));
    EXPECT_TRUE(waitUntil(
        [&] { return server->isViewable(client.window) && platform->accessibility().isMinimized(*element) == false; }));
}

TEST_F(X11Raise, RaisingThreeWindowsLastToFirstLeavesTheFirstActiveAndFrontmost)
{
    const auto first = xterm(QStringLiteral("First"));
    const auto second = xterm(QStringLiteral("Second"));
    const auto third = xterm(QStringLiteral("Third"));
    const auto bystander = xterm(QStringLiteral("Bystander"));
    // Bystander is started last and is active at the start, so the loop has to lift three windows
    // over it.
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == bystander.window; }));
    auto platform = makePlatform();

    // Each pass puts its window on top: after third, second and first the stack reads bystander,
    // third, second, first from the bottom. No pass waits for the one before, so the requests have
    // to take effect in the order they were made.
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

    // Only the process id is given here, so the platform has to find the window to activate by
    // itself.
    EXPECT_TRUE(platform->workspace().activate(back.pid));
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == back.window; }));
    EXPECT_FALSE(platform->workspace().activate(getpid())); // no windows, nothing to activate
}

TEST_F(X11Raise, TerminateAsksTheProcessToQuit)
{
    const auto doomed = xterm(QStringLiteral("Doomed"));
    auto platform = makePlatform();
    // A true result says only that the request was made. The exit and the disappearance of the
    // window come later, so both are waited for.
    EXPECT_TRUE(platform->workspace().terminate(doomed.pid));
    EXPECT_TRUE(waitUntil([&] { return server->hasExited(doomed.pid); }));
    EXPECT_TRUE(waitUntil(
        [&] { return !entryFor(platform->windowServer().windowList(WindowListOption::allWindows), doomed.window); }));
}

TEST_F(X11Raise, TerminateRefusesInitItselfAndNonsense)
{
    auto platform = makePlatform();
    Workspace& workspace = platform->workspace();
    EXPECT_EQ(workspace.currentProcessIdentifier(), getpid());
    // Besides this process and init, these are the values with a wide meaning for kill: 0 is the
    // caller's process group, -1 is every process it may signal, and another negative number is a
    // process group.
    for (qint32 pid : {qint32(getpid()), 1, 0, -1, -getpid()})
        EXPECT_FALSE(workspace.terminate(pid)) << pid;
}
