#include "Platform/X11/X11WindowServer.h"

#include "Platform/X11/X11Session.h"
#include "Platform/X11/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/render.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tamso::x11 {

namespace {

// Off-screen copies are the X server's memory: a window larger than this on either side, or
// than the pixel budget, or than twice the screen, gets no preview rather than a huge copy.
constexpr int maxCaptureSide = 8192;
constexpr qint64 maxCapturePixels = qint64(4096) * 4096;

bool isOnScreen(const ClientWindow& window, const ClientSnapshot& snapshot)
{
    if (!window.viewable || window.hidden)
        return false;
    if (!window.desktop || !snapshot.currentDesktop || *window.desktop == 0xffffffffu)
        return true; // no desktops, or shown on all of them
    return *window.desktop == *snapshot.currentDesktop;
}

QVariantMap boundsOf(const QRect& frame)
{
    return QVariantMap{{BoundsKey::x, double(frame.x())},
                       {BoundsKey::y, double(frame.y())},
                       {BoundsKey::width, double(frame.width())},
                       {BoundsKey::height, double(frame.height())}};
}

xcb_render_fixed_t toFixed(double value)
{
    return xcb_render_fixed_t(std::lround(value * 65536.0));
}

} // namespace

std::optional<QVariantList> X11WindowServer::windowList(WindowListOption option)
{
    const auto snapshot = m_session.snapshot();
    if (!snapshot)
        return QVariantList{}; // no display: nothing to list, which is not a failure to list
    {
        std::lock_guard lock(m_listMutex);
        if (m_listedFor.lock() == snapshot)
            return option == WindowListOption::onScreenOnly ? m_onScreen : m_allWindows;
    }
    QVariantList all, onScreen;
    all.reserve(qsizetype(snapshot->windows.size()));
    for (const ClientWindow& window : snapshot->windows) {
        if (window.type == WindowType::desktop)
            continue;
        const AppIdentity identity = window.pid
            ? m_session.identityOf(*snapshot, *window.pid)
            : m_session.identityFor(window.gtkApplicationId, window.kdeDesktopFile, window.windowClass);
        QVariantMap entry;
        entry.insert(WindowListKey::number, window.number);
        if (window.pid)
            entry.insert(WindowListKey::ownerPID, *window.pid);
        if (identity.name)
            entry.insert(WindowListKey::ownerName, *identity.name);
        if (window.title)
            entry.insert(WindowListKey::name, *window.title);
        entry.insert(WindowListKey::bounds, boundsOf(window.frame));
        entry.insert(WindowListKey::layer, layerFor(window.type));
        if (window.opacity)
            entry.insert(WindowListKey::alpha, *window.opacity);
        if (isOnScreen(window, *snapshot))
            onScreen.append(entry);
        all.append(std::move(entry));
    }
    std::lock_guard lock(m_listMutex);
    m_listedFor = snapshot;
    m_allWindows = all;
    m_onScreen = onScreen;
    return option == WindowListOption::onScreenOnly ? onScreen : all;
}

void X11WindowServer::undoRedirection(quint32 number)
{
    const auto it = m_redirected.constFind(number);
    if (it == m_redirected.constEnd())
        return;
    // Unchecked: a window that is gone has lost its redirection with it, and the error is dropped.
    xcb_composite_unredirect_window(m_session.connection(), it.value(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    m_redirected.remove(number);
}

void X11WindowServer::forgetRedirections(const ClientSnapshot& snapshot)
{
    for (auto it = m_redirected.begin(); it != m_redirected.end();) {
        const ClientWindow* listed = snapshot.find(it.key());
        if (listed && listed->id == it.value()) {
            ++it;
            continue;
        }
        xcb_composite_unredirect_window(m_session.connection(), it.value(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        it = m_redirected.erase(it);
    }
}

std::optional<QImage> X11WindowServer::captureWindow(quint32 windowNumber, int maxLongerSide)
{
    if (!m_session.isConnected() || !m_session.hasComposite() || windowNumber == XCB_NONE)
        return std::nullopt;
    auto snapshot = m_session.lastSnapshot();
    if (!snapshot)
        snapshot = m_session.snapshot();
    const ClientWindow* listed = snapshot ? snapshot->find(windowNumber) : nullptr;
    if (!listed)
        return std::nullopt;
    xcb_connection_t* c = m_session.connection();
    const xcb_window_t window = listed->id;
    {
        std::lock_guard lock(m_redirectMutex);
        if (m_prunedFor.lock() != snapshot) {
            forgetRedirections(*snapshot);
            m_prunedFor = snapshot;
        }
    }

    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto stateCookie = xcb_get_property(c, 0, window, m_session.ewmh()._NET_WM_STATE, XCB_ATOM_ATOM, 0, 64);
    const auto markCookie = xcb_get_property(c, 0, window, m_session.markAtom(), XCB_ATOM_CARDINAL, 0, 1);
    m_session.noteRoundTrip();
    auto attributes = takeReply(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    auto geometry = takeReply(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const PropertyReply state = takeProperty(c, stateCookie);
    const auto mark = words(takeProperty(c, markCookie), XCB_ATOM_CARDINAL);
    if (mark.empty() || mark.front() != windowNumber || !m_session.stillNames(*snapshot, windowNumber))
        return std::nullopt; // the id now names another window
    if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE
        || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
        return std::nullopt;
    for (quint32 atom : words(state, XCB_ATOM_ATOM)) {
        if (atom == m_session.ewmh()._NET_WM_STATE_HIDDEN)
            return std::nullopt; // minimised windows that stay mapped show stale content
    }
    const QSize screen = m_session.screenSize();
    const int maxWidth = std::min(maxCaptureSide, 2 * std::max(screen.width(), 1));
    const int maxHeight = std::min(maxCaptureSide, 2 * std::max(screen.height(), 1));
    if (geometry->width == 0 || geometry->height == 0 || geometry->width > maxWidth || geometry->height > maxHeight
        || qint64(geometry->width) * geometry->height > maxCapturePixels) {
        std::lock_guard lock(m_redirectMutex);
        undoRedirection(windowNumber); // grown past the bounds since it was last previewed
        xcb_flush(c);
        return std::nullopt;
    }

    const int width = geometry->width;
    const int height = geometry->height;
    const int depth = geometry->depth;
    double scale = 1.0;
    if (maxLongerSide > 0)
        scale = std::min(1.0, double(maxLongerSide) / double(std::max(width, height)));
    const int targetWidth = std::max(1, int(std::lround(width * scale)));
    const int targetHeight = std::max(1, int(std::lround(height * scale)));
    const xcb_render_pictformat_t sourceFormat = m_session.pictureFormatFor(attributes->visual);
    const bool scaleOnServer =
        m_session.hasRender() && sourceFormat != 0 && (targetWidth != width || targetHeight != height);

    // Everything that can refuse the capture is settled before the first resource is made, so
    // each one made below is freed on the one way out.
    PixelFormat format;
    if (scaleOnServer) {
        const auto pixmapFormat = m_session.pixmapFormat(depth == 32 ? 32 : 24);
        if (!pixmapFormat)
            return std::nullopt;
        format =
            PixelFormat{pixmapFormat->first, pixmapFormat->second, m_session.imageIsLsbFirst(), 0xff0000, 0xff00, 0xff,
                        depth == 32};
    } else {
        const auto visual = m_session.visualInfo(attributes->visual);
        const auto pixmapFormat = m_session.pixmapFormat(depth);
        if (!visual || !pixmapFormat)
            return std::nullopt;
        format = PixelFormat{pixmapFormat->first, pixmapFormat->second, m_session.imageIsLsbFirst(),
                             visual->redMask,     visual->greenMask,    visual->blueMask,
                             depth == 32};
    }
    const int imageWidth = scaleOnServer ? targetWidth : width;
    const int imageHeight = scaleOnServer ? targetHeight : height;

    // Composite keeps an off-screen copy of a redirected window, so covered parts are still
    // there to read. Automatic redirection leaves what the screen shows unchanged. Only a window
    // of a sane size is redirected, and only once it is previewed.
    std::optional<xcb_void_cookie_t> redirect;
    {
        std::lock_guard lock(m_redirectMutex);
        if (!m_redirected.contains(windowNumber)) {
            redirect = xcb_composite_redirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            m_redirected.insert(windowNumber, window);
        }
    }

    const xcb_pixmap_t windowPixmap = xcb_generate_id(c);
    const auto nameCookie = xcb_composite_name_window_pixmap_checked(c, window, windowPixmap);
    xcb_get_image_cookie_t imageCookie;
    if (scaleOnServer) {
        // Render samples the window down on the server, so only preview-sized pixels are sent.
        const xcb_render_picture_t source = xcb_generate_id(c);
        const quint32 repeat = XCB_RENDER_REPEAT_PAD; // edges blend with themselves, not with black
        xcb_render_create_picture(c, source, windowPixmap, sourceFormat, XCB_RENDER_CP_REPEAT, &repeat);
        const xcb_render_transform_t transform{toFixed(double(width) / targetWidth),
                                               0,
                                               0,
                                               0,
                                               toFixed(double(height) / targetHeight),
                                               0,
                                               0,
                                               0,
                                               toFixed(1.0)};
        xcb_render_set_picture_transform(c, source, transform);
        static const char filter[] = "bilinear";
        xcb_render_set_picture_filter(c, source, uint16_t(std::strlen(filter)), filter, 0, nullptr);

        const xcb_pixmap_t target = xcb_generate_id(c);
        xcb_create_pixmap(c, uint8_t(format.hasAlpha ? 32 : 24), target, m_session.root(), uint16_t(targetWidth),
                          uint16_t(targetHeight));
        const xcb_render_picture_t targetPicture = xcb_generate_id(c);
        xcb_render_create_picture(c, targetPicture, target,
                                  format.hasAlpha ? m_session.argb32Format() : m_session.rgb24Format(), 0, nullptr);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, targetPicture, 0, 0, 0, 0, 0, 0,
                             uint16_t(targetWidth), uint16_t(targetHeight));
        imageCookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, target, 0, 0, uint16_t(targetWidth),
                                    uint16_t(targetHeight), ~0u);
        xcb_render_free_picture(c, targetPicture);
        xcb_render_free_picture(c, source);
        xcb_free_pixmap(c, target);
    } else {
        imageCookie =
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, windowPixmap, 0, 0, uint16_t(width), uint16_t(height), ~0u);
    }
    // Freed before the wait, so the frees travel with the request and no exit can skip them.
    xcb_free_pixmap(c, windowPixmap);
    m_session.noteRoundTrip();
    auto image = takeReply(xcb_get_image_reply(c, imageCookie, nullptr));
    auto nameError = takeReply(xcb_request_check(c, nameCookie));
    if (redirect) {
        // Already answered: the replies above came after it. Refused access means another client
        // (a compositing window manager) redirects the window already, which serves as well.
        auto error = takeReply(xcb_request_check(c, *redirect));
        if (error && error->error_code != XCB_ACCESS) {
            std::lock_guard lock(m_redirectMutex);
            m_redirected.remove(windowNumber);
        }
    }
    if (!image || nameError)
        return std::nullopt; // unmapped or gone since the first look
    const int length = xcb_get_image_data_length(image.get());
    m_session.noteImageBytes(quint64(std::max(length, 0)));
    return decodeZPixmap(xcb_get_image_data(image.get()), std::size_t(std::max(length, 0)), imageWidth, imageHeight,
                         format);
}

bool X11WindowServer::hasScreenCaptureAccess()
{
    return m_session.isConnected() && m_session.hasComposite();
}

bool X11WindowServer::requestScreenCaptureAccess()
{
    return hasScreenCaptureAccess(); // nothing to ask on X11
}

} // namespace tamso::x11
