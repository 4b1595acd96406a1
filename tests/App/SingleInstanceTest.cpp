/*
 * Checks that one process per display claims the instance and that later claims are passed on to
 * it through a lock file and a local socket. Several instances live in this one process and
 * thread, so the holder handles a forwarded activation only while a test runs the event loop. The
 * tests cover a normal hand-over, leftovers of a dead process, a holder that stays silent, a
 * directory that can't be used, and malformed messages.
 */
#include "App/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tamso {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Goes through baseName so that planted files land exactly where an instance for that display
    // looks for them.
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
        // QProcess reports 0 as the process id once no process is running, and then the fixed
        // number is written instead.
        const qint64 deadPid = child.processId() > 0 ? child.processId() : 999999;
        QFile lock(path(display, ".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The layout is that of a QLockFile: process id, application name, host name. The host
        // name has to be this machine's, because a process id from another host can't be checked
        // for life here.
        lock.write(QByteArray::number(deadPid) + "\ntamso\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }

    QTemporaryDir directory;
};

TEST_F(SingleInstanceTest, ALaterStartAsksTheRunningOneToComeForward)
{
    SingleInstance first(directory.path(), QStringLiteral(":5"));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    // Attached before the second claim so that no activation can go by uncounted.
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    SingleInstance second(directory.path(), QStringLiteral(":5.0")); // the same display, another screen name
    EXPECT_EQ(second.claim(), SingleInstance::Claim::forwarded);
    // The signal has to come after claim() has returned, since wait() looks for a new emission
    // while it runs the event loop.
    EXPECT_TRUE(activations.wait(2000));
    EXPECT_EQ(activations.count(), 1);

    SingleInstance otherDisplay(directory.path(), QStringLiteral(":6"));
    EXPECT_EQ(otherDisplay.claim(), SingleInstance::Claim::first);
}

TEST_F(SingleInstanceTest, WhatADeadInstanceLeftBehindDoesNotBlockTheNextStart)
{
    leaveLockOfDeadProcess(QStringLiteral(":7"));
    // A plain empty file takes the place of the old socket, so the name is occupied but nothing
    // answers there.
    QFile socketLeftover(path(QStringLiteral(":7"), ".socket"));
    ASSERT_TRUE(socketLeftover.open(QIODevice::WriteOnly));
    socketLeftover.close();

    SingleInstance next(directory.path(), QStringLiteral(":7"));
    ASSERT_EQ(next.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    SingleInstance later(directory.path(), QStringLiteral(":7"));
    EXPECT_EQ(later.claim(), SingleInstance::Claim::forwarded) << "it listens where the leftover was";
    EXPECT_TRUE(activations.wait(2000));
}

TEST_F(SingleInstanceTest, ALiveHolderThatDoesNotAnswerIsReportedNotJoined)
{
    // A living process holds the lock, but nothing listens.
    QLockFile holder(path(QStringLiteral(":8"), ".lock"));
    // The lock records this test's own process id, which is certainly alive, so it can't be taken
    // for stale.
    ASSERT_TRUE(holder.tryLock(0));

    SingleInstance instance(directory.path(), QStringLiteral(":8"));
    EXPECT_EQ(instance.claim(300), SingleInstance::Claim::failed);
    EXPECT_FALSE(instance.errorString().isEmpty());
}

TEST_F(SingleInstanceTest, AnUnwritableDirectoryFailsInsteadOfRunningTwice)
{
    // The parent folder doesn't exist either, so no lock file can be created. The result must not
    // be first, because without a lock a second start could not be detected.
    SingleInstance instance(directory.filePath(QStringLiteral("missing/deeper")), QStringLiteral(":9"));
    EXPECT_EQ(instance.claim(300), SingleInstance::Claim::failed);
}

TEST_F(SingleInstanceTest, OnlyTheActivationMessageCounts)
{
    SingleInstance first(directory.path(), QStringLiteral(":10"));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    const QByteArray messages[] = {QByteArray("hello\n"), QByteArray("activate"), QByteArray(4096, 'x'),
                                   QByteArray("activ"), QByteArray("ate\n")};
    QLocalSocket socket;
    socket.connectToServer(path(QStringLiteral(":10"), ".socket"));
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(messages[0]);
    socket.write(messages[1]); // no line end yet
    socket.waitForBytesWritten(1000);
    // Lets the holder read what was sent; without it the count would be zero whatever the holder
    // does.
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
    split.flush();
    // Gives the holder time to read the first half alone. Written back to back, both halves could
    // arrive as one piece.
    QTest::qWait(50);
    split.write(messages[4]);
    split.waitForBytesWritten(1000);
    EXPECT_TRUE(activations.wait(2000)) << "a message in two pieces still counts";
    // The unfinished line on the first connection is still open at this point and must not mix
    // with this one or add to the count.
    EXPECT_EQ(activations.count(), 1);
}

} // namespace
} // namespace tamso
