#pragma once

#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace tamso {

// One window of another application, as discovery found it. Only goalID changes afterwards.
struct WindowItem {
    quint32 id = 0;                           // the platform's window number
    QString ownerName;                        // owning application's name
    std::optional<QString> bundleIdentifier;  // the owning application's app identifier
    QString title;                            // untrimmed, may be empty
    qint32 processIdentifier = 0;
    QRectF bounds;                            // frame in global screen coordinates, origin top left
    bool isOnScreen = false;
    bool isMinimized = false;
    std::optional<QString> accessibilityDocument;
    std::optional<QUuid> goalID;              // set by the store, never by discovery

    friend bool operator==(const WindowItem&, const WindowItem&) = default;
};
size_t qHash(const WindowItem& window, size_t seed = 0) noexcept;

} // namespace tamso
