// The session's atoms, the extensions it uses and the server's image formats, learnt once when
// it connects.

#include "Platform/X11/X11Session.h"

#include "Platform/X11/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/res.h>

#include <climits>
#include <cstring>
#include <unistd.h>

namespace tamso::x11 {

void Session::initialise()
{
    xcb_connection_t* c = m_connection;
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_render_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(c, &m_ewmh);
    const char* names[] = {"_NET_WM_WINDOW_OPACITY", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE", "COMPOUND_TEXT",
                           "_TAMSO_TIMESTAMP",       "WM_CHANGE_STATE",     "_TAMSO_WINDOW_SERIAL",     "WM_STATE"};
    xcb_intern_atom_cookie_t atomCookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        atomCookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);

    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, ewmhCookies, nullptr);
    xcb_atom_t* targets[] = {&m_opacityAtom, &m_gtkApplicationIdAtom, &m_kdeDesktopFileAtom, &m_compoundTextAtom,
                             &m_timeAtom,    &m_changeStateAtom,      &m_markAtom,           &m_wmStateAtom};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (auto reply = takeReply(xcb_intern_atom_reply(c, atomCookies[i], nullptr)))
            *targets[i] = reply->atom;
    }

    const auto* composite = xcb_get_extension_data(c, &xcb_composite_id);
    const auto* render = xcb_get_extension_data(c, &xcb_render_id);
    const auto* res = xcb_get_extension_data(c, &xcb_res_id);
    std::optional<xcb_composite_query_version_cookie_t> compositeVersion;
    std::optional<xcb_render_query_version_cookie_t> renderVersion;
    std::optional<xcb_render_query_pict_formats_cookie_t> renderFormats;
    std::optional<xcb_res_query_version_cookie_t> resVersion;
    if (composite && composite->present)
        compositeVersion = xcb_composite_query_version(c, 0, 4);
    if (render && render->present) {
        renderVersion = xcb_render_query_version(c, 0, 11);
        renderFormats = xcb_render_query_pict_formats(c);
    }
    if (res && res->present)
        resVersion = xcb_res_query_version(c, 1, 2);

    if (compositeVersion) {
        auto reply = takeReply(xcb_composite_query_version_reply(c, *compositeVersion, nullptr));
        m_hasComposite = reply && (reply->major_version > 0 || reply->minor_version >= 2);
    }
    if (renderVersion) {
        auto reply = takeReply(xcb_render_query_version_reply(c, *renderVersion, nullptr));
        m_hasRender = reply && (reply->major_version > 0 || reply->minor_version >= 6);
    }
    if (renderFormats) {
        auto reply = takeReply(xcb_render_query_pict_formats_reply(c, *renderFormats, nullptr));
        if (reply) {
            for (auto it = xcb_render_query_pict_formats_formats_iterator(reply.get()); it.rem;
                 xcb_render_pictforminfo_next(&it)) {
                const xcb_render_pictforminfo_t* f = it.data;
                const auto& d = f->direct;
                if (f->type != XCB_RENDER_PICT_TYPE_DIRECT || d.red_shift != 16 || d.red_mask != 0xff
                    || d.green_shift != 8 || d.green_mask != 0xff || d.blue_shift != 0 || d.blue_mask != 0xff)
                    continue;
                if (f->depth == 24 && d.alpha_mask == 0)
                    m_rgb24Format = f->id;
                else if (f->depth == 32 && d.alpha_shift == 24 && d.alpha_mask == 0xff)
                    m_argb32Format = f->id;
            }
            for (auto screens = xcb_render_query_pict_formats_screens_iterator(reply.get()); screens.rem;
                 xcb_render_pictscreen_next(&screens)) {
                for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
                     xcb_render_pictdepth_next(&depths)) {
                    for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                         xcb_render_pictvisual_next(&visuals))
                        m_pictureFormats.insert(visuals.data->visual, visuals.data->format);
                }
            }
        }
        m_hasRender = m_hasRender && m_rgb24Format && m_argb32Format;
    }
    if (resVersion) {
        auto reply = takeReply(xcb_res_query_version_reply(c, *resVersion, nullptr));
        m_hasRes = reply && (reply->server_major > 1 || (reply->server_major == 1 && reply->server_minor >= 2));
    }
    if (m_hasRes) {
        const auto* eventsRes = xcb_get_extension_data(m_events, &xcb_res_id);
        m_eventsHaveRes = eventsRes && eventsRes->present;
    }

    // A window of our own whose property changes give us current server timestamps.
    m_timeWindow = xcb_generate_id(c);
    const quint32 values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, 0, m_timeWindow, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_flush(c);

    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        m_hostName = QByteArray(host);
}

xcb_render_pictformat_t Session::pictureFormatFor(xcb_visualid_t visual) const
{
    return m_pictureFormats.value(visual, 0);
}

std::optional<VisualInfo> Session::visualInfo(xcb_visualid_t visual) const
{
    const auto it = m_visuals.constFind(visual);
    if (it == m_visuals.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<std::pair<int, int>> Session::pixmapFormat(int depth) const
{
    const auto it = m_pixmapFormats.constFind(depth);
    if (it == m_pixmapFormats.constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace tamso::x11
