// Whether a window is fully covered, as the server reports it, under openbox (no compositing).

#include "support/X11TestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace tamso;
using namespace tamso::testing;

class X11Occlusion : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        watched = xterm(QStringLiteral("Watched"), {QStringLiteral("-geometry"), QStringLiteral("40x10+100+100")});
        ASSERT_TRUE(watched.window);
        platform = makePlatform();
    }

    std::unique_ptr<OcclusionWatch> watch(std::vector<bool>& reports)
    {
        return platform->occlusionMonitor().watch(watched.window,
                                                  [&reports](bool covered) { reports.push_back(covered); });
    }

    // An xterm at that geometry, stacked above the watched window. A new window usually lands on
    // top, but the window manager's focus stealing prevention may keep it below; it is then raised
    // as a user would.
    XServer::Client above(const QString& title, const QString& geometry)
    {
        const XServer::Client client = xterm(title, {QStringLiteral("-geometry"), geometry});
        const auto onTop = [&] {
            const QList<quint32> stacking = server->clientList();
            return stacking.indexOf(watched.window) < stacking.indexOf(client.window);
        };
        if (client.window && !onTop())
            server->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(client.window)});
        EXPECT_TRUE(waitUntil(onTop)) << title.toStdString() << " must be on top";
        return client;
    }

    // Ends a client before the test does.
    void end(const XServer::Client& client)
    {
        server->stop(client.pid);
        std::erase(clients, client.pid);
    }

    // Gives the server and our event reading time to deliver what may still come.
    static void settle()
    {
        waitUntil([] { return false; }, 300);
    }

    XServer::Client watched;
    std::unique_ptr<X11Platform> platform;
};

TEST_F(X11Occlusion, ReportsAFullCoverAndItsEndButNotAPartialOne)
{
    std::vector<bool> reports;
    const auto following = watch(reports);
    ASSERT_NE(following, nullptr);

    above(QStringLiteral("Partial"), QStringLiteral("40x10+250+100"));
    settle();
    EXPECT_EQ(reports, std::vector<bool>{}) << "a window that can still be seen in part is not covered";

    const XServer::Client cover = above(QStringLiteral("Cover"), QStringLiteral("100x40+60+60"));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; })) << "no report of the full cover";
    EXPECT_EQ(reports, std::vector<bool>{true});

    // Moved aside, the cover leaves the window in view; moved back, it covers it again.
    ASSERT_TRUE(server->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), QString::number(cover.window), QStringLiteral("700"), QStringLiteral("400")}));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 2; })) << "no report of the window seen again";
    ASSERT_TRUE(server->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), QString::number(cover.window), QStringLiteral("60"), QStringLiteral("60")}));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));

    // The cover goes for good.
    end(cover);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 4; })) << "no report when the cover went";
    settle();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

TEST_F(X11Occlusion, EveryWatchOfAWindowIsToldAndAnEndedOneNoLonger)
{
    std::vector<bool> first, second;
    auto firstWatch = watch(first);
    ASSERT_NE(firstWatch, nullptr);
    const XServer::Client cover = above(QStringLiteral("Cover"), QStringLiteral("100x40+60+60"));
    ASSERT_TRUE(waitUntil([&] { return first.size() == 1; }));

    // A watch that begins while the window is covered learns it from what is known already.
    auto secondWatch = watch(second);
    ASSERT_NE(secondWatch, nullptr);
    ASSERT_TRUE(waitUntil([&] { return second.size() == 1; })) << "the second watch was not told";
    EXPECT_EQ(second, std::vector<bool>{true});

    // Ending one watch leaves the other one following.
    firstWatch.reset();
    end(cover);
    ASSERT_TRUE(waitUntil([&] { return second.size() == 2; }));
    EXPECT_EQ(second, (std::vector<bool>{true, false}));
    EXPECT_EQ(first, std::vector<bool>{true});

    secondWatch.reset();
    above(QStringLiteral("Again"), QStringLiteral("100x40+60+60"));
    settle();
    EXPECT_EQ(second.size(), 2u) << "an ended watch is told nothing";
}

TEST_F(X11Occlusion, NoWatchForAWindowThatIsNotThereOrWithoutADisplay)
{
    const auto report = [](bool) {};
    EXPECT_EQ(platform->occlusionMonitor().watch(0, report), nullptr);
    EXPECT_EQ(platform->occlusionMonitor().watch(quint64(1) << 40, report), nullptr);
    const quint32 gone = server->createWindow(0, 0, 50, 50, 0x808080);
    server->destroyWindow(gone);
    EXPECT_EQ(platform->occlusionMonitor().watch(gone, report), nullptr) << "a window that has gone";
    X11Platform unreachable(X11PlatformOptions{QStringLiteral(":65000"), 0, {}});
    EXPECT_EQ(unreachable.occlusionMonitor().watch(watched.window, report), nullptr);
    // A window that cannot be watched leaves the monitor working for others.
    std::vector<bool> reports;
    const auto following = watch(reports);
    ASSERT_NE(following, nullptr);
}
