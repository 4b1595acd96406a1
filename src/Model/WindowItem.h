#pragma once

#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace tamso {

// One window of another application, as discovery found it. Only goalID changes afterwards.
struct WindowItem {
    quint32 id = 0; // the platform's window number
    QString ownerName; // owning application's name
    std::optional<QString> bundleIdentifier; // the owning application's app identifier
    QString title; // untrimmed, may be empty
    qint32 processIdentifier = 0;
    QRectF bounds; // frame in global screen coordinates, origin top left
    bool isOnScreen = false;
    bool isMinimized = false;
    std::optional<QString> accessibilityDocument;
    std::optional<QUuid> goalID; // set by the store, never by discovery

    // Bounds compare exactly (QRectF's own == is fuzzy), so equality agrees with qHash.
    friend bool operator==(const WindowItem& a, const WindowItem& b)
    {
        return a.id == b.id && a.ownerName == b.ownerName && a.bundleIdentifier == b.bundleIdentifier
            && a.title == b.title && a.processIdentifier == b.processIdentifier && a.bounds.x() == b.bounds.x()
            && a.bounds.y() == b.bounds.y() && a.bounds.width() == b.bounds.width()
            && a.bounds.height() == b.bounds.height() && a.isOnScreen == b.isOnScreen && a.isMinimized == b.isMinimized
            && a.accessibilityDocument == b.accessibilityDocument && a.goalID == b.goalID;
    }
};
size_t qHash(const WindowItem& window, size_t seed = 0) noexcept;

} // namespace tamso
