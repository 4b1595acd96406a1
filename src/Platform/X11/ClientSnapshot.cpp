/*
 * Look-ups by hash into the positions of windows: index() must run after windows is filled or
 * changed, and the pointers handed out last only while that vector is untouched.
 */
#include "Platform/X11/ClientSnapshot.h"

namespace tamso::x11 {

void ClientSnapshot::index()
{
    byNumber.clear();
    byProcess.clear();
    byNumber.reserve(qsizetype(windows.size()));
    // Ascending order keeps each process's list frontmost first; if a number repeats, insert
    // leaves the later position.
    for (qsizetype i = 0; i < qsizetype(windows.size()); ++i) {
        byNumber.insert(windows[std::size_t(i)].number, i);
        // A window without a pid is reachable through find() alone.
        if (const auto pid = windows[std::size_t(i)].pid)
            byProcess[*pid].append(i);
    }
}

const ClientWindow* ClientSnapshot::find(quint32 number) const
{
    const auto it = byNumber.constFind(number);
    return it == byNumber.constEnd() ? nullptr : &windows[std::size_t(it.value())];
}

std::vector<const ClientWindow*> ClientSnapshot::windowsOf(qint32 pid) const
{
    std::vector<const ClientWindow*> found;
    const auto it = byProcess.constFind(pid);
    if (it == byProcess.constEnd())
        return found;
    found.reserve(std::size_t(it->size()));
    for (qsizetype i : *it)
        found.push_back(&windows[std::size_t(i)]);
    return found;
}

} // namespace tamso::x11
