#include "Platform/X11/Processes.h"

#include "Platform/X11/PropertyDecoding.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace tamso::x11 {

namespace {

// From /proc alone: also answers for a thread, and where process descriptors are missing.
bool procStatExists(qint32 pid)
{
    if (pid <= 0)
        return false;
    // Plain system calls: discovery asks this once for every window it lists.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        if (::access("/proc/self", F_OK) == 0)
            return false;
        return ::kill(pid, 0) == 0 || errno == EPERM; // no /proc: ask the kernel directly
    }
    char buffer[1024];
    const ssize_t length = ::read(file, buffer, sizeof buffer);
    ::close(file);
    if (length <= 0)
        return false;
    // The command name in parentheses may itself hold ')': the state follows the last one.
    const std::string_view line(buffer, std::size_t(length));
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

bool procStatusLeader(qint32 pid)
{
    if (pid <= 0)
        return false;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false; // gone, or no /proc to tell: then nothing may be signalled on its word
    char buffer[4096];
    const ssize_t length = ::read(file, buffer, sizeof buffer - 1);
    ::close(file);
    if (length <= 0)
        return false;
    buffer[length] = 0;
    const char* tgid = std::strstr(buffer, "\nTgid:");
    if (!tgid)
        return false;
    char* end = nullptr;
    const long leader = std::strtol(tgid + 6, &end, 10);
    return end != tgid + 6 && leader == long(pid);
}

} // namespace

ProcessState processState(qint32 pid)
{
    if (pid <= 0)
        return {};
    // A process descriptor exists only for a whole process (a thread's number gives ENOENT), and
    // polls readable once the process has ended: two cheap calls where /proc costs a formatted
    // page per question, asked for every listed process.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        const bool exited = ::poll(&ended, 1, 0) > 0;
        ::close(descriptor);
        return {!exited, true};
    }
    if (errno == ESRCH)
        return {};
    if (errno == ENOENT)
        return {procStatExists(pid), false};
    return {procStatExists(pid), procStatusLeader(pid)}; // no process descriptors here
}

bool processExists(qint32 pid)
{
    return processState(pid).alive;
}

bool isProcessLeader(qint32 pid)
{
    return processState(pid).leader;
}

bool isCreditableProcess(qint32 pid)
{
    return pid > 1 && isProcessLeader(pid);
}

bool isOtherProcess(qint32 pid)
{
    return pid != qint32(::getpid()) && isCreditableProcess(pid);
}

std::optional<QString> processCommandName(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray name = comm.read(64).trimmed();
    return decodeText(TextEncoding::utf8, name.constData(), std::size_t(name.size()));
}

} // namespace tamso::x11
