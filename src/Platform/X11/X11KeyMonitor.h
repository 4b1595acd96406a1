#pragma once

#include "Platform/GlobalKeyMonitor.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace tamso::x11 {

// Raw key events of every application (XInput2 on the root window) on a connection of its own,
// read on the thread that calls start(), which must run a Qt event loop (the main thread).
class X11KeyMonitor : public QObject, public GlobalKeyMonitor {
public:
    explicit X11KeyMonitor(QByteArray displayName);
    ~X11KeyMonitor() override;

    bool start(std::function<void(const ModifierFlagsEvent&)> onFlagsChanged,
               std::function<void(const KeyDownEvent&)> onKeyDown) override;
    void stop() override;

private:
    struct Connection;
    void readEvents();

    QByteArray m_displayName;
    std::unique_ptr<Connection> m_connection;
};

} // namespace tamso::x11
