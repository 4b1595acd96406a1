#include "App/PrivateRuntimeDirectory.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamso {

QString PrivateRuntimeDirectory::whyNotPrivate(const QString& path)
{
    struct stat info {};
    // lstat: a symbolic link planted in the shared temporary folder is not followed.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1 cannot be read (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(path)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

PrivateRuntimeDirectory::Result PrivateRuntimeDirectory::locate()
{
    // The session's own folder, when it is what it should be. (Qt would warn about a missing
    // one on every start and fall back to a folder of its own.)
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && QDir::isAbsolutePath(session) && whyNotPrivate(session).isEmpty())
        return {session, {}};

    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tamso-%1").arg(::geteuid()));
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return {std::nullopt,
                QStringLiteral("cannot make the private folder %1 (%2)")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    if (const QString why = whyNotPrivate(path); !why.isEmpty())
        return {std::nullopt, QStringLiteral("the folder for the instance lock is refused: %1").arg(why)};
    return {path, {}};
}

} // namespace tamso
