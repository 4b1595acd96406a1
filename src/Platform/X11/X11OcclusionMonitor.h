#pragma once

#include "Platform/OcclusionMonitor.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

namespace tamso::x11 {

// Whether our own windows are fully covered, from the server's VisibilityNotify events. They come
// on a connection of its own: the server keeps one event selection per client and window, so ours
// leaves Qt's untouched. Read on the thread that watches, which must run a Qt event loop (the
// main thread).
class X11OcclusionMonitor : public QObject, public OcclusionMonitor {
public:
    explicit X11OcclusionMonitor(QByteArray displayName);
    ~X11OcclusionMonitor() override;

    std::unique_ptr<OcclusionWatch> watch(quint64 windowId, std::function<void(bool covered)> onChange) override;

private:
    class Watch;
    struct Connection;
    // Made again when a new watch comes after the server went; then every watched window is
    // selected again on the new connection.
    bool openConnection();
    // Asks the server for the window's visibility changes on our connection; false when the
    // window is not there or the connection failed.
    bool select(quint32 window);
    void readEvents();
    // Tells every watch whose window's state is not what it was last told.
    void report();
    void forget(Watch* watch);
    bool isWatched(quint32 window) const;

    QByteArray m_displayName;
    std::unique_ptr<Connection> m_connection;
    std::vector<Watch*> m_watches;
    QHash<quint32, bool> m_covered; // the last state the server gave, by followed window
};

} // namespace tamso::x11
