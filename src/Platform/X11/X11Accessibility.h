#pragma once

#include "Platform/Accessibility.h"

namespace tamso::x11 {

class Session;

// A process's client windows as accessibility elements (the handle is the window number); the raise sequence as
// requests to the window manager, sent the way pagers send them.
class X11Accessibility : public Accessibility {
public:
    explicit X11Accessibility(Session& session) : m_session(session) {}

    bool isProcessTrusted() override;
    bool requestTrust() override;
    std::optional<QList<AccessibilityElement>> windows(qint32 processIdentifier) override;
    std::optional<QPointF> position(const AccessibilityElement& window) override;
    std::optional<QSizeF> size(const AccessibilityElement& window) override;
    std::optional<bool> isMinimized(const AccessibilityElement& window) override;
    std::optional<QString> title(const AccessibilityElement& window) override;
    std::optional<QString> document(const AccessibilityElement& window) override;
    std::optional<AccessibilityElement> windowElement(qint32 processIdentifier, quint32 windowNumber) override;
    bool setMinimized(const AccessibilityElement& window, bool minimized) override;
    bool setMain(const AccessibilityElement& window, bool main) override;
    bool setFocused(const AccessibilityElement& window, bool focused) override;
    bool raise(const AccessibilityElement& window) override;

private:
    Session& m_session;
};

} // namespace tamso::x11
