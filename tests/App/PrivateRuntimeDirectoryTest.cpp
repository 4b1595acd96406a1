/*
 * Plants folders, links and files where PrivateRuntimeDirectory::locate() will look and checks
 * whether it returns a path or an error. The fixture redirects TMPDIR and XDG_RUNTIME_DIR before
 * each test and restores them afterwards, so locate() must read them at every call. The plain
 * tests cover the choice between the session's folder and the fallback. The parameterized ones
 * occupy the fallback's place beforehand and expect a refusal that names the path and leaves what
 * is there as it was.
 */
#include "App/PrivateRuntimeDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tamso {
namespace {

// A temporary folder of the test's own stands in for /tmp; the session's folder is set or not
// as each case needs.
class PrivateRuntimeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedTemp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // qgetenv() gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing, so isNull() restores both cases exactly.
        savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
        savedTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTemp);
    }

    // The name ends in the effective user id: for user 1000 it is tamso-1000 inside temp.
    QString fallback() const { return temp.filePath(QStringLiteral("tamso-%1").arg(::geteuid())); }
    static mode_t modeOf(const QString& path)
    {
        // Zeroed first, so a path that does not exist reads as mode 0. lstat() reports on a link
        // itself, not on its target.
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    QTemporaryDir temp;
    QByteArray savedRuntime;
    QByteArray savedTemp;
};

TEST_F(PrivateRuntimeDirectoryTest, WithoutTheSessionsFolderAPrivateOneIsMade)
{
    const auto result = PrivateRuntimeDirectory::locate();
    ASSERT_TRUE(result.path) << result.error.toStdString();
    EXPECT_EQ(*result.path, fallback());
    EXPECT_EQ(modeOf(fallback()), mode_t(0700));
    // And found again the next time.
    EXPECT_EQ(PrivateRuntimeDirectory::locate().path, fallback());
}

TEST_F(PrivateRuntimeDirectoryTest, TheSessionsFolderIsUsedOnlyWhenItIsPrivate)
{
    QTemporaryDir session;
    ::chmod(QFile::encodeName(session.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", session.path().toLocal8Bit());
    EXPECT_EQ(PrivateRuntimeDirectory::locate().path, session.path());

    ::chmod(QFile::encodeName(session.path()).constData(), 0777);
    EXPECT_EQ(PrivateRuntimeDirectory::locate().path, fallback()) << "a folder open to all is passed over";
    // A relative path would depend on the working directory, so it too gives way to the fallback.
    qputenv("XDG_RUNTIME_DIR", "relative/path");
    EXPECT_EQ(PrivateRuntimeDirectory::locate().path, fallback());
}

enum class Planted { openFolder, link, file, otherUsersFolder };

struct PlantedCase {
    const char* name;
    Planted planted;
};

void PrintTo(const PlantedCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlantedFolderTest : public PrivateRuntimeDirectoryTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedFolderTest, WhatSomeoneElseLeftInItsPlaceIsRefusedAndLeftAlone)
{
    const QByteArray path = QFile::encodeName(fallback());
    QTemporaryDir target;
    switch (GetParam().planted) {
    case Planted::openFolder:
        ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
        // The umask trims the mode given to mkdir(), for example 0777 to 0755 under 022; chmod()
        // is not trimmed.
        ASSERT_EQ(::chmod(path.constData(), 0777), 0);
        break;
    case Planted::link:
        ::chmod(QFile::encodeName(target.path()).constData(), 0700);
        // The target is the user's own folder with mode 0700, so the link alone is the reason to
        // refuse.
        ASSERT_EQ(::symlink(QFile::encodeName(target.path()).constData(), path.constData()), 0);
        break;
    case Planted::file: {
        QFile file(fallback());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        break;
    }
    case Planted::otherUsersFolder:
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
        // The mode stays 0700, so only the owner is wrong here.
        ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
        break;
    }
    const mode_t before = modeOf(fallback());

    const auto result = PrivateRuntimeDirectory::locate();
    // The message is evaluated only when the check fails, which is when path holds a value to
    // dereference.
    EXPECT_FALSE(result.path) << result.path->toStdString();
    EXPECT_TRUE(result.error.contains(fallback())) << result.error.toStdString();
    EXPECT_EQ(modeOf(fallback()), before) << "nothing was repaired";
}

INSTANTIATE_TEST_SUITE_P(PrivateRuntimeDirectory, PlantedFolderTest,
                         ::testing::Values(PlantedCase{"FolderOpenToOthers", Planted::openFolder},
                                           PlantedCase{"SymbolicLink", Planted::link},
                                           PlantedCase{"File", Planted::file},
                                           PlantedCase{"AnotherUsersFolder", Planted::otherUsersFolder}),
                         [](const ::testing::TestParamInfo<PlantedCase>& info) {
                             // GoogleTest makes this part of the test's name, so it must be unique
                             // and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tamso
