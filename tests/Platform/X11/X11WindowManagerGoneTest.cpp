// Displays whose window manager ended (a crash, a restart, a switch): it leaves its lists and
// the name of its check window on the root. Windows opened after it ended are listed all the
// same, as where no window manager ever ran, and its leftover lists are not trusted.

#include "support/X11TestSupport.h"

using namespace tamso;
using namespace tamso::testing;

namespace {

// A display of its own whose window manager is ended, and reads on it.
class X11WindowManagerGone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = XServer::skipReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        QString error;
        server = XServer::start(&error);
        ASSERT_TRUE(server) << error.toStdString();
    }

    std::unique_ptr<X11Platform> makePlatform()
    {
        return std::make_unique<X11Platform>(X11PlatformOptions{server->display(), 0, {data.path()}});
    }
    quint32 numberOn(quint32 window) { return server->cardinal(window, "_TAMSO_WINDOW_SERIAL").value_or(0); }
    QString titleListed(X11Platform& platform, quint32 window)
    {
        const auto list = platform.windowServer().windowList(WindowListOption::allWindows);
        const auto entry = entryWithNumber(list, numberOn(window));
        return entry ? entry->value(WindowListKey::name).toString() : QString();
    }
    bool listed(X11Platform& platform, quint32 number)
    {
        return entryWithNumber(platform.windowServer().windowList(WindowListOption::allWindows), number).has_value();
    }

    std::unique_ptr<XServer> server;
    QTemporaryDir data;
};

} // namespace

TEST_F(X11WindowManagerGone, WindowsOpenedAfterItEndedAreListedAndItsLeftoverListIsNotTrusted)
{
    auto platform = makePlatform();

    const QString titles[] = {QStringLiteral("Before one"), QStringLiteral("Before two")};
    std::vector<XServer::Client> before;
    for (const QString& title : titles) {
        const auto client = server->startXterm(title);
        ASSERT_TRUE(client) << title.toStdString();
        before.push_back(*client);
        EXPECT_EQ(titleListed(*platform, client->window), title);
    }
    const quint32 firstNumber = numberOn(before[0].window);

    server->stop(server->windowManagerPid());
    ASSERT_FALSE(server->clientList().isEmpty()) << "the window manager took its list along; nothing left to mislead";

    const auto after = server->startUnmanagedXterm(QStringLiteral("After"));
    ASSERT_TRUE(after);
    EXPECT_TRUE(waitUntil([&] { return titleListed(*platform, after->window) == QLatin1String("After"); }, 5000))
        << "a window opened after the window manager ended is not listed";
    // The windows it managed are the root's own children again, and keep their numbers.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(waitUntil([&] { return titleListed(*platform, before[i].window) == titles[i]; }, 5000)) << i;
    EXPECT_EQ(numberOn(before[0].window), firstNumber);
    EXPECT_EQ(titleListed(*makePlatform(), after->window), QLatin1String("After")) << "a session started now";

    // A window that exists but does not name itself is no window manager's check window either,
    // whatever list comes with it.
    const quint32 impostor = server->createWindow(500, 400, 120, 90, 0x446688);
    server->setProperty(server->root(), "_NET_SUPPORTING_WM_CHECK", "WINDOW", {impostor});
    server->setProperty(server->root(), "_NET_CLIENT_LIST_STACKING", "WINDOW", {before[0].window});
    EXPECT_EQ(titleListed(*platform, after->window), QLatin1String("After"));
    EXPECT_EQ(titleListed(*makePlatform(), after->window), QLatin1String("After"));

    // Once it names itself it is taken for a window manager at work, and its list is what counts.
    server->setProperty(impostor, "_NET_SUPPORTING_WM_CHECK", "WINDOW", {impostor});
    EXPECT_TRUE(waitUntil([&] { return titleListed(*platform, after->window).isEmpty(); }, 5000));
    EXPECT_EQ(titleListed(*platform, before[0].window), titles[0]);
}

TEST_F(X11WindowManagerGone, AWindowTakenIntoAnotherKeepsItsNumberOnlyWhileItLives)
{
    // The root's children are the clients now. A window taken into another one, as an embedding
    // application does, leaves the list while it lives; once it is gone, a window made at its id
    // with its mark is another window.
    server->stop(server->windowManagerPid());
    auto platform = makePlatform();
    const quint32 holder = server->createWindow(300, 300, 200, 150, 0x305070);
    const quint32 embedded = server->createWindow(320, 320, 160, 120, 0x705030);
    ASSERT_TRUE(waitUntil([&] { return listed(*platform, numberOn(embedded)); }));
    const quint32 embeddedNumber = numberOn(embedded);
    ASSERT_NE(embeddedNumber, 0u);
    ASSERT_TRUE(server->run(QStringLiteral("xdotool"),
                            {QStringLiteral("windowreparent"), QString::number(embedded), QString::number(holder)}));
    ASSERT_TRUE(waitUntil([&] { return !listed(*platform, embeddedNumber); }));
    server->destroyWindow(embedded);
    platform->windowServer().windowList(WindowListOption::allWindows);
    server->createWindow(320, 320, 160, 120, 0x507030, embedded);
    server->setProperty(embedded, "_TAMSO_WINDOW_SERIAL", "CARDINAL", {embeddedNumber});
    EXPECT_TRUE(waitUntil([&] { return listed(*platform, numberOn(embedded)); }));
    EXPECT_NE(numberOn(embedded), embeddedNumber) << "a gone window's number named the next window with its id";
    server->destroyWindow(embedded);
    server->destroyWindow(holder);
}
