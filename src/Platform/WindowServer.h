#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tamso {

// Keys of one window-list entry. An entry is a QVariantMap, because every field of it comes from
// another client and may be missing or of the wrong type; discovery checks each one.
namespace WindowListKey {
inline const QString number = QStringLiteral("number"); // window number (numeric)
inline const QString ownerPID = QStringLiteral("ownerPID"); // owner's process identifier (numeric)
inline const QString ownerName = QStringLiteral("ownerName"); // owner application's name (text)
inline const QString name = QStringLiteral("name"); // window title (text), may be absent
inline const QString bounds = QStringLiteral("bounds"); // QVariantMap with the keys below
inline const QString layer = QStringLiteral("layer"); // numeric; 0 for normal windows
inline const QString alpha = QStringLiteral("alpha"); // numeric, 0..1, may be absent
} // namespace WindowListKey

namespace BoundsKey {
inline const QString x = QStringLiteral("X");
inline const QString y = QStringLiteral("Y");
inline const QString width = QStringLiteral("Width");
inline const QString height = QStringLiteral("Height");
} // namespace BoundsKey

enum class WindowListOption {
    allWindows, // every window, desktop elements excluded
    onScreenOnly, // windows on screen now, desktop elements excluded
};

// The desktop's window list and single-window capture. Called from the main thread and from
// background tasks, so implementations must be thread-safe.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    // Frontmost first. Nothing when the list cannot be had; elements that are not maps are
    // the caller's to skip.
    virtual std::optional<QVariantList> windowList(WindowListOption option) = 0;

    // One window's own content (no decorations), one pixel per point. An implementation may
    // already scale it down so that its longer side is at most maxLongerSide; callers scale the
    // rest. Nothing when the window cannot be captured.
    virtual std::optional<QImage> captureWindow(quint32 windowNumber, int maxLongerSide) = 0;

    // Screen-capture permission: the check never prompts; the request may, and returns the state.
    virtual bool hasScreenCaptureAccess() = 0;
    virtual bool requestScreenCaptureAccess() = 0;
};

} // namespace tamso
