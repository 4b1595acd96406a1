/*
 * Exercises SettingsLock with several lock objects on one settings path inside a temporary folder.
 * One object acquires the lock, a second is told held and can ask who holds it, and destroying the
 * first frees the lock for the next. The remaining tests cover a child process that outlives the
 * holder, a damaged holder record, and a folder that cannot be created.
 */
#include "App/SettingsLock.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>

namespace tamso {
namespace {

class SettingsLockTest : public ::testing::Test {
protected:
    // The Tamso folder does not exist at first, so acquire() has to make it before it can lock.
    QString settingsPath() const { return directory.filePath(QStringLiteral("Tamso/Tamso.json")); }
    QTemporaryDir directory;
};

TEST_F(SettingsLockTest, OneHolderPerSettingsFileAndTheOthersLearnWhereItRuns)
{
    auto first = std::make_unique<SettingsLock>(settingsPath());
    ASSERT_EQ(first->acquire(QStringLiteral(":0")), SettingsLock::Result::acquired)
        << first->errorString().toStdString();
    EXPECT_FALSE(QFile::exists(settingsPath())) << "the lock writes nothing into the settings file";

    SettingsLock second(settingsPath());
    EXPECT_EQ(second.acquire(QStringLiteral(":10")), SettingsLock::Result::held);
    EXPECT_EQ(second.holder(), QStringLiteral("display :0 of host %1").arg(QSysInfo::machineHostName()));

    // Destroying the object is the release; the same second object may then try again and succeed.
    first.reset();
    EXPECT_EQ(second.acquire(QStringLiteral(":10")), SettingsLock::Result::acquired);
}

TEST_F(SettingsLockTest, AProgramLaunchedWhileHoldingItDoesNotKeepItAfterwards)
{
    auto holder = std::make_unique<SettingsLock>(settingsPath());
    ASSERT_EQ(holder->acquire(QStringLiteral(":0")), SettingsLock::Result::acquired);
    // As a terminal Tamso opens outlives it.
    qint64 pid = 0;
    // sleep runs on well past the release below. Had it inherited what keeps the lock, next would
    // get held.
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("5")}, {}, &pid));
    holder.reset();

    SettingsLock next(settingsPath());
    EXPECT_EQ(next.acquire(QStringLiteral(":0")), SettingsLock::Result::acquired);
    ::kill(pid_t(pid), SIGTERM);
}

TEST_F(SettingsLockTest, AHolderRecordThatIsNoTextIsBoundedAndPrintable)
{
    SettingsLock holder(settingsPath());
    ASSERT_EQ(holder.acquire(QStringLiteral(":0")), SettingsLock::Result::acquired);
    QFile record(holder.lockFilePath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first line is 100005 bytes long, with control bytes and an invalid UTF-8 byte. The
    // holder still has the lock, so the other must read this record and cut it to at most 100
    // printable characters.
    record.write(QByteArray("\x01\x02:0\xff") + QByteArray(100000, 'x') + "\nhost\x07\n");
    record.close();

    SettingsLock other(settingsPath());
    EXPECT_EQ(other.acquire(QStringLiteral(":1")), SettingsLock::Result::held);
    EXPECT_LE(other.holder().size(), 100);
    for (const QChar c : other.holder())
        EXPECT_TRUE(c.isPrint()) << "character " << int(c.unicode());
}

TEST_F(SettingsLockTest, AFolderThatCannotBeMadeFails)
{
    QFile blocker(directory.filePath(QStringLiteral("Tamso")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
    blocker.close();
    SettingsLock lock(settingsPath());
    EXPECT_EQ(lock.acquire(QStringLiteral(":0")), SettingsLock::Result::failed);
    EXPECT_FALSE(lock.errorString().isEmpty());
}

} // namespace
} // namespace tamso
