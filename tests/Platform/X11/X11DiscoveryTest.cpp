// The window list, running applications and accessibility reads against a real X server,
// window manager and xterm clients.

#include "support/X11TestSupport.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace tamso;
using namespace tamso::testing;

namespace {

// Creates the applications subdirectory, where the tests expect desktop entries to be found, under
// a directory they later hand to makePlatform. The group header and Type are already written here,
// so a body holds just the further keys, one to a line. ASSERT_TRUE returns from this helper
// alone: a file that cannot be opened marks the test as failed, but the caller goes on.
void writeEntry(const QTemporaryDir& dir, const QString& fileName, const QByteArray& body)
{
    QDir(dir.path()).mkpath(QStringLiteral("applications"));
    QFile file(dir.filePath(QStringLiteral("applications/") + fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

// Takes the frame in the order x, y, width, height and builds a map of the shape the window list
// uses, so that one comparison covers all four values and also fails on a missing or extra key.
QVariantMap boundsOf(const std::array<int, 4>& frame)
{
    return QVariantMap{{BoundsKey::x, double(frame[0])},
                       {BoundsKey::y, double(frame[1])},
                       {BoundsKey::width, double(frame[2])},
                       {BoundsKey::height, double(frame[3])}};
}

} // namespace

// Adds nothing to X11Test; it gives the unparameterised tests here a suite name of their own.
class X11Discovery : public X11Test {};

TEST_F(X11Discovery, ListsEachXtermFrontmostFirstWithTitleProcessAndFrame)
{
    // Declared before the platform so that it is destroyed after it: QTemporaryDir deletes its
    // directory when it goes out of scope.
    QTemporaryDir data;
    // StartupWMClass is what ties this entry to the clients, since xterm windows have the class
    // XTerm. The expected identifier is the file name without .desktop, and the expected owner
    // name is the Name key.
    writeEntry(data, QStringLiteral("org.example.Terminal.desktop"),
               "Name=Example Terminal\nStartupWMClass=XTerm\nExec=xterm\n");
    // For xterm a geometry counts character cells, then the offset in pixels: 50 columns by 10
    // rows at x 30, y 60. The two windows differ in both size and place, so mixing up their frames
    // would show.
    const auto alpha =
        xterm(QStringLiteral("Alpha window"), {QStringLiteral("-geometry"), QStringLiteral("50x10+30+60")});
    const auto beta =
        xterm(QStringLiteral("Beta window"), {QStringLiteral("-geometry"), QStringLiteral("70x14+400+300")});
    auto platform = makePlatform({data.path()});

    const auto list = platform->windowServer().windowList(WindowListOption::allWindows);
    for (const auto& [client, title] : {std::pair{alpha, "Alpha window"}, std::pair{beta, "Beta window"}}) {
        const auto entry = entryFor(list, client.window);
        ASSERT_TRUE(entry) << title;
        EXPECT_EQ(entry->value(WindowListKey::name).toString(), QString::fromLatin1(title));
        EXPECT_EQ(entry->value(WindowListKey::ownerPID).toInt(), client.pid);
        EXPECT_EQ(entry->value(WindowListKey::ownerName).toString(), QStringLiteral("Example Terminal"));
        EXPECT_EQ(entry->value(WindowListKey::layer).toInt(), 0);
        // With no opacity set on the window, the key is left out altogether rather than given as
        // 1.
        EXPECT_FALSE(entry->contains(WindowListKey::alpha));
        // The frame is read through the test server helper, not through the platform, so the
        // bounds are checked against a second source.
        const auto frame = server->frameOf(client.window);
        ASSERT_TRUE(frame);
        EXPECT_EQ(entry->value(WindowListKey::bounds).toMap(), boundsOf(*frame)) << title;

        const auto application = platform->workspace().runningApplication(client.pid);
        ASSERT_TRUE(application);
        EXPECT_EQ(application->activationPolicy, ActivationPolicy::regular);
        EXPECT_EQ(application->bundleIdentifier, QStringLiteral("org.example.Terminal"));
    }
    // The newer window was put on top.
    EXPECT_LT(indexOf(list, beta.window), indexOf(list, alpha.window));

    // Activating the older window must reverse the order just checked, which shows that the list
    // follows stacking and not age.
    ASSERT_TRUE(
        server->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(alpha.window)}));
    // The window manager restacks in its own time, so the list is polled. The test for >= 0
    // matters: a negative index for an unlisted alpha would otherwise count as being in front of
    // beta.
    EXPECT_TRUE(waitUntil([&] {
        const auto now = platform->windowServer().windowList(WindowListOption::allWindows);
        return indexOf(now, alpha.window) >= 0 && indexOf(now, alpha.window) < indexOf(now, beta.window);
    }));
}

// Uses three xterms, one for each state, and compares the two list options before asking
// accessibility about the same windows. The full list must keep what the on-screen list drops.
TEST_F(X11Discovery, MinimisedWindowsAndWindowsOnOtherDesktopsAreNotOnScreen)
{
    const auto shown = xterm(QStringLiteral("Shown"));
    const auto minimised = xterm(QStringLiteral("Minimised"));
    const auto elsewhere = xterm(QStringLiteral("Elsewhere"));
    auto platform = makePlatform();
    ASSERT_TRUE(
        server->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(minimised.window)}));
    // Desktops are numbered from zero, so "1" is the second one.
    ASSERT_TRUE(server->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("set_desktop_for_window"), QString::number(elsewhere.window), QStringLiteral("1")}));

    // All three conditions are judged on one list, so the poll ends only when a single answer has
    // the shown window and neither of the others.
    EXPECT_TRUE(waitUntil([&] {
        const auto onScreen = platform->windowServer().windowList(WindowListOption::onScreenOnly);
        return entryFor(onScreen, shown.window) && !entryFor(onScreen, minimised.window)
            && !entryFor(onScreen, elsewhere.window);
    }));
    const auto all = platform->windowServer().windowList(WindowListOption::allWindows);
    EXPECT_TRUE(entryFor(all, shown.window));
    EXPECT_TRUE(entryFor(all, minimised.window));
    EXPECT_TRUE(entryFor(all, elsewhere.window));

    Accessibility& accessibility = platform->accessibility();
    EXPECT_TRUE(accessibility.isProcessTrusted());
    // Each xterm is a process of its own, so exactly one window is expected for this pid. The size
    // is asserted, not merely expected, because front() on an empty list is undefined.
    const auto minimisedWindows = accessibility.windows(minimised.pid);
    ASSERT_TRUE(minimisedWindows);
    ASSERT_EQ(minimisedWindows->size(), 1);
    EXPECT_EQ(minimisedWindows->front().handle, numberOf(minimised.window));
    EXPECT_EQ(accessibility.isMinimized(minimisedWindows->front()), true);
    EXPECT_EQ(accessibility.title(minimisedWindows->front()), QStringLiteral("Minimised"));
    // These elements are put together by hand from a pid and a window number; they need not come
    // from windows() to be answered.
    EXPECT_EQ(accessibility.isMinimized({shown.pid, numberOf(shown.window)}), false);
    // Being on another desktop is not being minimised, although both keep a window out of the
    // on-screen list.
    EXPECT_EQ(accessibility.isMinimized({elsewhere.pid, numberOf(elsewhere.window)}), false);
    EXPECT_EQ(accessibility.document({shown.pid, numberOf(shown.window)}), std::nullopt);

    // Accessibility frames are the window list's frames.
    const auto entry = entryFor(all, shown.window);
    const auto bounds = entry->value(WindowListKey::bounds).toMap();
    EXPECT_EQ(accessibility.position({shown.pid, numberOf(shown.window)}),
              QPointF(bounds.value(BoundsKey::x).toDouble(), bounds.value(BoundsKey::y).toDouble()));
    EXPECT_EQ(accessibility.size({shown.pid, numberOf(shown.window)}),
              QSizeF(bounds.value(BoundsKey::width).toDouble(), bounds.value(BoundsKey::height).toDouble()));
    // An element whose window belongs to another process answers nothing.
    EXPECT_EQ(accessibility.title({shown.pid, numberOf(minimised.window)}), std::nullopt);
}

// How a window's kind shows in its layer and in its application's activation policy.
struct KindCase {
    // Serves as window title, failure message and test name suffix, so it must be unique and use
    // only characters GoogleTest allows in a name.
    const char* name;
    const char* windowType; // replaces _NET_WM_WINDOW_TYPE when set
    const char* addedState; // asked of the window manager when set
    // Whether the list of all windows has an entry for the window at all.
    bool listed;
    // Compared only when the window is listed; for an unlisted kind the value has no effect.
    bool layerZero;
    // Expected of the owning process, and checked even when its window is not listed.
    ActivationPolicy policy;
};

class X11WindowKinds : public X11Test, public ::testing::WithParamInterface<KindCase> {};

// Changes an xterm that is already open, then creates the platform, so the platform starts with
// the altered window. The policy is awaited first, and the list is read once after that.
TEST_P(X11WindowKinds, ShowInLayerAndActivationPolicy)
{
    const KindCase& kind = GetParam();
    const auto client = xterm(QString::fromLatin1(kind.name));
    // The type is written straight onto the window, whereas the state below is a request that the
    // window manager carries out later. That delay is why the policy is polled.
    if (kind.windowType)
        server->setProperty(client.window, "_NET_WM_WINDOW_TYPE", "ATOM", {server->atom(kind.windowType)});
    if (kind.addedState)
        server->requestState(client.window, true, kind.addedState);
    auto platform = makePlatform();

    EXPECT_TRUE(waitUntil([&] {
        const auto application = platform->workspace().runningApplication(client.pid);
        return application && application->activationPolicy == kind.policy;
    })) << kind.name;
    const auto entry = entryFor(platform->windowServer().windowList(WindowListOption::allWindows), client.window);
    ASSERT_EQ(bool(entry), kind.listed) << kind.name;
    if (entry) {
        // Only zero or non-zero is compared, so the exact layer of a dock or utility window is
        // left open.
        EXPECT_EQ(entry->value(WindowListKey::layer).toInt() == 0, kind.layerZero) << kind.name;
    }
}

// Layer and policy are separate results: skipTaskbar stays in layer 0 yet makes its application an
// accessory, while dock and utility change both. The desktop window is not listed, but its process
// still counts as an accessory and not as prohibited, which is the answer for a process with no
// windows.
INSTANTIATE_TEST_SUITE_P(
    Kinds, X11WindowKinds,
    ::testing::Values(
        KindCase{"normal", nullptr, nullptr, true, true, ActivationPolicy::regular},
        KindCase{"dialog", "_NET_WM_WINDOW_TYPE_DIALOG", nullptr, true, true, ActivationPolicy::regular},
        KindCase{"dock", "_NET_WM_WINDOW_TYPE_DOCK", nullptr, true, false, ActivationPolicy::accessory},
        KindCase{"utility", "_NET_WM_WINDOW_TYPE_UTILITY", nullptr, true, false, ActivationPolicy::accessory},
        KindCase{"skipTaskbar", nullptr, "_NET_WM_STATE_SKIP_TASKBAR", true, true, ActivationPolicy::accessory},
        KindCase{"desktop", "_NET_WM_WINDOW_TYPE_DESKTOP", nullptr, false, false, ActivationPolicy::accessory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Discovery, ProcessesWithoutWindowsAreBackgroundAndEndedOnesAreNotRunning)
{
    auto platform = makePlatform();
    // The test process is running but has opened no window in this test, so it must be found, with
    // the prohibited policy and no identifier, rather than be reported as absent.
    const auto own = platform->workspace().runningApplication(getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->activationPolicy, ActivationPolicy::prohibited);
    EXPECT_EQ(own->bundleIdentifier, std::nullopt);

    // The child leaves through _exit so that it does not run the exit handlers or flush the
    // buffers it copied from the test process.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    // Reaping the child removes it from the process table; until then it would remain as a zombie
    // and its pid would still exist.
    waitpid(ended, nullptr, 0);
    EXPECT_EQ(platform->workspace().runningApplication(ended), std::nullopt);
    // Neither 0 nor -1 names a process. To kill() they mean the caller's process group and every
    // process it may signal, so a lookup must not take them for a running application.
    EXPECT_EQ(platform->workspace().runningApplication(0), std::nullopt);
    EXPECT_EQ(platform->workspace().runningApplication(-1), std::nullopt);
}

// Which desktop entry, if any, an application's windows lead to.
struct IdentityCase {
    const char* name;
    // Pairs of file name and body, each passed to writeEntry; an empty list leaves the data
    // directory without entries.
    std::vector<std::pair<const char*, QByteArray>> entries;
    // Written to the window as _GTK_APPLICATION_ID; null leaves the property unset, as it does for
    // the KDE field below.
    const char* gtkApplicationId;
    const char* kdeDesktopFile;
    // Either a desktop entry's file name without .desktop or, when no entry fits, the window
    // class.
    const char* expectedIdentifier;
    const char* expectedOwnerName;
};

class X11AppIdentity : public X11Test, public ::testing::WithParamInterface<IdentityCase> {};

// Entries and window properties are all in place before the platform is created, so its first
// answers can be checked without polling. The identifier comes from the workspace and the owner
// name from the window list, and both must lead to the same entry.
TEST_P(X11AppIdentity, ComesFromTheMatchingDesktopEntryElseTheWindowClass)
{
    const IdentityCase& c = GetParam();
    QTemporaryDir data;
    for (const auto& [fileName, body] : c.entries)
        writeEntry(data, QString::fromLatin1(fileName), body);
    const auto client = xterm(QString::fromLatin1(c.name));
    if (c.gtkApplicationId)
        server->setProperty(client.window, "_GTK_APPLICATION_ID", "UTF8_STRING", 8, c.gtkApplicationId);
    if (c.kdeDesktopFile)
        server->setProperty(client.window, "_KDE_NET_WM_DESKTOP_FILE", "UTF8_STRING", 8, c.kdeDesktopFile);
    auto platform = makePlatform({data.path()});

    const auto application = platform->workspace().runningApplication(client.pid);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->bundleIdentifier, QString::fromLatin1(c.expectedIdentifier));
    const auto entry = entryFor(platform->windowServer().windowList(WindowListOption::allWindows), client.window);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value(WindowListKey::ownerName).toString(), QString::fromLatin1(c.expectedOwnerName));
}

// In gtkIdWins both entries could apply: the class XTerm leads to org.example.Term, but the
// window's GTK id names org.example.Gtk, and that one is expected. In kdePathUsesFileNameOnly
// everything up to the last slash is dropped, leaving org.example.Kde.desktop to be found in the
// data directory. The fileName entry has no StartupWMClass and matches by its own name, xterm. A
// hidden entry or an id without an entry leads back to the class, XTerm.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11AppIdentity,
    ::testing::Values(IdentityCase{"noEntry", {}, nullptr, nullptr, "XTerm", "XTerm"},
                      IdentityCase{"startupClass",
                                   {{"org.example.Term.desktop", "Name=Term\nStartupWMClass=XTerm\n"}},
                                   nullptr,
                                   nullptr,
                                   "org.example.Term",
                                   "Term"},
                      IdentityCase{"fileName", {{"xterm.desktop", "Name=Plain\n"}}, nullptr, nullptr, "xterm", "Plain"},
                      IdentityCase{"hiddenEntry",
                                   {{"org.example.Term.desktop", "Name=Term\nStartupWMClass=XTerm\nHidden=true\n"}},
                                   nullptr,
                                   nullptr,
                                   "XTerm",
                                   "XTerm"},
                      IdentityCase{"gtkIdWins",
                                   {{"org.example.Term.desktop", "Name=Term\nStartupWMClass=XTerm\n"},
                                    {"org.example.Gtk.desktop", "Name=Gtk\n"}},
                                   "org.example.Gtk",
                                   nullptr,
                                   "org.example.Gtk",
                                   "Gtk"},
                      IdentityCase{"kdePathUsesFileNameOnly",
                                   {{"org.example.Kde.desktop", "Name=Kde\n"}},
                                   nullptr,
                                   "/elsewhere/../org.example.Kde.desktop",
                                   "org.example.Kde",
                                   "Kde"},
                      IdentityCase{"unknownGtkIdFallsBack", {}, "org.example.Missing", nullptr, "XTerm", "XTerm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Discovery, HostilePropertiesAreBoundedAndDecodedSafely)
{
    const auto client = xterm(QStringLiteral("Hostile"));
    auto platform = makePlatform();
    // Fetches a new list on every call, so it sees the property as last written. A window missing
    // from the list gives an empty string, which fails the comparison instead of dereferencing an
    // empty optional.
    const auto titleOf = [&] {
        return entryFor(platform->windowServer().windowList(WindowListOption::allWindows), client.window)
            .value_or(QVariantMap{})
            .value(WindowListKey::name)
            .toString();
    };

    // The bytes c3 a9 are a valid é and must survive. ff and fe can never occur in UTF-8, so each
    // becomes one U+FFFD, which is ef bf bd in the expected text.
    server->setProperty(client.window, "_NET_WM_NAME", "UTF8_STRING", 8, QByteArray("Caf\xc3\xa9 \xff\xfe end"));
    EXPECT_EQ(titleOf(), QString::fromUtf8("Caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd end"));

    server->setProperty(client.window, "_NET_WM_NAME", "UTF8_STRING", 8, QByteArray(200000, 'x'));
    const QString longTitle = titleOf();
    // The two limits together demand a shortened title: an empty one would fail the first, the
    // full 200000 characters the second.
    EXPECT_GT(longTitle.size(), 1000);
    EXPECT_LE(longTitle.size(), 4096);

    // A claimed process identifier of the wrong type is ignored; the server knows the real one.
    server->setProperty(client.window, "_NET_WM_PID", "STRING", 8, QByteArray("1"));
    // The first value is the left border. 4000000000 is above 2147483647, the largest signed
    // 32-bit number, and added to the width as it stands it would break the limit of 2000 checked
    // below.
    server->setProperty(client.window, "_NET_FRAME_EXTENTS", "CARDINAL", {4000000000u, 0, 0, 0});
    // WM_CLASS normally holds two strings, each ended by a null byte; this value has neither
    // terminator and begins with control bytes. The window must still be listed.
    server->setProperty(client.window, "WM_CLASS", "STRING", 8, QByteArray("\x01\x02\x03garbage"));
    const auto entry = entryFor(platform->windowServer().windowList(WindowListOption::allWindows), client.window);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value(WindowListKey::ownerPID).toInt(), client.pid);
    EXPECT_LT(entry->value(WindowListKey::bounds).toMap().value(BoundsKey::width).toDouble(), 2000.0);

    // A window that claims to run on another machine names no process here.
    server->setProperty(client.window, "WM_CLIENT_MACHINE", "STRING", 8, QByteArray("elsewhere.example"));
    const auto remote = entryFor(platform->windowServer().windowList(WindowListOption::allWindows), client.window);
    ASSERT_TRUE(remote);
    // The window stays in the list; it is the owner key that is absent, not set to 0.
    EXPECT_FALSE(remote->contains(WindowListKey::ownerPID));

    // Full opacity is 0xffffffff, so 0x7fffffff is a hair under one half, well within the
    // tolerance of 0.001.
    server->setProperty(client.window, "_NET_WM_WINDOW_OPACITY", "CARDINAL", {0x7fffffffu});
    const auto translucent = entryFor(platform->windowServer().windowList(WindowListOption::allWindows), client.window);
    ASSERT_TRUE(translucent);
    EXPECT_NEAR(translucent->value(WindowListKey::alpha).toDouble(), 0.5, 0.001);
}

TEST_F(X11Discovery, VanishedWindowsAnswerNothing)
{
    const quint32 window = server->createWindow(100, 100, 300, 200, 0x00ff00);
    auto platform = makePlatform();
    // Listed (and so numbered) once the window manager manages it.
    ASSERT_TRUE(waitUntil([&] {
        return entryFor(platform->windowServer().windowList(WindowListOption::allWindows), window).has_value();
    }));
    // Holds a pid and a number, not the window itself, so it can still be used once the window is
    // gone. The owner is this process, which created the window.
    const AccessibilityElement element{getpid(), numberOf(window)};
    // The window was given no title, so a missing title alone would prove little. Requiring a
    // position as well shows that the element resolves now, and that the empty answers further
    // down come from the destruction.
    EXPECT_TRUE(waitUntil([&] {
        return platform->accessibility().title(element) == std::nullopt
            && platform->accessibility().position(element).has_value();
    }));
    server->destroyWindow(window);
    // Asked straight after the destruction with no polling: reads must give nullopt and actions
    // false at once, without waiting for a later list.
    EXPECT_EQ(platform->accessibility().position(element), std::nullopt);
    EXPECT_EQ(platform->accessibility().isMinimized(element), std::nullopt);
    EXPECT_FALSE(platform->accessibility().setMain(element, true));
    EXPECT_FALSE(platform->accessibility().setFocused(element, true));
    EXPECT_FALSE(platform->accessibility().raise(element));
    EXPECT_EQ(platform->windowServer().captureWindow(numberOf(window), 720), std::nullopt);
    EXPECT_FALSE(entryFor(platform->windowServer().windowList(WindowListOption::allWindows), window));
}

TEST_F(X11Discovery, RoundTripsOfOneDiscoveryDoNotGrowWithTheNumberOfWindows)
{
    // The long snapshot age keeps a snapshot from expiring in the middle of a discovery and adding
    // a round trip; here forgetSnapshot is what ends one.
    auto platform = makePlatform({}, 60.0);
    // The calls one discovery makes: both lists, then each owner and its windows' attributes.
    const auto discover = [&] {
        // Dropping the snapshot before reading the counter makes each discovery start afresh, and
        // the difference returned below covers this discovery alone.
        platform->forgetSnapshot();
        const quint64 before = platform->counters().roundTrips;
        // The result is not needed; the call is made for what it costs.
        platform->windowServer().windowList(WindowListOption::allWindows);
        const auto list = platform->windowServer().windowList(WindowListOption::onScreenOnly);
        for (const QVariant& value : *list) {
            const qint32 pid = value.toMap().value(WindowListKey::ownerPID).toInt();
            platform->workspace().runningApplication(pid);
            platform->accessibility().isProcessTrusted();
            for (const AccessibilityElement& element :
                 platform->accessibility().windows(pid).value_or(QList<AccessibilityElement>{})) {
                platform->accessibility().position(element);
                platform->accessibility().size(element);
                platform->accessibility().isMinimized(element);
                platform->accessibility().title(element);
            }
        }
        return std::pair{platform->counters().roundTrips - before, list->size()};
    };

    xterm(QStringLiteral("One"));
    const auto [fewTrips, fewWindows] = discover();
    // Each xterm adds a process as well as a window, so both loops in discover have more to do. At
    // even one round trip per window, the count would rise by at least four.
    for (int i = 0; i < 4; ++i)
        xterm(QStringLiteral("More %1").arg(i));
    const auto [manyTrips, manyWindows] = discover();
    EXPECT_GE(manyWindows, fewWindows + 4);
    EXPECT_EQ(manyTrips, fewTrips);
    // The root's lists, the windows that are new, and one to see their marks written.
    EXPECT_LE(manyTrips, 3u);
    // Nothing changed: one round trip tells so, and nothing is read again.
    const auto [unchangedTrips, unchangedWindows] = discover();
    EXPECT_EQ(unchangedWindows, manyWindows);
    EXPECT_EQ(unchangedTrips, 1u);
}

// Runs 4 threads of 25 rounds over 2 windows, 200 checks in all, mixing list, workspace,
// accessibility and capture calls on one platform.
TEST_F(X11Discovery, ReadsFromSeveralThreadsAtOnceAgree)
{
    const auto left = xterm(QStringLiteral("Left"));
    const auto right = xterm(QStringLiteral("Right"));
    // Snapshots age out within the run, so threads replace them while others read them.
    auto platform = makePlatform({}, 0.002);
    // Atomic because all four threads add to it; the total is judged once, on the main thread,
    // after they have finished.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Captures by reference, which holds because the threads are joined before the platform,
        // the clients and the counter go out of scope.
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                const auto list = platform->windowServer().windowList(WindowListOption::allWindows);
                for (const auto& [client, title] : {std::pair{left, "Left"}, std::pair{right, "Right"}}) {
                    const auto entry = entryFor(list, client.window);
                    const auto application = platform->workspace().runningApplication(client.pid);
                    // The order of the conditions matters: entry and application are tested before
                    // they are dereferenced, so a missing one counts as a failure instead of
                    // ending the run.
                    const bool ok = entry && entry->value(WindowListKey::name).toString() == QLatin1String(title)
                        && application && application->activationPolicy == ActivationPolicy::regular
                        && platform->accessibility().title({client.pid, numberOf(client.window)})
                            == QLatin1String(title)
                        && platform->windowServer().captureWindow(numberOf(client.window), 64).has_value();
                    if (!ok)
                        ++failures;
                }
            }
        });
    }
    // Every thread must be joined before the vector is destroyed, as destroying a joinable
    // std::thread terminates the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
