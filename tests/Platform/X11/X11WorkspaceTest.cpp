// Launching, icons, the clipboard, reduced motion, and the platform without a display.

#include "support/X11TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>

using namespace tamso;
using namespace tamso::testing;

namespace {

// Replaces PATH for one scope, so the programs the platform finds are the test's.
class ScopedPath {
public:
    // The old value is saved in the initialiser, before the body overwrites it. The change applies
    // to the whole process until the scope ends.
    explicit ScopedPath(const QString& path) : m_old(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~ScopedPath() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

// Returns nothing because ASSERT_TRUE needs a void function; a failed open ends this helper, not
// the calling test.
void writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before it is made executable, since Linux refuses to run a file that is still open
    // for writing.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// Builds one icon as _NET_WM_ICON holds it: width, height, then one ARGB word per pixel. A side of
// 16 gives 2 + 256 = 258 words.
std::vector<quint32> iconWords(int side, QRgb colour)
{
    std::vector<quint32> words{quint32(side), quint32(side)};
    words.insert(words.end(), std::size_t(side * side), colour);
    return words;
}

} // namespace

class X11Workspace : public X11Test {};

TEST_F(X11Workspace, LaunchedTerminalWindowIsRecognisedByTheAnnouncedIdentifier)
{
    X11Platform platform(X11PlatformOptions{server->display(), 0, {}}); // the installed desktop entries
    Workspace& workspace = platform.workspace();
    const QString identifier = workspace.bundleIdentifier(LaunchableApplication::terminal);
    ASSERT_FALSE(identifier.isEmpty());
    // Numbers of the windows already open, so that an earlier terminal with the same identifier is
    // not taken for the launched one.
    QSet<quint32> known;
    const auto before = platform.windowServer().windowList(WindowListOption::allWindows);
    for (const QVariant& entry : *before)
        known.insert(entry.toMap().value(WindowListKey::number).toUInt());

    ASSERT_TRUE(workspace.launchNewWindow(LaunchableApplication::terminal));
    std::optional<qint32> launched;
    EXPECT_TRUE(waitUntil([&] {
        const auto now = platform.windowServer().windowList(WindowListOption::allWindows);
        for (const QVariant& value : *now) {
            const QVariantMap entry = value.toMap();
            const qint32 pid = entry.value(WindowListKey::ownerPID).toInt();
            const auto application = workspace.runningApplication(pid);
            // Three things must hold together: the window is new, its owner is found as a running
            // application, and that application carries the identifier announced before the
            // launch.
            if (!known.contains(entry.value(WindowListKey::number).toUInt()) && application
                && application->bundleIdentifier == identifier)
                launched = pid;
        }
        return launched.has_value();
    })) << "no new window with the identifier "
        << identifier.toStdString();
    // The wait above only records a failure and goes on, so there may be no pid to end. The
    // platform started this program, not the fixture, so TearDown would not stop it.
    if (launched) {
        EXPECT_TRUE(workspace.terminate(*launched));
    }
}

TEST_F(X11Workspace, AProgramThatIsNotInstalledIsAFailedLaunch)
{
    QTemporaryDir emptyPath;
    X11Platform platform(X11PlatformOptions{server->display(), 0, {}});
    // Set once the platform exists, so the programs have to be looked for at launch time, in a
    // folder that holds none.
    const ScopedPath path(emptyPath.path());
    EXPECT_FALSE(platform.workspace().launchNewWindow(LaunchableApplication::terminal));
    EXPECT_FALSE(platform.workspace().launchNewWindow(LaunchableApplication::chrome));
    // The identifier still names what the program's windows would carry.
    EXPECT_FALSE(platform.workspace().bundleIdentifier(LaunchableApplication::terminal).isEmpty());
    EXPECT_FALSE(platform.workspace().bundleIdentifier(LaunchableApplication::chrome).isEmpty());
}

// Tamso sets variables for itself (its platform plugin, a runtime folder of its own); the
// programs it opens get the session's environment instead, with the display it runs on.
TEST_F(X11Workspace, ALaunchedProgramGetsTheLaunchEnvironmentNotTamsosOwn)
{
    QTemporaryDir bin;
    const QString seen = bin.filePath(QStringLiteral("environment"));
    // The script writes to a second name and renames it when done. The rename happens in one step,
    // so once the file exists under its final name it is complete and can be read.
    writeFile(bin.filePath(QStringLiteral("x-terminal-emulator")), "#!/bin/sh\nenv > \"$SEEN_AT.part\" && mv \"$SEEN_AT.part\" \"$SEEN_AT\"\n",
              true);
    const ScopedPath path(bin.path());
    QProcessEnvironment session;
    // The script is found through the process's PATH, which holds only the test folder, but runs
    // with this one, where env and mv are found.
    session.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    session.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/session"));
    session.insert(QStringLiteral("SEEN_AT"), seen);
    // Values of the process itself that must not reach the program: the first is missing from the
    // session, the second differs from it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", "/tmp/tamso-own");
    X11PlatformOptions options{server->display(), 0, {}};
    options.launchEnvironment = session;
    X11Platform platform(options);
    ASSERT_TRUE(platform.workspace().launchNewWindow(LaunchableApplication::terminal));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(seen); })) << "the program did not start";
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("XDG_RUNTIME_DIR=/run/user/session")));
    // The session set above has no DISPLAY, so this line can only come from the platform adding
    // its own.
    EXPECT_TRUE(lines.contains(QStringLiteral("DISPLAY=") + server->display()));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QStringLiteral("QT_QPA_PLATFORM=")); }));
}

TEST_F(X11Workspace, IconIsTheWindowIconNearestThirtyTwoElseTheEntryIcon)
{
    QTemporaryDir data;
    // StartupWMClass matches the class xterm gives its windows, which ties this entry and its icon
    // to the client.
    writeFile(data.filePath(QStringLiteral("applications/org.example.Icon.desktop")),
              "[Desktop Entry]\nType=Application\nName=Icon\nStartupWMClass=XTerm\nIcon=example-icon\n");
    QImage themed(32, 32, QImage::Format_ARGB32);
    themed.fill(qRgb(0, 255, 0));
    // QImage::save does not create folders. hicolor is the theme that icon look-up falls back on.
    QDir().mkpath(data.filePath(QStringLiteral("icons/hicolor/32x32/apps")));
    ASSERT_TRUE(themed.save(data.filePath(QStringLiteral("icons/hicolor/32x32/apps/example-icon.png"))));
    const auto client = xterm(QStringLiteral("Iconic"));
    auto platform = makePlatform({data.path()});

    // Three icons back to back in one property, with sides 16, 48 and 30. They are 16, 16 and 2
    // away from 32, so the blue 30 wins. It comes last, so the reader has to step over the first
    // two by their stated sizes.
    std::vector<quint32> icons = iconWords(16, 0xffff0000u);
    for (quint32 word : iconWords(48, 0xff00ff00u))
        icons.push_back(word);
    for (quint32 word : iconWords(30, 0xff0000ffu))
        icons.push_back(word);
    server->setProperty(client.window, "_NET_WM_ICON", "CARDINAL", icons);
    auto icon = platform->workspace().icon(client.pid);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(30, 30));
    EXPECT_EQ(icon->pixel(5, 5), 0xff0000ffu);

    // An icon whose size disagrees with its data is ignored; the desktop entry's icon stands in.
    server->setProperty(client.window, "_NET_WM_ICON", "CARDINAL", {100000u, 100000u, 1u, 2u, 3u});
    // The property now claims 100000 by 100000 pixels, a product too large for 32 bits, with three
    // words of data behind it. Green at 32 by 32 shows that the themed file was used.
    icon = platform->workspace().icon(client.pid);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(icon->pixel(5, 5), qRgb(0, 255, 0));

    // The unusable property is still set, and this platform gets an empty data folder, so neither
    // source has an icon.
    EXPECT_EQ(makePlatform()->workspace().icon(client.pid), std::nullopt); // no entry, no icon

    // The largest icon the reader accepts, alone: read whole, not cut short and thrown away.
    server->setProperty(client.window, "_NET_WM_ICON", "CARDINAL", iconWords(1024, 0xffff00ffu));
    // 1024 by 1024 pixels make 1048578 words with the two sizes, about 4 MiB. The colour is
    // magenta, so the first check below tells a fallback to the green icon apart from a wrongly
    // read pixel.
    icon = platform->workspace().icon(client.pid);
    ASSERT_TRUE(icon);
    EXPECT_NE(icon->pixel(5, 5), qRgb(0, 255, 0)) << "the entry's icon stood in for a readable window icon";
    EXPECT_EQ(icon->pixel(5, 5), 0xffff00ffu);
}

TEST(X11WithoutDisplay, NothingIsListedGrantedOrCaptured)
{
    // Uses no fixture and needs no X server: nothing is expected to answer on this display number.
    X11Platform platform(X11PlatformOptions{QStringLiteral(":65001"), 0, {}});
    EXPECT_FALSE(platform.isDisplayReachable());
    // Without a display the list is empty but present, while a capture and the accessibility
    // windows give no value at all.
    EXPECT_EQ(platform.windowServer().windowList(WindowListOption::allWindows), QVariantList{});
    EXPECT_EQ(platform.windowServer().windowList(WindowListOption::onScreenOnly), QVariantList{});
    EXPECT_FALSE(platform.windowServer().hasScreenCaptureAccess());
    EXPECT_FALSE(platform.windowServer().requestScreenCaptureAccess());
    EXPECT_EQ(platform.windowServer().captureWindow(1234, 720), std::nullopt);
    EXPECT_FALSE(platform.accessibility().isProcessTrusted());
    EXPECT_FALSE(platform.accessibility().requestTrust());
    EXPECT_EQ(platform.accessibility().windows(getpid()), std::nullopt);
    EXPECT_FALSE(platform.accessibility().raise({getpid(), 1234}));
    // A process can be looked up without a display, but it counts as one that cannot be activated.
    const auto own = platform.workspace().runningApplication(getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->activationPolicy, ActivationPolicy::prohibited);
    EXPECT_FALSE(platform.workspace().activate(getpid()));
}

TEST(X11Clipboard, TextReachesTheClipboardFromAnyThread)
{
    X11Platform platform(X11PlatformOptions{QStringLiteral(":65001"), 0, {}});
    platform.workspace().setClipboardText(QStringLiteral("first"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first"));

    // This thread blocks in wait() and runs no event loop meanwhile, so the setter must return
    // without waiting for it; otherwise both would hang. The text may therefore arrive later,
    // which is why it is polled for.
    QThread* thread = QThread::create([&] { platform.workspace().setClipboardText(QStringLiteral("from a task")); });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("from a task"); }, 2000));
}

// Reduced motion is expected only when the command succeeds and prints false; true, a failing
// command and a missing one all mean normal motion.
struct MotionCase {
    const char* name;
    const char* script; // the fake gsettings; nullptr: none installed
    bool reduced;
};

class X11ReducedMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(X11ReducedMotion, FollowsTheDesktopAnimationSetting)
{
    QTemporaryDir bin;
    // Without a script the folder stays empty, and as it becomes the whole PATH, an installed
    // gsettings is not found either.
    if (GetParam().script)
        writeFile(bin.filePath(QStringLiteral("gsettings")), GetParam().script, true);
    X11Platform platform(X11PlatformOptions{QStringLiteral(":65001"), 0, {}});
    const ScopedPath path(bin.path());
    EXPECT_EQ(platform.workspace().prefersReducedMotion(), GetParam().reduced);
}

// The first script exits with 3 unless it gets exactly the expected arguments, so that case also
// checks the question asked. The scripts use only shell built-ins, as PATH holds nothing else. The
// names become part of the test names, which allow no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11ReducedMotion,
    ::testing::Values(
        MotionCase{
            "animationsOff",
            "#!/bin/sh\n[ \"$*\" = 'get org.gnome.desktop.interface enable-animations' ] || exit 3\necho false\n",
            true},
        MotionCase{"animationsOn", "#!/bin/sh\necho true\n", false},
        MotionCase{"noSchema", "#!/bin/sh\necho 'No such schema' >&2\nexit 1\n", false},
        MotionCase{"noGsettings", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });
