#pragma once

// The X11 desktop behind the platform seam. The app shell wires these objects, together with
// the Qt defaults store, scheduler and executor, into a Platform.

#include "Platform/Accessibility.h"
#include "Platform/GlobalKeyMonitor.h"
#include "Platform/OcclusionMonitor.h"
#include "Platform/WindowServer.h"
#include "Platform/Workspace.h"
#include "Platform/X11/X11Counters.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tamso {

class DefaultsStore;

struct X11PlatformOptions {
    QString displayName; // empty: $DISPLAY
    double snapshotLifetime = 0.1; // seconds one read of the client windows serves later calls
    QStringList dataDirectories; // where desktop entries and icons live; empty: the XDG ones
    // Where the highest window serial is kept, so window numbers never repeat across sessions.
    // Used on the thread that makes the platform only. Null: counted in memory (for tests).
    DefaultsStore* settings = nullptr;
    // The environment of the programs it launches; none: the process's own at the launch. The
    // application passes the one it was started with, before it set variables for itself.
    std::optional<QProcessEnvironment> launchEnvironment;
};

class X11Platform {
public:
    explicit X11Platform(X11PlatformOptions options = {});
    ~X11Platform();
    X11Platform(const X11Platform&) = delete;
    X11Platform& operator=(const X11Platform&) = delete;

    // False without a reachable X display (a pure Wayland session): then the window list is
    // empty and neither permission is granted.
    bool isDisplayReachable() const;

    WindowServer& windowServer();
    Accessibility& accessibility();
    Workspace& workspace();
    // Lives on the thread that made the platform; start it there.
    GlobalKeyMonitor& keyMonitor();
    // Lives on the thread that made the platform; watch there.
    OcclusionMonitor& occlusionMonitor();

    X11Counters counters() const;
    // The next read asks the server what changed instead of reusing the last snapshot.
    void forgetSnapshot();
    // The next read reads every window afresh, as the first one does.
    void forgetWindows();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace tamso
