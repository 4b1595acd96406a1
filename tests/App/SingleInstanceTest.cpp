/*
 * Runs two sides of SingleInstance against each other in one process: an instance that holds a
 * display's lock and listens on its socket, and a later start that finds the lock taken and asks
 * it to come forward. claim() ends as first, forwarded or failed, and the tests drive each outcome
 * with real lock files and local sockets. The running side answers only while this thread's event
 * loop turns, so the later start runs on its own thread or is played by a bare QLocalSocket.
 */
#include "App/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tamso {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString path(const QString& display, const char* suffix) const
    {
        return QDir(directory.path()).filePath(SingleInstance::baseName(display) + QLatin1String(suffix));
    }

    // A lock file as a process that has died would have left it.
    void leaveLockOfDeadProcess(const QString& display)
    {
        QProcess child;
        child.start(QStringLiteral("/bin/true"));
        ASSERT_TRUE(child.waitForFinished());
        const qint64 deadPid = child.processId() > 0 ? child.processId() : 999999;
        QFile lock(path(display, ".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // These lines follow QLockFile's layout: process id, application name, host name. The host
        // must be this machine, because a process id can only be looked up where it was given out.
        lock.write(QByteArray::number(deadPid) + "\ntamso\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }

    // A later start, on a thread of its own: the running one answers from this thread's event
    // loop, as it would from its own process.
    SingleInstance::Claim claimElsewhere(const QString& display, int waitMs = 5000)
    {
        std::atomic<bool> done = false;
        SingleInstance::Claim result = SingleInstance::Claim::failed;
        std::thread later([&] {
            // Lives only as long as the thread's function, so even a claim that ends as first is
            // given up again before claimElsewhere() returns.
            SingleInstance instance(directory.path(), display);
            result = instance.claim(waitMs);
            done = true;
        });
        // qWaitFor() keeps this thread's events running. Joining straight away would block the
        // running instance, and the later start would wait in vain for its answer.
        QTest::qWaitFor([&] { return done.load(); }, waitMs + 5000);
        // Needed after a timeout as well, since the thread writes to locals of this function. It
        // also makes reading the plain result sound.
        later.join();
        return result;
    }

    QTemporaryDir directory;
};

TEST_F(SingleInstanceTest, ALaterStartAsksTheRunningOneToComeForward)
{
    SingleInstance first(directory.path(), QStringLiteral(":5"));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    // The same display, another screen name.
    EXPECT_EQ(claimElsewhere(QStringLiteral(":5.0")), SingleInstance::Claim::forwarded);
    EXPECT_EQ(activations.count(), 1) << "it answers once it was asked";

    // Another display gives another base name, so both instances can be first in the same folder.
    SingleInstance otherDisplay(directory.path(), QStringLiteral(":6"));
    EXPECT_EQ(otherDisplay.claim(), SingleInstance::Claim::first);
}

TEST_F(SingleInstanceTest, TheAnswerIsOnItsWayBeforeTheWindowComesForward)
{
    // Coming forward may take longer than a later start waits for the answer; the answer must
    // not wait for it.
    SingleInstance first(directory.path(), QStringLiteral(":13"));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QLocalSocket asking;
    bool answeredFirst = false;
    int activations = 0;
    // Without a receiver object the lambda runs directly inside the emission, standing in for a
    // window that is slow to come forward.
    QObject::connect(&first, &SingleInstance::activationRequested, [&] {
        ++activations;
        // No event loop turns while this waits, so an answer still buffered in the instance would
        // not arrive. It must have been handed to the system before the signal. Bytes already read
        // are checked first, because waitForReadyRead() waits for new ones.
        answeredFirst = asking.bytesAvailable() > 0 || asking.waitForReadyRead(1000);
    });
    asking.connectToServer(path(QStringLiteral(":13"), ".socket"));
    ASSERT_TRUE(asking.waitForConnected(1000));
    asking.write("activate\n");
    asking.waitForBytesWritten(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 2000));
    EXPECT_TRUE(answeredFirst) << "the asking start had no answer while the window came forward";
    EXPECT_EQ(asking.readAll(), QByteArray("coming\n"));
}

TEST_F(SingleInstanceTest, WhatADeadInstanceLeftBehindDoesNotBlockTheNextStart)
{
    leaveLockOfDeadProcess(QStringLiteral(":7"));
    // A plain file at the socket's path is enough to make listening there fail until it is
    // removed.
    QFile socketLeftover(path(QStringLiteral(":7"), ".socket"));
    ASSERT_TRUE(socketLeftover.open(QIODevice::WriteOnly));
    socketLeftover.close();

    SingleInstance next(directory.path(), QStringLiteral(":7"));
    ASSERT_EQ(next.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    EXPECT_EQ(claimElsewhere(QStringLiteral(":7")), SingleInstance::Claim::forwarded)
        << "it listens where the leftover was";
    EXPECT_EQ(activations.count(), 1);
}

TEST_F(SingleInstanceTest, ALiveHolderThatDoesNotAnswerIsReportedNotJoined)
{
    // A living process holds the lock, but nothing listens.
    QLockFile holder(path(QStringLiteral(":8"), ".lock"));
    // The lock names this test's own process, which is alive, so it cannot be taken for a
    // leftover.
    ASSERT_TRUE(holder.tryLock(0));

    SingleInstance instance(directory.path(), QStringLiteral(":8"));
    EXPECT_EQ(instance.claim(300), SingleInstance::Claim::failed);
    EXPECT_FALSE(instance.errorString().isEmpty());
}

TEST_F(SingleInstanceTest, AHolderThatTakesTheMessageButNeverAnswersIsWaitedOutNotCountedOn)
{
    // A living holder whose socket takes the bytes (the system accepts them for it) but which
    // never answers, as one that is quitting; it lets the lock go after a while.
    QLockFile holder(path(QStringLiteral(":11"), ".lock"));
    ASSERT_TRUE(holder.tryLock(0));
    QLocalServer silent;
    // The system completes connections to a listening socket by itself; nothing here accepts or
    // reads them.
    ASSERT_TRUE(silent.listen(path(QStringLiteral(":11"), ".socket")));
    std::thread letGo([&] {
        // 800 ms lies well within the 5000 ms the claim may take. A claim that trusted the
        // delivered message would return forwarded long before.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        holder.unlock();
    });

    SingleInstance next(directory.path(), QStringLiteral(":11"));
    const SingleInstance::Claim claim = next.claim(5000);
    // A thread not joined before its destructor ends the whole program.
    letGo.join();
    EXPECT_EQ(claim, SingleInstance::Claim::first) << "the start waited for the lock and runs";
}

TEST_F(SingleInstanceTest, OnceQuittingBeginsTheInstanceNoLongerAnswers)
{
    auto first = std::make_unique<SingleInstance>(directory.path(), QStringLiteral(":12"));
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    // Emits the signal by name and runs its slots before returning, while the application itself
    // goes on. The first instance thus still holds its lock but has begun to quit.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));

    EXPECT_EQ(claimElsewhere(QStringLiteral(":12"), 500), SingleInstance::Claim::failed)
        << "a start while it quits must not count on it";
    EXPECT_EQ(activations.count(), 0);
    first.reset(); // its last write done, it lets the lock go
    EXPECT_EQ(claimElsewhere(QStringLiteral(":12")), SingleInstance::Claim::first);
}

TEST_F(SingleInstanceTest, AnUnwritableDirectoryFailsInsteadOfRunningTwice)
{
    // Neither folder exists, so no lock file can be made there, and without a lock the claim must
    // not end as first.
    SingleInstance instance(directory.filePath(QStringLiteral("missing/deeper")), QStringLiteral(":9"));
    EXPECT_EQ(instance.claim(300), SingleInstance::Claim::failed);
}

TEST_F(SingleInstanceTest, OnlyTheActivationMessageCounts)
{
    SingleInstance first(directory.path(), QStringLiteral(":10"));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    // In order: a whole line with the wrong word, the right word without its line end, a flood
    // with no line end, and the right line in two pieces.
    const QByteArray messages[] = {QByteArray("hello\n"), QByteArray("activate"), QByteArray(4096, 'x'),
                                   QByteArray("activ"), QByteArray("ate\n")};
    QLocalSocket socket;
    socket.connectToServer(path(QStringLiteral(":10"), ".socket"));
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(messages[0]);
    socket.write(messages[1]); // no line end yet
    socket.waitForBytesWritten(1000);
    // Gives the instance time to read and react; without it a count of 0 would prove nothing.
    QTest::qWait(100);
    EXPECT_EQ(activations.count(), 0);

    QLocalSocket flood;
    flood.connectToServer(path(QStringLiteral(":10"), ".socket"));
    ASSERT_TRUE(flood.waitForConnected(1000));
    flood.write(messages[2]);
    flood.waitForBytesWritten(1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }, 2000))
        << "a peer that never ends its line is cut off";

    QLocalSocket split;
    split.connectToServer(path(QStringLiteral(":10"), ".socket"));
    ASSERT_TRUE(split.waitForConnected(1000));
    split.write(messages[3]);
    // Sends the first piece now, and the wait lets it be read alone. Otherwise both pieces could
    // arrive in one read.
    split.flush();
    QTest::qWait(50);
    split.write(messages[4]);
    split.waitForBytesWritten(1000);
    EXPECT_TRUE(activations.wait(2000)) << "a message in two pieces still counts";
    // The unfinished "activate" on the first socket is still pending, so pieces must be joined per
    // connection.
    EXPECT_EQ(activations.count(), 1);
}

} // namespace
} // namespace tamso
