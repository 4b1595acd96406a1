#include "Platform/X11/X11Platform.h"

#include "Platform/X11/X11Accessibility.h"
#include "Platform/X11/X11KeyMonitor.h"
#include "Platform/X11/X11OcclusionMonitor.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11WindowServer.h"
#include "Platform/X11/X11Workspace.h"

namespace tamso {

struct X11Platform::Parts {
    explicit Parts(const X11PlatformOptions& options)
        : session(options.displayName.toLocal8Bit(), options.snapshotLifetime, options.dataDirectories,
                  options.settings)
        , windowServer(session)
        , accessibility(session)
        , workspace(session, options.launchEnvironment)
        , keyMonitor(options.displayName.toLocal8Bit())
        , occlusionMonitor(options.displayName.toLocal8Bit())
    {}
    x11::Session session;
    x11::X11WindowServer windowServer;
    x11::X11Accessibility accessibility;
    x11::X11Workspace workspace;
    x11::X11KeyMonitor keyMonitor;
    x11::X11OcclusionMonitor occlusionMonitor;
};

X11Platform::X11Platform(X11PlatformOptions options) : m_parts(std::make_unique<Parts>(options)) {}

X11Platform::~X11Platform() = default;

bool X11Platform::isDisplayReachable() const
{
    // Can turn false later too, once either of the session's two connections fails.
    return m_parts->session.isConnected();
}

WindowServer& X11Platform::windowServer()
{
    return m_parts->windowServer;
}

Accessibility& X11Platform::accessibility()
{
    return m_parts->accessibility;
}

Workspace& X11Platform::workspace()
{
    return m_parts->workspace;
}

GlobalKeyMonitor& X11Platform::keyMonitor()
{
    return m_parts->keyMonitor;
}

OcclusionMonitor& X11Platform::occlusionMonitor()
{
    return m_parts->occlusionMonitor;
}

X11Counters X11Platform::counters() const
{
    return m_parts->session.counters();
}

void X11Platform::forgetSnapshot()
{
    // Only the snapshot's age is reset; the known windows and their numbers stay.
    m_parts->session.invalidateSnapshot();
}

void X11Platform::forgetWindows()
{
    // Marks the known windows for rereading, after waiting for any snapshot update running on
    // another thread.
    m_parts->session.forgetWindows();
}

} // namespace tamso
