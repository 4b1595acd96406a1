#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>
#include <optional>

namespace tamso {
class DefaultsStore;
}

namespace tamso::x11 {

// Window numbers that never repeat: serials handed out in blocks reserved in the settings, so
// a later session starts above every serial an earlier one may have given. The settings are
// touched only on the thread that made this object (the defaults store is not thread-safe);
// other threads take serials from the reserved block, which is topped up on that thread before
// it runs out. Without settings the serials are counted in memory, shared by the whole process.
class WindowSerials {
public:
    explicit WindowSerials(DefaultsStore* settings);
    ~WindowSerials();
    WindowSerials(const WindowSerials&) = delete;
    WindowSerials& operator=(const WindowSerials&) = delete;

    // A serial no window was given before; nothing when none is reserved right now (another
    // thread is topping up) or the serials are used up.
    std::optional<quint32> take();
    // Every serial handed out so far is at most this; a mark above it was not made by Tamso.
    quint32 highest() const;

    static inline const QString settingsKey = QStringLiteral("tamso.x11.windowSerial");

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_context; // lives on the settings' thread; queued top-ups go there
};

} // namespace tamso::x11
