#pragma once

#include "Model/WindowItem.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace tamso {

class WindowServer;
class Accessibility;
class Workspace;

// One window as the owning application reports it through the accessibility interface.
struct AccessibilityWindowInfo {
    QRectF frame;
    bool isMinimized = false;
    std::optional<QString> title;
    std::optional<QString> document;
    friend bool operator==(const AccessibilityWindowInfo&, const AccessibilityWindowInfo&) = default;
};

// Which windows of the other applications the board can show right now. Stateless: every call
// starts from scratch. Safe to call from a background task.
namespace WindowDiscovery {

QList<WindowItem> visibleWindows(qint32 excludedProcessIdentifier, WindowServer& windowServer,
                                 Accessibility& accessibility, Workspace& workspace);

QList<AccessibilityWindowInfo> accessibilityWindows(qint32 processIdentifier, Accessibility& accessibility);

} // namespace WindowDiscovery

} // namespace tamso
