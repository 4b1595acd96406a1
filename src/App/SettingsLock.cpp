#include "App/SettingsLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamso {

namespace {

// The lock file is the user's, but bound what is read from it all the same.
constexpr qsizetype longestRecord = 512;

// One printable line of at most a few dozen characters.
QString printable(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes.left(80)).trimmed();
    for (QChar& c : text) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return text;
}

} // namespace

SettingsLock::SettingsLock(const QString& settingsFilePath)
    : m_path(QFileInfo(settingsFilePath).absoluteFilePath() + QStringLiteral(".lock"))
{}

SettingsLock::~SettingsLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock; the file stays for the next start
}

SettingsLock::Result SettingsLock::acquire(const QString& display)
{
    if (m_fd >= 0)
        return Result::acquired;
    m_holder.clear();
    m_error.clear();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot make the folder %1").arg(folder);
        return Result::failed;
    }
    // Close-on-exec: a terminal Tamso launches must not inherit the lock and hold it after we quit.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1 (%2)").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::failed;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char buffer[longestRecord];
            const ssize_t size = ::pread(fd, buffer, sizeof buffer, 0);
            const QList<QByteArray> lines = QByteArray(buffer, size > 0 ? size : 0).split('\n');
            const QString heldDisplay = lines.size() > 0 ? printable(lines.at(0)) : QString();
            const QString host = lines.size() > 1 ? printable(lines.at(1)) : QString();
            if (!heldDisplay.isEmpty())
                m_holder = host.isEmpty() ? QStringLiteral("display %1").arg(heldDisplay)
                                          : QStringLiteral("display %1 of host %2").arg(heldDisplay, host);
        } else {
            m_error = QStringLiteral("cannot lock %1 (%2)").arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
        }
        ::close(fd);
        return error == EWOULDBLOCK ? Result::held : Result::failed;
    }
    m_fd = fd;
    // Where we run, for the next start that finds the lock held. Best effort: the lock holds
    // without it.
    const QByteArray record = display.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
        const ssize_t written = ::pwrite(fd, record.constData(), size_t(record.size()), 0);
    return Result::acquired;
}

} // namespace tamso
