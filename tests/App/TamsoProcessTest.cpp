// The real program on an Xvfb display: no display, one instance per display and one per settings
// file, a start while another quits, its private runtime folder, every way and moment of quitting
// (which leaves the settings file whole and holding the last change), and a frame that comes late.

#include "support/X11TestSupport.h"

#include "App/X11Shell.h"
#include "Model/BoardValues.h"
#include "Model/StoredForm.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Platform/WindowServer.h"
#include "Store/WindowStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tamso::testing {
namespace {

// An isolated home, so the program never touches a real settings file or instance lock.
class TamsoProcessTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(home.isValid());
        useIsolatedHome(home);
        qunsetenv("QT_QPA_PLATFORM"); // the program chooses its platform itself
    }

    // Has to agree with the XDG_CONFIG_HOME set above, because the tests seed and read the same
    // file as the program.
    QString settingsPath() const { return home.filePath(QStringLiteral("config/Tamso/Tamso.json")); }

    // A board as an earlier run left it.
    void seedGoal(const QString& title)
    {
        Goal goal;
        goal.id = QUuid::createUuid();
        goal.title = title;
        QtDefaultsStore(settingsPath()).setValue(WindowStore::goalsKey, encodeGoals({goal}));
    }

    // The stored goals as titles, each followed by its todos' titles ("Goal: todo, todo").
    QStringList storedBoard() const
    {
        QtDefaultsStore stored(settingsPath());
        const auto value = stored.value(WindowStore::goalsKey);
        const auto goals = value && std::holds_alternative<QByteArray>(*value)
            ? decodeGoals(std::get<QByteArray>(*value))
            : std::nullopt;
        if (!goals)
            return {QStringLiteral("<no readable goals stored>")};
        QStringList board;
        for (const Goal& goal : *goals) {
            QStringList todos;
            for (const TodoItem& todo : goal.todos)
                todos << todo.title;
            board << goal.title + QStringLiteral(": ") + todos.join(QStringLiteral(", "));
        }
        return board;
    }

    // Files with this name pattern beside the settings are taken as a sign that a settings file
    // could not be read, so an empty list is the good result.
    QStringList keptAside() const
    {
        return QDir(home.filePath(QStringLiteral("config/Tamso")))
            .entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }

    std::optional<XServer::Client> startTamso()
    {
        auto client = server->startClient(QStringLiteral(TAMSO_EXECUTABLE), {});
        if (client)
            clients.push_back(client->pid);
        return client;
    }

    // Tamso as a child of the test with its error output kept, on the given display (the
    // test's own by default).
    std::unique_ptr<QProcess> launchTamso(const QString& display = {},
                                          const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment())
    {
        auto tamso = std::make_unique<QProcess>();
        QProcessEnvironment environment = base;
        environment.insert(QStringLiteral("DISPLAY"), display.isEmpty() ? server->display() : display);
        tamso->setProcessEnvironment(environment);
        tamso->start(QStringLiteral(TAMSO_EXECUTABLE), {});
        EXPECT_TRUE(tamso->waitForStarted(5000));
        return tamso;
    }

    // A client window of the process on the display; 0 until it has one that is shown.
    static quint32 windowOf(XServer& display, qint64 pid)
    {
        for (quint32 window : display.clientList()) {
            if (display.windowPid(window) == pid && display.isViewable(window))
                return window;
        }
        return 0;
    }

    // The exit status, or -1 when it did not end in time or ended by a signal.
    int waitForExit(pid_t pid)
    {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the process still runs and its id once it has
        // ended, which also reaps it. Until then status holds nothing useful.
        const bool ended = waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 15000);
        server->hasExited(pid); // forget it
        // The order matters: after a timeout status is still 0, which WIFEXITED would take for a
        // normal exit with code 0.
        if (!ended || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    QTemporaryDir home;
};

TEST_F(TamsoProcessTest, WithoutAReachableDisplayItSaysSoAndExitsWithOne)
{
    // Two cases: a display number where no server is expected, and an empty DISPLAY.
    for (const char* display : {":4711", ""}) {
        QProcess tamso;
        // A copy of the current environment, isolated home included, so only DISPLAY differs for
        // the child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        tamso.setProcessEnvironment(environment);
        tamso.start(QStringLiteral(TAMSO_EXECUTABLE), {});
        ASSERT_TRUE(tamso.waitForFinished(15000));
        EXPECT_EQ(tamso.exitStatus(), QProcess::NormalExit) << "no abort, no core dump";
        EXPECT_EQ(tamso.exitCode(), 1);
        const QString message = QString::fromLocal8Bit(tamso.readAllStandardError()).trimmed();
        // Trimming removes the final line end, so no line feed may remain: the message is one
        // line. An empty message would pass here but fails the next check.
        EXPECT_EQ(message.count(QLatin1Char('\n')), 0) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("X display"))) << message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(settingsPath())) << "nothing is written without a display";
}

TEST_F(TamsoProcessTest, ASecondStartBringsTheRunningOneForwardAndEnds)
{
    const auto first = startTamso();
    ASSERT_TRUE(first);
    const auto other = xterm(QStringLiteral("elsewhere"));
    // The xterm has to be active first. Otherwise the first Tamso could still be in front and the
    // later check would pass without any hand-over.
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == other.window; })) << "the new xterm is not active";

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server->display());
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(TAMSO_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == first->window; }))
        << "the running Tamso did not come forward";
    const QList<quint32> clientsNow = server->clientList();
    EXPECT_EQ(std::count_if(clientsNow.begin(), clientsNow.end(),
                            [&](quint32 window) { return server->windowPid(window) == second.processId(); }),
              0)
        << "the second start showed a window";
    // The running instance must survive the hand-over; only the second process ends.
    EXPECT_FALSE(server->hasExited(first->pid));
}

// What a settings folder holds: names, sizes, times and contents.
QStringList snapshotOf(const QString& folder)
{
    QStringList snapshot;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        snapshot << QStringLiteral("%1 %2 %3 %4")
                        .arg(info.fileName())
                        .arg(info.size())
                        .arg(info.lastModified().toMSecsSinceEpoch())
                        .arg(QString::fromLatin1(file.readAll().toBase64()));
    }
    return snapshot;
}

TEST_F(TamsoProcessTest, AStartOnAnotherDisplayWhileTamsoRunsSaysWhereAndWritesNothing)
{
    seedGoal(QStringLiteral("Mine"));
    const auto first = startTamso();
    ASSERT_TRUE(first);
    QString error;
    const std::unique_ptr<XServer> otherDisplay = XServer::start(&error);
    ASSERT_TRUE(otherDisplay) << error.toStdString();
    QTest::qWait(500); // the first one's start-up writes are done
    const QStringList before = snapshotOf(home.filePath(QStringLiteral("config/Tamso")));

    const auto second = launchTamso(otherDisplay->display());
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    const QString message = QString::fromLocal8Bit(second->readAllStandardError()).trimmed();
    EXPECT_EQ(message.count(QLatin1Char('\n')), 0) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("display ") + server->display())) << message.toStdString();
    EXPECT_TRUE(message.contains(settingsPath())) << message.toStdString();
    EXPECT_EQ(windowOf(*otherDisplay, second->processId()), 0u) << "it showed a window";
    EXPECT_EQ(snapshotOf(home.filePath(QStringLiteral("config/Tamso"))), before) << "the settings folder changed";
    EXPECT_FALSE(server->hasExited(first->pid));

    // Once the first has quit, the other display may have Tamso.
    ::kill(first->pid, SIGTERM);
    ASSERT_EQ(waitForExit(first->pid), 0);
    const auto third = launchTamso(otherDisplay->display());
    EXPECT_TRUE(waitUntil([&] { return windowOf(*otherDisplay, third->processId()) != 0; }))
        << third->readAllStandardError().toStdString();
    third->terminate();
    EXPECT_TRUE(third->waitForFinished(15000));
    EXPECT_EQ(third->exitCode(), 0);
}

TEST_F(TamsoProcessTest, AStartWhileTheRunningOneQuitsLeavesTamsoRunning)
{
    const auto first = startTamso();
    ASSERT_TRUE(first);
    // Frozen with the quit on its way: it holds its locks and its socket takes bytes, but it
    // will never come forward.
    ::kill(first->pid, SIGSTOP);
    ::kill(first->pid, SIGTERM);

    const auto second = launchTamso();
    QTest::qWait(1500);
    EXPECT_EQ(second->state(), QProcess::Running)
        << "the second start ended while the first was quitting: " << second->readAllStandardError().toStdString();
    ::kill(first->pid, SIGCONT);
    EXPECT_EQ(waitForExit(first->pid), 0);
    EXPECT_TRUE(waitUntil([&] { return windowOf(*server, second->processId()) != 0; }, 20000))
        << "no Tamso is left: " << second->readAllStandardError().toStdString();
    EXPECT_EQ(second->state(), QProcess::Running);
    second->terminate();
    EXPECT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 0);
}

TEST_F(TamsoProcessTest, WithoutARuntimeFolderAPrivateOneIsUsedAndNothingIsPrinted)
{
    const QString temp = home.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temp);
    const QString folder = QDir(temp).filePath(QStringLiteral("tamso-%1").arg(::geteuid()));

    const auto tamso = launchTamso({}, environment);
    ASSERT_TRUE(waitUntil([&] { return windowOf(*server, tamso->processId()) != 0; }));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0) << "no private folder was made";
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, mode_t(0700)) << "not a folder of the user's alone";
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files | QDir::System).isEmpty()) << "the instance files are not there";
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{folder.section('/', -1)});
    // A later start finds it there.
    const auto again = launchTamso({}, environment);
    ASSERT_TRUE(again->waitForFinished(15000));
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_TRUE(again->readAllStandardError().isEmpty());
    tamso->terminate();
    ASSERT_TRUE(tamso->waitForFinished(15000));
    EXPECT_EQ(tamso->exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(tamso->readAllStandardError()), QString()) << "a normal start printed something";

    // A folder of that name that others may enter is refused, in one line.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const auto refused = launchTamso({}, environment);
    ASSERT_TRUE(refused->waitForFinished(15000));
    EXPECT_EQ(refused->exitCode(), 1);
    const QString message = QString::fromLocal8Bit(refused->readAllStandardError()).trimmed();
    EXPECT_TRUE(message.contains(folder) && !message.contains(QLatin1Char('\n'))) << message.toStdString();
}

// Sanitizer reports and the allocator's own complaints, which end a process without a core.
bool reportsMemoryFault(const QByteArray& errors)
{
    for (const char* mark : {"Sanitizer", "runtime error", "corrupted", "double free", "free(): "}) {
        if (errors.contains(mark))
            return true;
    }
    return false;
}

TEST_F(TamsoProcessTest, AQuitAtAnyMomentOfStartingUpEndsCleanly)
{
    // Windows to discover, capture and look up icons for, so background work runs at the quit.
    for (int i = 0; i < 3; ++i)
        xterm(QStringLiteral("busy %1").arg(i));
    seedGoal(QStringLiteral("Kept"));
    for (const int delayMs : {0, 10, 30, 60, 100, 150, 250, 400, 600, 900, 1300, 2100, 2500, 3100}) {
        SCOPED_TRACE(QStringLiteral("SIGTERM %1 ms after the start").arg(delayMs).toStdString());
        const auto tamso = launchTamso();
        QTest::qWait(delayMs);
        ::kill(pid_t(tamso->processId()), SIGTERM);
        ASSERT_TRUE(tamso->waitForFinished(30000));
        const QByteArray errors = tamso->readAllStandardError();
        EXPECT_FALSE(reportsMemoryFault(errors)) << errors.toStdString();
        // Before main() runs, the signal's default action ends it (QProcess reports the signal
        // as the exit code); from main()'s first line on, it quits the ordinary way.
        if (tamso->exitStatus() == QProcess::CrashExit)
            EXPECT_EQ(tamso->exitCode(), SIGTERM) << "ended by another signal: " << errors.toStdString();
        else
            EXPECT_EQ(tamso->exitCode(), 0) << errors.toStdString();
        EXPECT_EQ(storedBoard().join(QStringLiteral(" | ")).toStdString(), "Kept: ");
        EXPECT_TRUE(keptAside().isEmpty());
    }
}

TEST_F(TamsoProcessTest, TheShellLetsABackgroundTaskFinishBeforeItsPlatformGoes)
{
    xterm(QStringLiteral("listed"));
    auto shell = std::make_unique<X11Shell>(server->display().toLocal8Bit());
    WindowServer* windows = &shell->platform().windowServer;
    std::atomic<bool> started = false;
    std::atomic<int> listed = -1;
    // A poll that is still reading the X server when the quit comes.
    shell->platform().executor.run([&, windows]() -> std::function<void()> {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto list = windows->windowList(WindowListOption::allWindows);
        listed = list ? int(list->size()) : 0;
        return {};
    });
    ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    shell.reset();
    EXPECT_GT(listed.load(), 0) << "the task did not finish on the platform it started on";
}

TEST_F(TamsoProcessTest, AFrameThatComesLateStillEndsInsideTheScreen)
{
    // A display whose window manager starts only after Tamso's window is up, as one that is slow
    // to frame new windows on a loaded machine: it frames the window where it stands.
    QString error;
    const std::unique_ptr<XServer> display = XServer::start(&error);
    ASSERT_TRUE(display) << error.toStdString();
    display->stop(display->windowManagerPid());
    const auto tamso = launchTamso(display->display());
    quint32 window = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (quint32 child : display->rootChildren()) {
            if (display->windowPid(child) == tamso->processId() && display->isViewable(child))
                window = child;
        }
        return window != 0;
    })) << "Tamso's window did not come up";
    QTest::qWait(1000);

    QProcess windowManager;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display->display());
    windowManager.setProcessEnvironment(environment);
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(windowManager.waitForStarted());

    const auto inside = [&] {
        const auto frame = display->frameOf(window);
        return frame && (*frame)[0] >= 0 && (*frame)[1] >= 0 && (*frame)[0] + (*frame)[2] <= 1600
            && (*frame)[1] + (*frame)[3] <= 1200 && display->topLevelOf(window) != window;
    };
    EXPECT_TRUE(waitUntil(inside, 10000)) << "the frame stays off the screen";
    EXPECT_TRUE(waitUntil([&] { return display->activeWindow() == window; })) << "Tamso is not the active window";
    tamso->terminate();
    EXPECT_TRUE(tamso->waitForFinished(15000));
    windowManager.terminate();
    windowManager.waitForFinished(5000);
}

enum class Quit { sigterm, sigint, closeWindow };

void PrintTo(Quit quit, std::ostream* out)
{
    *out << (quit == Quit::sigterm ? "SIGTERM" : quit == Quit::sigint ? "SIGINT" : "closing the window");
}

// Joins the process fixture with a test parameter, so each way of quitting gets its own fresh home
// and its own program run.
class QuitTest : public TamsoProcessTest, public ::testing::WithParamInterface<Quit> {};

TEST_P(QuitTest, EveryWayOfQuittingWritesTheLastChangeAndLeavesTheFileWhole)
{
    seedGoal(QStringLiteral("Keep me"));
    const auto tamso = startTamso();
    ASSERT_TRUE(tamso);
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == tamso->window; })) << "Tamso is not active";

    // While the settings folder cannot take a file, the background writes fail and the change
    // stays in memory, retried seconds apart: only the write at quitting can save it.
    const QString folder = home.filePath(QStringLiteral("config/Tamso"));
    const QString away = folder + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(folder, away));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder was: no write can make it again
    blocker.close();

    // A todo for the goal, typed as a user would: the arrows select it (All todos, Unsorted,
    // then the goal), Return opens its add-todo field.
    const auto xdotool = [&](const QStringList& arguments) {
        ASSERT_TRUE(server->run(QStringLiteral("xdotool"), arguments)) << arguments.join(' ').toStdString();
    };
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Right"),
             QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Return")});
    // The field takes the focus a turn later; on a loaded machine with a sanitizer build that
    // turn can come well after the key, and typing before it would type on the board.
    QTest::qWait(2000);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Buy milk")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(4000); // past the writer's third retry; the next is seconds away

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(away, folder));
    switch (GetParam()) {
    case Quit::sigterm: ::kill(tamso->pid, SIGTERM); break;
    case Quit::sigint: ::kill(tamso->pid, SIGINT); break;
    case Quit::closeWindow:
        // The window manager's close key, as a user would press it.
        ASSERT_TRUE(server->run(QStringLiteral("xdotool"),
                                {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                 QString::number(tamso->window), QStringLiteral("key"), QStringLiteral("alt+F4")}));
        break;
    }
    EXPECT_EQ(waitForExit(tamso->pid), 0);
    EXPECT_EQ(storedBoard().join(QStringLiteral(" | ")).toStdString(), "Keep me: Buy milk");
    EXPECT_TRUE(keptAside().isEmpty()) << "the file was found damaged: " << keptAside().join(' ').toStdString();
    // The next start is not blocked by what this one left.
    const auto next = startTamso();
    ASSERT_TRUE(next);
    ::kill(next->pid, SIGTERM);
    EXPECT_EQ(waitForExit(next->pid), 0);
}

INSTANTIATE_TEST_SUITE_P(TamsoProcess, QuitTest, ::testing::Values(Quit::sigterm, Quit::sigint, Quit::closeWindow),
                         [](const ::testing::TestParamInfo<Quit>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the texts of PrintTo, with their spaces, can't be reused.
                             switch (info.param) {
                             case Quit::sigterm: return std::string("Sigterm");
                             case Quit::sigint: return std::string("Sigint");
                             case Quit::closeWindow: return std::string("CloseWindow");
                             }
                             return std::string();
                         });

} // namespace
} // namespace tamso::testing
