#pragma once

#include "Platform/WindowServer.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace tamso::x11 {

class Session;
struct ClientSnapshot;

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
    // Lets go of the redirection of windows that are no longer listed, or of one window.
    void forgetRedirections(const ClientSnapshot& snapshot);
    void undoRedirection(quint32 number);

    Session& m_session;
    std::mutex m_redirectMutex;
    // Windows we asked Composite to keep an off-screen copy of, by number, with their ids.
    QHash<quint32, quint32> m_redirected;
    std::weak_ptr<const ClientSnapshot> m_prunedFor; // the snapshot the set was last pruned against
    // The lists of the last snapshot, reused while it is unchanged.
    std::mutex m_listMutex;
    std::weak_ptr<const ClientSnapshot> m_listedFor;
    QVariantList m_allWindows, m_onScreen;
};

} // namespace tamso::x11
