// Window numbers, which listed windows count as clients, whom terminate may signal and what
// capture may cost the server, against a real server whose other clients may be hostile.

#include "support/X11TestSupport.h"

#include "Model/WindowDiscovery.h"
#include "Platform/DefaultsStore.h"
#include "Platform/X11/WindowSerials.h"
#include "Platform/X11/X11Session.h"

#include <QProcess>

#include <atomic>
#include <future>
#include <map>
#include <set>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

using namespace tamso;
using namespace tamso::testing;

namespace {

const QString serialKey = QStringLiteral("tamso.x11.windowSerial");

class MapSettings : public DefaultsStore {
public:
    std::map<QString, DefaultsValue> values;
    std::optional<DefaultsValue> value(const QString& key) const override
    {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<DefaultsValue>(it->second);
    }
    bool setValue(const QString& key, const DefaultsValue& value) override
    {
        values[key] = value;
        return true;
    }
    bool remove(const QString& key) override { return values.erase(key) > 0; }
};

std::optional<QVariantList> allWindows(X11Platform& platform)
{
    return platform.windowServer().windowList(WindowListOption::allWindows);
}

QString titleOf(const std::optional<QVariantMap>& entry)
{
    return entry ? entry->value(WindowListKey::name).toString() : QString();
}

} // namespace

class X11Identity : public X11Test {
protected:
    std::unique_ptr<X11Platform> makePlatform(DefaultsStore* settings)
    {
        return std::make_unique<X11Platform>(
            X11PlatformOptions{server->display(), 0, {emptyDataDirectory.path()}, settings});
    }
};

TEST_F(X11Identity, AClosedWindowsNumberAndPreviewNeverPassToTheNextWindowWithItsId)
{
    auto platform = X11Test::makePlatform();
    QList<quint32> numbers;
    QSet<quint32> ids;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto client = xterm(QStringLiteral("Reused %1").arg(i));
        ASSERT_NE(client.window, 0u);
        // Listed once the window manager has taken it on (it may list it a moment before).
        std::optional<QVariantList> list;
        ASSERT_TRUE(waitUntil([&] { return entryFor(list = allWindows(*platform), client.window).has_value(); }));
        const quint32 number = numberOf(client.window);
        EXPECT_EQ(titleOf(entryWithNumber(list, number)), QStringLiteral("Reused %1").arg(i));
        // A goal is kept under the number, so a number handed on would hand on the goal.
        EXPECT_FALSE(numbers.contains(number)) << "number " << number << " named a closed window";
        // Every window gets its preview, also one whose id a previewed window had.
        EXPECT_TRUE(waitUntil([&] { return platform->windowServer().captureWindow(number, 64).has_value(); }, 3000));
        numbers << number;
        ids << client.window;
        server->stop(client.pid);
        EXPECT_TRUE(waitUntil([&] { return !entryWithNumber(allWindows(*platform), number); }));
        EXPECT_EQ(platform->windowServer().captureWindow(number, 64), std::nullopt);
    }
    // What makes this matter: the server gives a closed client's ids to the next one.
    EXPECT_LT(ids.size(), 3) << "the server gave every xterm a new id; the reuse was not exercised";
}

TEST_F(X11Identity, AWindowMadeAtAGoneWindowsIdWithItsMarkGetsANumberOfItsOwn)
{
    auto platform = X11Test::makePlatform();
    const auto xdotool = [&](QStringList arguments) { return server->run(QStringLiteral("xdotool"), arguments); };
    // A window of the client that takes another one in, as an embedding application does: the
    // embedded window leaves the list and the root's children, and goes unseen by the root.
    const quint32 holder = server->createWindow(400, 300, 320, 220, 0x203040);
    // How the first window leaves, and whether a poll sees the list without it before a window
    // of the same client takes its id again and copies its mark. Withdrawn without going, it is
    // still the same window when it comes back.
    enum class Leaving { destroyed, embedded, withdrawn };
    const struct {
        const char* name;
        Leaving leaving;
        bool destroyed;
        bool pollBetween;
    } cases[] = {
        {"destroyed and made again at once", Leaving::destroyed, true, false},
        {"destroyed, polled, made again", Leaving::destroyed, true, true},
        {"embedded, polled, destroyed, made again", Leaving::embedded, true, true},
        {"withdrawn, polled, destroyed, made again", Leaving::withdrawn, true, true},
        {"withdrawn, polled, shown again", Leaving::withdrawn, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 id = server->createWindow(60, 60, 300, 200, 0x884422);
        ASSERT_TRUE(waitUntil([&] { return entryFor(allWindows(*platform), id).has_value(); }));
        const quint32 number = numberOf(id);
        ASSERT_NE(number, 0u);
        if (c.leaving != Leaving::destroyed) {
            ASSERT_TRUE(c.leaving == Leaving::embedded
                            ? xdotool({QStringLiteral("windowreparent"), QString::number(id), QString::number(holder)})
                            : xdotool({QStringLiteral("windowunmap"), QString::number(id)}));
            // Out of the window manager's list, and polled so: the platform no longer lists it.
            ASSERT_TRUE(waitUntil([&] {
                return !server->clientList().contains(id) && !entryWithNumber(allWindows(*platform), number);
            })) << "the window manager kept it listed";
        }
        if (c.destroyed) {
            server->destroyWindow(id);
            if (c.pollBetween)
                allWindows(*platform);
            server->createWindow(60, 60, 300, 200, 0x224488, id);
            server->setProperty(id, "_TAMSO_WINDOW_SERIAL", "CARDINAL", {number});
            if (!c.pollBetween) {
                // Before any poll lists it: what the platform last listed under the number is gone.
                ASSERT_TRUE(waitUntil([&] { return server->isViewable(id) && server->hasProperty(id, "WM_STATE"); }));
                EXPECT_EQ(platform->windowServer().captureWindow(number, 64), std::nullopt);
                EXPECT_EQ(platform->accessibility().position({qint32(getpid()), number}), std::nullopt);
            }
        } else {
            ASSERT_TRUE(xdotool({QStringLiteral("windowmap"), QString::number(id)}));
        }
        std::optional<QVariantList> list;
        ASSERT_TRUE(waitUntil([&] {
            list = allWindows(*platform);
            return server->hasProperty(id, "WM_STATE") && entryFor(list, id).has_value();
        })) << "the window at the id was not listed";
        if (c.destroyed) {
            EXPECT_NE(numberOf(id), number) << "a gone window's number named the next window with its id";
            EXPECT_FALSE(entryWithNumber(list, number));
            EXPECT_EQ(platform->windowServer().captureWindow(number, 64), std::nullopt);
            EXPECT_EQ(platform->accessibility().position({qint32(getpid()), number}), std::nullopt);
        } else {
            EXPECT_EQ(numberOf(id), number) << "a window that came back lost its number";
        }
        server->destroyWindow(id);
    }
    server->destroyWindow(holder);
}

TEST_F(X11Identity, AWindowOpenAcrossARestartKeepsItsNumberAndForgedMarksGetFreshOnes)
{
    MapSettings settings;
    const auto kept = xterm(QStringLiteral("Kept"));
    quint32 number = 0;
    {
        auto first = makePlatform(&settings);
        allWindows(*first);
        number = numberOf(kept.window);
        ASSERT_NE(number, 0u);
    }
    const double* recorded = std::get_if<double>(&settings.values[serialKey]);
    ASSERT_NE(recorded, nullptr);
    const auto highest = quint32(*recorded);
    EXPECT_GE(highest, number);

    // A mark no Tamso gave: above every serial handed out.
    const auto invented = xterm(QStringLiteral("Invented"));
    server->setProperty(invented.window, "_TAMSO_WINDOW_SERIAL", "CARDINAL", {highest + 1000});

    auto second = makePlatform(&settings);
    const auto list = allWindows(*second);
    EXPECT_EQ(numberOf(kept.window), number);
    EXPECT_EQ(titleOf(entryWithNumber(list, number)), QStringLiteral("Kept"));
    const quint32 inventedNumber = numberOf(invented.window);
    EXPECT_GT(inventedNumber, highest); // fresh, above every earlier session's serials
    EXPECT_LT(inventedNumber, highest + 1000);
    EXPECT_EQ(titleOf(entryWithNumber(list, inventedNumber)), QStringLiteral("Invented"));

    // A copy of a live window's mark: the window that has it keeps it, the copy gets a fresh one.
    server->setProperty(invented.window, "_TAMSO_WINDOW_SERIAL", "CARDINAL", {number});
    const auto after = allWindows(*second);
    EXPECT_EQ(titleOf(entryWithNumber(after, number)), QStringLiteral("Kept"));
    const quint32 copyNumber = numberOf(invented.window);
    EXPECT_NE(copyNumber, number);
    EXPECT_NE(copyNumber, inventedNumber);
    EXPECT_EQ(titleOf(entryWithNumber(after, copyNumber)), QStringLiteral("Invented"));
    EXPECT_EQ(after->size(), list->size());

    // Met first after a restart, two windows with one mark cannot tell which is the true one:
    // neither may take the number (and a goal) the other may have had.
    server->setProperty(invented.window, "_TAMSO_WINDOW_SERIAL", "CARDINAL", {number});
    second.reset();
    auto third = makePlatform(&settings);
    const auto strangers = allWindows(*third);
    EXPECT_FALSE(entryWithNumber(strangers, number));
    EXPECT_NE(numberOf(kept.window), numberOf(invented.window));
    EXPECT_EQ(strangers->size(), list->size());
}

TEST_F(X11Identity, UnreadableSettingsStillGiveNumbersAndAreReplaced)
{
    MapSettings settings;
    settings.values[serialKey] = QStringLiteral("not a number");
    const auto client = xterm(QStringLiteral("Numbered"));
    auto platform = makePlatform(&settings);
    const auto list = allWindows(*platform);
    ASSERT_NE(numberOf(client.window), 0u);
    EXPECT_EQ(titleOf(entryWithNumber(list, numberOf(client.window))), QStringLiteral("Numbered"));
    EXPECT_TRUE(std::holds_alternative<double>(settings.values[serialKey]));
}

TEST_F(X11Identity, ASpoofedClientListListsNeitherTheRootNorAFrame)
{
    const auto real = xterm(QStringLiteral("Real"));
    const auto frame = server->topLevelOf(real.window);
    ASSERT_TRUE(frame);
    ASSERT_NE(*frame, real.window) << "openbox should have framed the xterm";
    auto platform = X11Test::makePlatform();
    // Any client may write the root's lists (bottom to top).
    server->setProperty(server->root(), "_NET_CLIENT_LIST_STACKING", "WINDOW", {server->root(), *frame, real.window});
    const auto list = allWindows(*platform);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(titleOf(entryFor(list, real.window)), QStringLiteral("Real"));
    for (const QVariant& value : *list) {
        const QVariant pid = value.toMap().value(WindowListKey::ownerPID);
        EXPECT_NE(pid.toInt(), int(server->serverPid()));
        EXPECT_NE(pid.toInt(), int(server->windowManagerPid()));
    }
}

TEST(X11Processes, OnlyProcessLeadersOtherThanInitAreCreditedWithWindows)
{
    std::promise<pid_t> thread;
    std::promise<void> release;
    std::thread helper([&] {
        thread.set_value(pid_t(::syscall(SYS_gettid)));
        release.get_future().wait();
    });
    const pid_t threadId = thread.get_future().get();
    X11Platform platform(X11PlatformOptions{QStringLiteral(":65001"), 0, {}}); // no display needed
    Workspace& workspace = platform.workspace();
    // A thread of ours: a signal to it would end our whole process.
    EXPECT_FALSE(workspace.terminate(threadId));
    // What a window's claimed or reported owner must be to be credited with it at all.
    const struct {
        const char* name;
        qint32 pid;
        bool credited;
    } owners[] = {
        {"our thread", threadId, false}, {"init", 1, false},
        {"nothing", 0, false},           {"a process group", -getpid(), false},
        {"ourselves", getpid(), true},   {"no such process", 0x3ffffff0, false},
    };
    for (const auto& owner : owners)
        EXPECT_EQ(x11::isCreditableProcess(owner.pid), owner.credited) << owner.name;
    release.set_value();
    helper.join();
    EXPECT_FALSE(workspace.terminate(getpid()));
    EXPECT_FALSE(workspace.terminate(1));
}

TEST_F(X11Identity, TerminateRefusesAThreadOfOursAndAProcessWithoutWindows)
{
    auto platform = X11Test::makePlatform();
    Workspace& workspace = platform->workspace();
    std::promise<pid_t> thread;
    std::promise<void> release;
    std::thread helper([&] {
        thread.set_value(pid_t(::syscall(SYS_gettid)));
        release.get_future().wait();
    });
    // Our own window, so our process owns a client window on the display as applications do.
    const quint32 own = server->createWindow(50, 50, 200, 150, 0x808080);
    ASSERT_TRUE(waitUntil([&] { return entryFor(allWindows(*platform), own).has_value(); }));
    EXPECT_FALSE(workspace.terminate(thread.get_future().get()));
    release.set_value();
    helper.join();
    server->destroyWindow(own);

    // A running process without a window here, as a number reused since the last poll would be.
    QProcess windowless;
    windowless.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(windowless.waitForStarted());
    EXPECT_FALSE(workspace.terminate(qint32(windowless.processId())));
    EXPECT_FALSE(windowless.waitForFinished(300)) << "the windowless process was signalled";
    windowless.kill();
    windowless.waitForFinished();

    const auto application = xterm(QStringLiteral("Leader"));
    EXPECT_TRUE(workspace.terminate(application.pid));
    EXPECT_TRUE(waitUntil([&] { return server->hasExited(application.pid); }));
}

TEST_F(X11Identity, AHugeWindowIsNotCapturedAndTheServerDoesNotGrow)
{
    // Mapped at a modest size, then grown as a client may ask: the window manager places new
    // windows on the screen but lets a client resize itself.
    const quint32 huge = server->createWindow(0, 0, 300, 200, 0x336699);
    auto platform = X11Test::makePlatform();
    ASSERT_TRUE(server->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowsize"), QString::number(huge), QStringLiteral("32767"), QStringLiteral("32767")}));
    ASSERT_TRUE(waitUntil([&] {
        const auto size = server->sizeOf(huge);
        return size && qint64(size->first) * size->second > qint64(8192) * 8192;
    })) << "the window did not grow";
    ASSERT_TRUE(waitUntil([&] { return entryFor(allWindows(*platform), huge).has_value(); }));
    const auto before = server->serverResidentBytes();
    ASSERT_TRUE(before);
    EXPECT_EQ(platform->windowServer().captureWindow(numberOf(huge), 720), std::nullopt);
    EXPECT_EQ(platform->windowServer().captureWindow(numberOf(huge), 0), std::nullopt);
    server->sync();
    const auto after = server->serverResidentBytes();
    ASSERT_TRUE(after);
    EXPECT_LT(*after, *before + 64 * 1024 * 1024) << "the server grew from " << *before << " to " << *after;
    server->destroyWindow(huge);
}

TEST_F(X11Identity, TwoMaximisedLookAlikeWindowsOfOneApplicationAreBothListedAndEachRaisesItself)
{
    // One process (this one), two windows with one title and, maximised, one frame.
    const quint32 windows[] = {server->createWindow(10, 10, 300, 200, 0xff0000),
                               server->createWindow(40, 40, 300, 200, 0x0000ff)};
    for (quint32 window : windows) {
        server->setProperty(window, "_NET_WM_NAME", "UTF8_STRING", 8, QByteArray("Twin"));
        server->requestState(window, true, "_NET_WM_STATE_MAXIMIZED_VERT");
        server->requestState(window, true, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    ASSERT_TRUE(waitUntil([&] {
        const auto a = server->frameOf(windows[0]), b = server->frameOf(windows[1]);
        return a && b && *a == *b;
    })) << "the windows did not end with one frame";
    auto platform = X11Test::makePlatform();
    const QList<WindowItem> listed =
        WindowDiscovery::visibleWindows(0, platform->windowServer(), platform->accessibility(), platform->workspace());
    for (quint32 window : windows) {
        const quint32 number = numberOf(window);
        EXPECT_TRUE(std::any_of(
            listed.begin(), listed.end(),
            [&](const WindowItem& item) { return item.id == number && item.title == QLatin1String("Twin"); }))
            << "window " << window << " vanished";
    }
    Accessibility& accessibility = platform->accessibility();
    for (quint32 window : {windows[0], windows[1], windows[0]}) {
        const auto element = accessibility.windowElement(getpid(), numberOf(window));
        ASSERT_TRUE(element);
        accessibility.setMinimized(*element, false);
        accessibility.setMain(*element, true);
        accessibility.setFocused(*element, true);
        accessibility.raise(*element);
        EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == window; })) << window;
    }
    for (quint32 window : windows)
        server->destroyWindow(window);
}

TEST(X11WindowSerials, SerialsTakenOnAnyThreadNeverRepeatAndARestartStartsAboveThem)
{
    MapSettings settings;
    std::set<quint32> taken;
    {
        x11::WindowSerials serials(&settings);
        // Far more than one reserved block, taken on a background thread while this thread (the
        // settings' own) runs its event loop and tops the reservation up.
        std::atomic<bool> done = false;
        std::thread taker([&] {
            int misses = 0;
            // A miss waits for the top-up, as a window waits for the next poll to be listed.
            while (taken.size() < 5000 && misses < 10000) {
                if (const auto serial = serials.take()) {
                    EXPECT_TRUE(taken.insert(*serial).second) << *serial;
                } else {
                    ++misses;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            done = true;
        });
        waitUntil([&] { return done.load(); }, 20000);
        taker.join();
        ASSERT_EQ(taken.size(), 5000u);
        const double* recorded = std::get_if<double>(&settings.values[serialKey]);
        ASSERT_NE(recorded, nullptr);
        EXPECT_GE(*recorded, double(*taken.rbegin())) << "a serial was handed out before it was recorded";
        EXPECT_EQ(serials.highest(), *taken.rbegin());
    }
    x11::WindowSerials restarted(&settings);
    const auto first = restarted.take();
    ASSERT_TRUE(first);
    EXPECT_GT(*first, *taken.rbegin());
}
