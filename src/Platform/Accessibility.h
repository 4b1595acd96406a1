#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>

namespace tamso {

// An opaque reference to one window element of another application.
struct AccessibilityElement {
    qint32 processIdentifier = 0;
    quint64 handle = 0;
    friend bool operator==(const AccessibilityElement&, const AccessibilityElement&) = default;
};

// The per-application window elements, their attributes and the raise actions. Reads may run in
// background tasks, so implementations must be thread-safe. Every read gives nothing when the
// attribute cannot be read or is not of the expected kind.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether this process may use the interface; never prompts.
    virtual bool isProcessTrusted() = 0;
    // Asks the user for trust where the desktop has such a prompt; returns the state.
    virtual bool requestTrust() = 0;

    // The application's window elements in the order it reports them. Nothing when the read fails.
    virtual std::optional<QList<AccessibilityElement>> windows(qint32 processIdentifier) = 0;
    virtual std::optional<QPointF> position(const AccessibilityElement& window) = 0;
    virtual std::optional<QSizeF> size(const AccessibilityElement& window) = 0;
    virtual std::optional<bool> isMinimized(const AccessibilityElement& window) = 0;
    virtual std::optional<QString> title(const AccessibilityElement& window) = 0;
    virtual std::optional<QString> document(const AccessibilityElement& window) = 0;

    // The element that is the very window of a window-list entry, where the platform can tell;
    // nothing where it cannot, and then callers match elements by their attributes.
    virtual std::optional<AccessibilityElement> windowElement(qint32 processIdentifier, quint32 windowNumber)
    {
        Q_UNUSED(processIdentifier);
        Q_UNUSED(windowNumber);
        return std::nullopt;
    }

    // Writes and the raise action; each reports whether it was carried out.
    virtual bool setMinimized(const AccessibilityElement& window, bool minimized) = 0;
    virtual bool setMain(const AccessibilityElement& window, bool main) = 0;
    virtual bool setFocused(const AccessibilityElement& window, bool focused) = 0;
    virtual bool raise(const AccessibilityElement& window) = 0;
};

} // namespace tamso
