#pragma once

// Decoding of window properties set by other clients. Everything here treats its input as
// hostile: lengths are bounded, text is decoded with replacement, malformed data gives nothing.

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamso::x11 {

// Longest title we read; anything beyond is cut at a character boundary.
inline constexpr int maxTitleBytes = 4096;
// Longest short text property (class names, application ids, host names) we read.
inline constexpr int maxShortTextBytes = 1024;
// Largest icon side we accept, and the most icon data we read from one window.
inline constexpr int maxIconSide = 1024;
inline constexpr int maxIconPropertyWords = 2 + maxIconSide * maxIconSide; // width, height, pixels

enum class TextEncoding { utf8, latin1, compoundText };

// Text of a string property. Stops at the first NUL, replaces invalid UTF-8 and drops a
// sequence that a byte limit cut in half. Nothing for empty input.
std::optional<QString> decodeText(TextEncoding encoding, const char* data, std::size_t length);

struct WindowClassHint {
    QString instanceName;
    QString className;
};
// WM_CLASS: two NUL-separated Latin-1 strings. Nothing when both are empty.
std::optional<WindowClassHint> parseWindowClass(const char* data, std::size_t length);

// The icon of _NET_WM_ICON (width, height, then width*height ARGB words, repeated) whose size is
// nearest to preferredSide. Stops at the first icon whose size disagrees with the data left.
std::optional<QImage> pickIcon(const std::uint32_t* words, std::size_t count, int preferredSide);

// A ZPixmap image as GetImage returns it, converted to 32-bit RGB (or premultiplied ARGB when
// hasAlpha). Nothing when the data is shorter than the size says or the format is unknown.
struct PixelFormat {
    int bitsPerPixel = 32;
    int scanlinePad = 32;
    bool lsbFirst = true;
    std::uint32_t redMask = 0xff0000, greenMask = 0xff00, blueMask = 0xff;
    bool hasAlpha = false;
};
std::optional<QImage> decodeZPixmap(const std::uint8_t* data, std::size_t length, int width, int height,
                                    const PixelFormat& format);

enum class WindowType {
    normal,
    dialog,
    desktop,
    dock,
    toolbar,
    menu,
    utility,
    splash,
    dropdownMenu,
    popupMenu,
    tooltip,
    notification,
    combo,
    dnd,
};

// The window-list layer of a window type: 0 for ordinary windows, else the level it floats at.
int layerFor(WindowType type);

} // namespace tamso::x11
