#pragma once

// The client windows as one update of the session read them, and look-ups in them.

#include "Platform/X11/AppIdentity.h"
#include "Platform/X11/ClientWindow.h"

#include <QHash>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

#include <mutex>
#include <vector>

namespace tamso::x11 {

struct ClientSnapshot {
    bool supportsActiveWindow = false;
    bool supportsRestack = false;
    std::optional<quint32> currentDesktop;
    xcb_window_t activeWindow = XCB_NONE;
    std::vector<ClientWindow> windows; // frontmost first

    const ClientWindow* find(quint32 number) const;
    std::vector<const ClientWindow*> windowsOf(qint32 pid) const;

    // Look-ups by number and process, made once per snapshot.
    void index();
    QHash<quint32, qsizetype> byNumber;
    QHash<qint32, QList<qsizetype>> byProcess;

    // Each process's identity as worked out from these windows, on first use: one discovery
    // asks for it once per window and per list.
    mutable std::mutex identityMutex;
    mutable QHash<qint32, AppIdentity> identities;
    mutable QHash<qint32, bool> alive;
};

} // namespace tamso::x11
