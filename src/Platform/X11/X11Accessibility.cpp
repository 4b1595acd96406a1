#include "Platform/X11/X11Accessibility.h"

#include "Platform/X11/X11Session.h"
#include "Platform/X11/XcbReply.h"

#include <xcb/xcb_icccm.h>

#include <limits>

namespace tamso::x11 {

namespace {

// The element's window, when it still exists and still belongs to the element's process: in
// the young snapshot (not copied, as discovery reads four attributes of every window), or read
// afresh for writes and when the snapshot is old.
class WindowOf {
public:
    WindowOf(Session& session, const AccessibilityElement& element, bool fresh)
    {
        if (element.handle == 0 || element.handle > std::numeric_limits<quint32>::max()
            || element.processIdentifier <= 0)
            return;
        const auto number = quint32(element.handle);
        if (!fresh && (m_snapshot = session.youngSnapshot())) {
            m_window = m_snapshot->find(number);
        } else if ((m_fetched = session.window(number, true))) {
            m_window = &*m_fetched;
        }
        if (m_window && m_window->pid != element.processIdentifier)
            m_window = nullptr;
    }
    explicit operator bool() const { return m_window != nullptr; }
    const ClientWindow* operator->() const { return m_window; }

private:
    std::shared_ptr<const ClientSnapshot> m_snapshot;
    std::optional<ClientWindow> m_fetched;
    const ClientWindow* m_window = nullptr;
};

} // namespace

bool X11Accessibility::isProcessTrusted()
{
    return m_session.windowManagerSupports(m_session.ewmh()._NET_ACTIVE_WINDOW);
}

bool X11Accessibility::requestTrust()
{
    return isProcessTrusted(); // there is no prompt: the window manager either takes requests or not
}

std::optional<QList<AccessibilityElement>> X11Accessibility::windows(qint32 processIdentifier)
{
    const auto snapshot = m_session.snapshot();
    if (!snapshot)
        return std::nullopt;
    QList<AccessibilityElement> elements;
    for (const ClientWindow* window : snapshot->windowsOf(processIdentifier)) {
        if (window->type != WindowType::desktop)
            elements.append(AccessibilityElement{processIdentifier, window->number});
    }
    return elements;
}

std::optional<AccessibilityElement> X11Accessibility::windowElement(qint32 processIdentifier, quint32 windowNumber)
{
    const auto snapshot = m_session.snapshot();
    const ClientWindow* window = snapshot ? snapshot->find(windowNumber) : nullptr;
    if (!window || window->pid != processIdentifier || window->type == WindowType::desktop)
        return std::nullopt;
    return AccessibilityElement{processIdentifier, window->number};
}

std::optional<QPointF> X11Accessibility::position(const AccessibilityElement& element)
{
    if (const WindowOf window{m_session, element, false})
        return QPointF(window->frame.topLeft());
    return std::nullopt;
}

std::optional<QSizeF> X11Accessibility::size(const AccessibilityElement& element)
{
    if (const WindowOf window{m_session, element, false})
        return QSizeF(window->frame.size());
    return std::nullopt;
}

std::optional<bool> X11Accessibility::isMinimized(const AccessibilityElement& element)
{
    if (const WindowOf window{m_session, element, false})
        return window->hidden;
    return std::nullopt;
}

std::optional<QString> X11Accessibility::title(const AccessibilityElement& element)
{
    if (const WindowOf window{m_session, element, false})
        return window->title;
    return std::nullopt;
}

std::optional<QString> X11Accessibility::document(const AccessibilityElement&)
{
    return std::nullopt; // X11 windows carry no document
}

bool X11Accessibility::setMinimized(const AccessibilityElement& element, bool minimized)
{
    const WindowOf window{m_session, element, true};
    if (!window)
        return false;
    m_session.invalidateSnapshot();
    if (minimized) {
        if (window->hidden)
            return true;
        m_session.sendRootMessage(window->id, m_session.changeStateAtom(), {XCB_ICCCM_WM_STATE_ICONIC, 0, 0, 0, 0});
        return true;
    }
    if (!window->hidden && window->viewable)
        return true;
    // Mapping an iconic window is how a client asks to be restored; the window manager gets
    // the request because it redirects the window's parent.
    xcb_connection_t* c = m_session.connection();
    const auto cookie = xcb_map_window_checked(c, window->id);
    m_session.noteRoundTrip();
    return !takeReply(xcb_request_check(c, cookie));
}

bool X11Accessibility::setMain(const AccessibilityElement& element, bool main)
{
    if (!main)
        return false; // a window cannot be made "not main" on X11
    const WindowOf window{m_session, element, true};
    if (!window)
        return false;
    const auto young = m_session.youngSnapshot();
    m_session.requestActivation(window->id, young ? young->activeWindow : XCB_NONE);
    return true;
}

bool X11Accessibility::setFocused(const AccessibilityElement& element, bool focused)
{
    // Activation (setMain) gives the window the input focus as well; a second request would
    // only cost another timestamp and message. What is left to say is whether it still exists.
    if (!focused)
        return false; // the focus cannot be taken away without giving it to another window
    return bool(WindowOf(m_session, element, false));
}

bool X11Accessibility::raise(const AccessibilityElement& element)
{
    const WindowOf window{m_session, element, true};
    if (!window)
        return false;
    const bool restack = m_session.windowManagerSupports(m_session.ewmh()._NET_RESTACK_WINDOW);
    m_session.invalidateSnapshot();
    if (restack) {
        m_session.sendRootMessage(window->id, m_session.ewmh()._NET_RESTACK_WINDOW,
                                  {pagerSource, XCB_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    } else {
        const quint32 above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_session.connection(), window->id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_session.connection());
    }
    return true;
}

} // namespace tamso::x11
