#include "Platform/X11/X11OcclusionMonitor.h"

#include "Platform/X11/XcbReply.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>

namespace tamso::x11 {

namespace {

// Qt makes its windows on a connection of its own and may not have sent that request yet. One
// round trip there, once per watch, makes sure the server knows the window before ours names it.
void awaitQtRequests()
{
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* qt = application ? application->connection() : nullptr;
    if (!qt || xcb_connection_has_error(qt))
        return;
    takeReply(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
}

} // namespace

struct X11OcclusionMonitor::Connection {
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Connection()
    {
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater(); // we may be inside its own signal
        }
        if (connection)
            xcb_disconnect(connection); // also frees one in the error state
    }
};

class X11OcclusionMonitor::Watch : public OcclusionWatch {
public:
    Watch(X11OcclusionMonitor* monitor, quint32 window, std::function<void(bool)> onChange)
        : monitor(monitor)
        , window(window)
        , onChange(std::move(onChange))
    {}
    ~Watch() override
    {
        if (monitor)
            monitor->forget(this);
    }

    QPointer<X11OcclusionMonitor> monitor; // a watch may outlive the platform and then does nothing
    quint32 window;
    std::function<void(bool)> onChange;
    bool covered = false; // what it was last told
};

X11OcclusionMonitor::X11OcclusionMonitor(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11OcclusionMonitor::~X11OcclusionMonitor() = default;

bool X11OcclusionMonitor::openConnection()
{
    if (m_connection)
        return true;
    auto made = std::make_unique<Connection>();
    made->connection = xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), nullptr);
    if (xcb_connection_has_error(made->connection))
        return false;
    made->notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(made->connection), QSocketNotifier::Read);
    QObject::connect(made->notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    m_connection = std::move(made);
    // Made again after the server went: the windows still watched are followed on this one, and
    // what the old one told no longer counts. A window that has gone since gets no selection.
    m_covered.clear();
    std::vector<quint32> windows;
    for (const Watch* watch : m_watches) {
        if (std::find(windows.begin(), windows.end(), watch->window) == windows.end())
            windows.push_back(watch->window);
    }
    for (quint32 window : windows)
        select(window);
    return true;
}

bool X11OcclusionMonitor::select(quint32 window)
{
    awaitQtRequests();
    xcb_connection_t* c = m_connection->connection;
    const quint32 mask[] = {XCB_EVENT_MASK_VISIBILITY_CHANGE};
    // Checked, so a window that is not there gives no watch, and so the selection is in place
    // before Qt maps the window: the first report comes with the mapping.
    const auto error =
        takeReply(xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, mask)));
    return !error && !xcb_connection_has_error(c);
}

bool X11OcclusionMonitor::isWatched(quint32 window) const
{
    return std::any_of(m_watches.begin(), m_watches.end(),
                       [window](const Watch* watch) { return watch->window == window; });
}

std::unique_ptr<OcclusionWatch> X11OcclusionMonitor::watch(quint64 windowId, std::function<void(bool)> onChange)
{
    if (windowId == 0 || windowId > 0xffffffffu || !openConnection())
        return nullptr;
    const auto window = xcb_window_t(windowId);
    if (!isWatched(window) && !select(window))
        return nullptr;
    auto watch = std::make_unique<Watch>(this, window, std::move(onChange));
    m_watches.push_back(watch.get());
    // Events may already sit in xcb's queue, where the socket notifier cannot see them; and a
    // second watch of a covered window learns so from what the first one was told.
    QTimer::singleShot(0, this, [this] { readEvents(); });
    return watch;
}

void X11OcclusionMonitor::forget(Watch* watch)
{
    std::erase(m_watches, watch);
    if (isWatched(watch->window))
        return;
    m_covered.remove(watch->window);
    if (!m_connection)
        return;
    // Our selection ends; a window that has gone answers with an error event, which is ignored.
    xcb_connection_t* c = m_connection->connection;
    const quint32 none[] = {XCB_EVENT_MASK_NO_EVENT};
    xcb_change_window_attributes(c, watch->window, XCB_CW_EVENT_MASK, none);
    xcb_flush(c);
}

void X11OcclusionMonitor::readEvents()
{
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->connection;
    // Folded as they are read: only the last state of each window counts, however many came.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const Reply<xcb_generic_event_t> owned(event);
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
            continue; // errors of windows that went before we stopped following them
        const auto* notify = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        if (isWatched(notify->window))
            m_covered.insert(notify->window, notify->state == XCB_VISIBILITY_FULLY_OBSCURED);
    }
    if (xcb_connection_has_error(c)) {
        // The server went: nothing can be known any more, and nothing should stay paused for it.
        m_connection.reset();
        for (auto state = m_covered.begin(); state != m_covered.end(); ++state)
            *state = false;
    }
    report();
}

void X11OcclusionMonitor::report()
{
    // A copy: a report may end watches or start others.
    const std::vector<Watch*> watches = m_watches;
    for (Watch* watch : watches) {
        if (std::find(m_watches.begin(), m_watches.end(), watch) == m_watches.end())
            continue; // ended by an earlier report
        const bool covered = m_covered.value(watch->window, false);
        if (covered == watch->covered)
            continue;
        watch->covered = covered;
        // A copy: the handler may end this very watch.
        if (watch->onChange)
            std::function<void(bool)>(watch->onChange)(covered);
    }
}

} // namespace tamso::x11
