#include "App/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tamso {

namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t terminationSignalled = 0;

void onSignal(int)
{
    // Only async-signal-safe work here: a flag, and one byte into the pipe wakes the event loop.
    const int savedErrno = errno;
    terminationSignalled = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool catchTerminationSignals()
{
    if (signalPipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

bool quitOnTerminationSignals()
{
    static bool routed = false;
    if (routed)
        return true;
    if (!catchTerminationSignals() || !QCoreApplication::instance())
        return false;
    routed = true;
    // The notifier reports a byte already waiting as soon as the loop runs.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {}
        QCoreApplication::quit();
    });
    return true;
}

bool terminationRequested()
{
    return terminationSignalled != 0;
}

} // namespace tamso
