// A process killed while it saves must leave a settings file that reads back as a whole state,
// the one it had flushed last or a later one. The test runs its own executable again as the
// saving child and kills it at random moments.

#include "Model/StoredForm.h"
#include "Platform/Fake/FakePlatform.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Store/WindowStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace tamso {
namespace {

const char* const childPathVariable = "TAMSO_SAVING_CHILD_SETTINGS";
const QByteArray childReady = "saving child ready";
// Printed with the round n after a flush: the file then holds "Todo n" or a later one.
const QByteArray childFlushed = "flushed ";
const QString goalTitle = QStringLiteral("Survives kills");

// The child is a disabled test, so no ordinary run starts it; the parent starts it by name.
QStringList childArguments()
{
    return {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=SettingsCrashTest.DISABLED_SavingChild")};
}

// Saves for as long as it lives: todos added, toggled and deleted, so every save rewrites the
// whole file with a different state. Runs only when started by the test below.
TEST(SettingsCrashTest, DISABLED_SavingChild)
{
    const QString path = qEnvironmentVariable(childPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledWhileSavingLeavesAWholeFile";

    FakePlatform fake;
    QtDefaultsStore defaults(path);
    WindowStore store(Platform{fake.windowServer, fake.accessibility, fake.workspace, defaults, fake.scheduler,
                               fake.executor, nullptr},
                      false);
    if (store.goals().isEmpty())
        store.createGoal(goalTitle);
    const QUuid goalID = store.goals().first().id;
    // The kills test the saves below; the goal they all keep is on disk before the first one.
    if (!defaults.flush())
        FAIL() << "the settings file could not be written";
    std::printf("%s\n", childReady.constData());
    std::fflush(stdout);

    QElapsedTimer lifetime; // in case the parent dies without killing us
    lifetime.start();
    for (int n = 0; lifetime.elapsed() < 60000; ++n) {
        store.addTodo(QStringLiteral("Todo %1").arg(n), goalID);
        store.toggleTodo(store.goals().first().todos.last().id, goalID);
        store.addTodo(QStringLiteral("Loose %1").arg(n), std::nullopt);
        if (store.goals().first().todos.size() > 12)
            store.deleteTodo(store.goals().first().todos.first().id, goalID);
        if (store.unassignedTodos().size() > 12)
            store.deleteTodo(store.unassignedTodos().first().id, std::nullopt);
        if (n % 16 == 0 && defaults.flush()) {
            std::printf("%s%d\n", childFlushed.constData(), n);
            std::fflush(stdout);
        }
    }
    FAIL() << "the saving child was not killed";
}

TEST(SettingsCrashTest, KilledWhileSavingLeavesAWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tamso.json"));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killDelayMs(5, 250);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childPathVariable), path);

    constexpr int kills = 10;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round + 1);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), childArguments());
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        while (!output.contains(childReady) && child.waitForReadyRead(20000))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains(childReady)) << output.constData() << child.readAllStandardError().constData();

        std::this_thread::sleep_for(std::chrono::milliseconds(killDelayMs(random)));
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended before it was killed";
        output += child.readAllStandardOutput();
        int lastFlushed = -1;
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith(childFlushed))
                lastFlushed = line.mid(childFlushed.size()).toInt();
        }

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QJsonParseError error{};
        QJsonDocument::fromJson(bytes, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "torn file of " << bytes.size() << " bytes";

        QtDefaultsStore reread(path);
        const auto goals = reread.data(WindowStore::goalsKey);
        ASSERT_TRUE(goals.has_value());
        const auto decodedGoals = decodeGoals(*goals);
        ASSERT_TRUE(decodedGoals.has_value());
        ASSERT_EQ(decodedGoals->size(), 1);
        EXPECT_EQ(decodedGoals->first().title, goalTitle);
        int newestTodo = -1;
        for (const TodoItem& todo : decodedGoals->first().todos) {
            if (todo.title.startsWith(QStringLiteral("Todo ")))
                newestTodo = std::max(newestTodo, todo.title.mid(5).toInt());
        }
        EXPECT_GE(newestTodo, lastFlushed) << "the file lost a state the child had flushed";
        const auto todos = reread.data(WindowStore::unassignedTodosKey);
        ASSERT_TRUE(todos.has_value());
        EXPECT_TRUE(decodeTodos(*todos).has_value());
        // A child that had found the file unreadable would have moved it aside.
        EXPECT_TRUE(QDir(dir.path()).entryList({"Tamso.json.unreadable-*"}, QDir::Files).isEmpty());
    }
}

} // namespace
} // namespace tamso
