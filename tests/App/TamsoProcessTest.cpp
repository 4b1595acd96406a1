// The real program on an Xvfb display: no display, one instance per display, and every way of
// quitting leaves the settings file whole.

#include "support/X11TestSupport.h"

#include "Model/BoardValues.h"
#include "Model/StoredForm.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Store/WindowStore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace tamso::testing {
namespace {

// An isolated home, so the program never touches a real settings file or instance lock.
class TamsoProcessTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here
        // before anything else is prepared.
        if (IsSkipped())
            return;
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("config/Tamso"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        // Owner-only access is what the XDG rules require of a runtime directory.
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Changes the environment of the test process itself. Programs started later inherit it,
        // and so do the copies made with QProcessEnvironment::systemEnvironment().
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toLocal8Bit());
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

    // Reads the file afresh on each call. Missing and undecodable goals come back as marker
    // titles, so a failed comparison shows which of the two happened instead of just an empty
    // list.
    QStringList storedGoalTitles() const
    {
        QtDefaultsStore stored(settingsPath());
        const auto value = stored.value(WindowStore::goalsKey);
        if (!value || !std::holds_alternative<QByteArray>(*value))
            return {QStringLiteral("<no goals stored>")};
        const auto goals = decodeGoals(std::get<QByteArray>(*value));
        if (!goals)
            return {QStringLiteral("<unreadable goals>")};
        QStringList titles;
        for (const Goal& goal : *goals)
            titles << goal.title;
        return titles;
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

enum class Quit { sigterm, sigint, closeWindow };

void PrintTo(Quit quit, std::ostream* out)
{
    *out << (quit == Quit::sigterm ? "SIGTERM" : quit == Quit::sigint ? "SIGINT" : "closing the window");
}

// Joins the process fixture with a test parameter, so each way of quitting gets its own fresh home
// and its own program run.
class QuitTest : public TamsoProcessTest, public ::testing::WithParamInterface<Quit> {};

TEST_P(QuitTest, EveryWayOfQuittingLeavesTheSettingsFileWhole)
{
    // Written before the program starts, so that it has a stored board to load and to leave intact
    // on exit.
    seedGoal(QStringLiteral("Keep me"));
    const auto tamso = startTamso();
    ASSERT_TRUE(tamso);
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
    // Zero also for the signals: a process that a signal simply killed would give -1 here, so the
    // program has to catch it and leave in the normal way.
    EXPECT_EQ(waitForExit(tamso->pid), 0);
    EXPECT_EQ(storedGoalTitles(), QStringList{QStringLiteral("Keep me")});
    EXPECT_TRUE(keptAside().isEmpty()) << "the file was found damaged: " << keptAside().join(' ').toStdString();
    // The next start is not blocked by what this one left.
    const auto next = startTamso();
    ASSERT_TRUE(next);
    ::kill(next->pid, SIGTERM);
    // The second run is ended as well, which shows that a start after a quit can itself quit
    // normally.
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
