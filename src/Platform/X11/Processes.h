#pragma once

// What /proc and the kernel say about a process a window claims.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tamso::x11 {

// Whether a number names a living process (not a zombie), and one that leads its thread group.
struct ProcessState {
    bool alive = false;
    bool leader = false;
};

ProcessState processState(qint32 pid);
// Whether the process exists and is not a zombie.
bool processExists(qint32 pid);
// The process's command name from /proc; nothing when it cannot be read.
std::optional<QString> processCommandName(qint32 pid);
// Whether the identifier names a whole process (its thread group's leader), not one of its
// other threads; a signal to a thread identifier reaches that thread's whole process.
bool isProcessLeader(qint32 pid);
// A process a window may be credited to: a process leader other than init.
bool isCreditableProcess(qint32 pid);
// One that is not ourselves either: the only kind Tamso may ask to quit.
bool isOtherProcess(qint32 pid);

} // namespace tamso::x11
