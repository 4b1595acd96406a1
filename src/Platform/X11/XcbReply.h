#pragma once

// Small helpers for xcb replies: ownership, and bounded, type-checked reads of properties.

#include "Platform/X11/PropertyDecoding.h"

#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace tamso::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

template <class T>
Reply<T> takeReply(T* reply)
{
    return Reply<T>(reply);
}

using PropertyReply = Reply<xcb_get_property_reply_t>;

inline xcb_get_property_cookie_t requestProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom,
                                                 quint32 words)
{
    return xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
}

inline xcb_get_property_cookie_t requestText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom, int bytes)
{
    return requestProperty(c, window, atom, quint32((bytes + 3) / 4));
}

// The reply of a property request; nothing on an error (a window that has gone).
inline PropertyReply takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t* error = nullptr;
    PropertyReply reply(xcb_get_property_reply(c, cookie, &error));
    std::free(error);
    return reply;
}

// The 32-bit values of a property of the given type; empty when it is of another kind.
inline std::vector<quint32> words(const PropertyReply& reply, xcb_atom_t type)
{
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<quint32>(values, values + std::max(length, 0));
}

// The first 32-bit value of a property of the given type; nothing when it has none.
inline std::optional<quint32> firstWord(const PropertyReply& reply, xcb_atom_t type)
{
    if (!reply || reply->format != 32 || reply->type != type || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

// A text property in any of the string types; nothing when empty or of another kind.
inline std::optional<QString> text(const PropertyReply& reply, xcb_atom_t utf8String, xcb_atom_t compoundText)
{
    if (!reply || reply->format != 8)
        return std::nullopt;
    TextEncoding encoding;
    if (reply->type == utf8String)
        encoding = TextEncoding::utf8;
    else if (reply->type == XCB_ATOM_STRING)
        encoding = TextEncoding::latin1;
    else if (reply->type == compoundText && compoundText != XCB_NONE)
        encoding = TextEncoding::compoundText;
    else
        return std::nullopt;
    return decodeText(encoding, static_cast<const char*>(xcb_get_property_value(reply.get())),
                      std::size_t(std::max(xcb_get_property_value_length(reply.get()), 0)));
}

} // namespace tamso::x11
