// Window discovery over the real X11 platform: what the board would list for real clients.

#include "support/X11TestSupport.h"

#include "Model/WindowDiscovery.h"

#include <algorithm>

#include <unistd.h>

using namespace tamso;
using namespace tamso::testing;

namespace {

std::optional<WindowItem> itemFor(const QList<WindowItem>& items, quint32 window)
{
    // The window id is turned into a list number once, before the search. The test of the number
    // keeps a window without one from matching any item.
    const auto it = std::find_if(items.begin(), items.end(), [number = numberOf(window)](const WindowItem& item) {
        return number && item.id == number;
    });
    if (it == items.end())
        return std::nullopt;
    // The item is copied out, so callers may pass a list that is gone by the end of the statement,
    // as some tests below do.
    return *it;
}

} // namespace

class X11WindowDiscovery : public X11Test {
protected:
    // By default this process is the one left out. The xterm clients run as processes of their own
    // and so stay eligible.
    QList<WindowItem> discover(X11Platform& platform, qint32 excluded = qint32(getpid()))
    {
        return WindowDiscovery::visibleWindows(excluded, platform.windowServer(), platform.accessibility(),
                                               platform.workspace());
    }
};

TEST_F(X11WindowDiscovery, ListsOrdinaryWindowsAndDropsDocksAndSkipTaskbarWindows)
{
    const auto plain = xterm(QStringLiteral("Plain window"));
    const auto dock = xterm(QStringLiteral("Dock window"));
    const auto skipping = xterm(QStringLiteral("Skip taskbar window"));
    server->setProperty(dock.window, "_NET_WM_WINDOW_TYPE", "ATOM", {server->atom("_NET_WM_WINDOW_TYPE_DOCK")});
    server->requestState(skipping.window, true, "_NET_WM_STATE_SKIP_TASKBAR");
    auto platform = makePlatform();

    QList<WindowItem> items;
    // The plain window has to be present in the same poll in which the other two are missing, or
    // an empty list would pass. The list of that poll is kept for the checks below.
    ASSERT_TRUE(waitUntil([&] {
        items = discover(*platform);
        return itemFor(items, plain.window) && !itemFor(items, dock.window) && !itemFor(items, skipping.window);
    })) << "the dock or the skip-taskbar window stayed listed, or the plain one never came";

    const auto item = itemFor(items, plain.window);
    EXPECT_EQ(item->title, QStringLiteral("Plain window"));
    EXPECT_EQ(item->processIdentifier, plain.pid);
    EXPECT_TRUE(item->isOnScreen);
    EXPECT_FALSE(item->isMinimized);
    // A missing identifier and an empty one both fail here.
    EXPECT_FALSE(item->bundleIdentifier.value_or(QString()).isEmpty());
    EXPECT_GE(item->bounds.width(), 80);
    EXPECT_GE(item->bounds.height(), 50);
    EXPECT_EQ(item->goalID, std::nullopt);
}

TEST_F(X11WindowDiscovery, MinimisedWindowIsKeptOffScreenAndMinimised)
{
    const auto client = xterm(QStringLiteral("Iconified window"));
    ASSERT_TRUE(
        server->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(client.window)}));
    auto platform = makePlatform();

    std::optional<WindowItem> item;
    // A minimised window has to stay listed, and the wait ends only once the item says it is
    // minimised, so the check below reads that same item.
    ASSERT_TRUE(waitUntil([&] {
        item = itemFor(discover(*platform), client.window);
        return item && item->isMinimized;
    }));
    EXPECT_FALSE(item->isOnScreen);
}

TEST_F(X11WindowDiscovery, TheExcludedProcessNeverAppears)
{
    const auto client = xterm(QStringLiteral("Own window"));
    auto platform = makePlatform();
    // The window has to be found first with the default exclusion. Only then does its absence
    // below show that the excluded process id made the difference, and not that the window had yet
    // to appear.
    ASSERT_TRUE(waitUntil([&] { return bool(itemFor(discover(*platform), client.window)); }));
    EXPECT_FALSE(itemFor(discover(*platform, client.pid), client.window));
}
