#pragma once

#include "Platform/WindowServer.h"

#include <QSet>

#include <mutex>

namespace tamso::x11 {

class Session;

// The managed client windows as a window list, and single-window capture through Composite
// (scaled on the server with Render where it is present).
class X11WindowServer : public WindowServer {
public:
    explicit X11WindowServer(Session& session) : m_session(session) {}

    std::optional<QVariantList> windowList(WindowListOption option) override;
    std::optional<QImage> captureWindow(quint32 windowNumber, int maxLongerSide) override;
    bool hasScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;

private:
    Session& m_session;
    std::mutex m_redirectMutex;
    QSet<quint32> m_redirected; // windows we asked Composite to keep an off-screen copy of
};

} // namespace tamso::x11
