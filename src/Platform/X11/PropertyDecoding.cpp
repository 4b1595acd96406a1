/*
 * Turns raw property and image data from the X server into Qt strings, names and images, and ranks
 * window types by layer. The functions share no state and can be called in any order. Those that
 * take a buffer check pointer and size before reading, and return nothing when no usable value
 * comes out. Text is cut at its first NUL, then decoded by its declared encoding; pixels are
 * copied straight across where their layout already matches QImage and rebuilt channel by channel
 * where it does not.
 */
#include "Platform/X11/PropertyDecoding.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tamso::x11 {

namespace {

// Length without a UTF-8 sequence that runs past the end (a cut made by a byte limit).
std::size_t withoutCutSequence(const char* data, std::size_t length)
{
    // A UTF-8 sequence has at most four bytes, so a cut one must have its lead among the last
    // four.
    const std::size_t look = std::min<std::size_t>(length, 4);
    for (std::size_t back = 1; back <= look; ++back) {
        const auto byte = static_cast<unsigned char>(data[length - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: keep looking for its lead
        std::size_t needed = 1;
        if ((byte & 0xE0) == 0xC0)
            needed = 2;
        else if ((byte & 0xF0) == 0xE0)
            needed = 3;
        else if ((byte & 0xF8) == 0xF0)
            needed = 4;
        // With a tail of E2 82, the lead is found at back = 2 but needs three bytes, so both are
        // dropped. With E2 82 AC, back = 3 equals needed and the full length stays.
        return needed > back ? length - back : length;
    }
    // Reached for empty input or a tail of continuation bytes only; that is malformed rather than
    // cut, and the decoder replaces it.
    return length;
}

// Every character as the client wrote it. Qt's plain UTF-8 decoding drops one leading byte
// order mark, so a title would lose a character and decode differently a second time.
QString fromUtf8Exactly(const char* data, std::size_t length)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(data, qsizetype(length)));
}

// Compound text without its escape sequences; what is left is read as UTF-8 with replacement.
QByteArray withoutEscapes(const char* data, std::size_t length)
{
    QByteArray out;
    out.reserve(qsizetype(length));
    for (std::size_t i = 0; i < length; ++i) {
        if (data[i] != '\x1b') {
            out.append(data[i]);
            continue;
        }
        // Steps past the escape byte. For ESC % G, the loop below skips '%' (0x25) and the for
        // loop's own increment skips 'G'. An escape at the very end just pushes i past length,
        // which ends the loop.
        ++i;
        while (i < length && data[i] >= 0x20 && data[i] <= 0x2f)
            ++i; // intermediate bytes; the final byte is skipped by the loop
    }
    return out;
}

} // namespace

std::optional<QString> decodeText(TextEncoding encoding, const char* data, std::size_t length)
{
    if (!data)
        return std::nullopt;
    // Must come before the decoding, so that the check for a cut sequence looks at the real end of
    // the text and not at bytes behind the NUL.
    if (const void* nul = std::memchr(data, 0, length))
        length = std::size_t(static_cast<const char*>(nul) - data);
    if (length == 0)
        return std::nullopt;

    QString text;
    switch (encoding) {
    case TextEncoding::utf8: text = fromUtf8Exactly(data, withoutCutSequence(data, length)); break;
    case TextEncoding::latin1: text = QString::fromLatin1(data, qsizetype(length)); break;
    case TextEncoding::compoundText:
        if (!std::memchr(data, '\x1b', length)) {
            text = QString::fromLatin1(data, qsizetype(length)); // its initial state is Latin-1
        } else {
            const QByteArray plain = withoutEscapes(data, length);
            text = fromUtf8Exactly(plain.constData(), withoutCutSequence(plain.constData(), std::size_t(plain.size())));
        }
        break;
    }
    // Can be empty although length was not: a lone lead byte such as C3 is dropped as cut, and
    // compound text may hold nothing but escapes.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<WindowClassHint> parseWindowClass(const char* data, std::size_t length)
{
    if (!data || length == 0)
        return std::nullopt;
    const char* end = data + length;
    const char* nul = static_cast<const char*>(std::memchr(data, 0, length));
    WindowClassHint hint;
    hint.instanceName = QString::fromLatin1(data, qsizetype((nul ? nul : end) - data));
    // For "xterm\0XTerm\0" the second name runs from behind the first NUL to the next one, or to
    // the end when that NUL is absent. Without a first NUL, the whole input is the instance name
    // and the class stays empty.
    if (nul && nul + 1 < end) {
        const char* second = nul + 1;
        const char* secondEnd = static_cast<const char*>(std::memchr(second, 0, std::size_t(end - second)));
        hint.className = QString::fromLatin1(second, qsizetype((secondEnd ? secondEnd : end) - second));
    }
    if (hint.instanceName.isEmpty() && hint.className.isEmpty())
        return std::nullopt;
    return hint;
}

std::optional<QImage> pickIcon(const std::uint32_t* words, std::size_t count, int preferredSide)
{
    const std::uint32_t* best = nullptr;
    std::uint32_t bestWidth = 0;
    std::uint32_t bestHeight = 0;
    std::size_t i = 0;
    // i never passes count, because each step is checked against the words left; the unsigned
    // subtraction therefore cannot wrap.
    while (words && count - i >= 2) {
        const std::uint32_t width = words[i];
        const std::uint32_t height = words[i + 1];
        // The side limit also keeps the int casts and the pixel product below in range. Leaving
        // the loop keeps the best icon found so far.
        if (width == 0 || height == 0 || width > std::uint32_t(maxIconSide) || height > std::uint32_t(maxIconSide))
            break;
        const std::size_t pixels = std::size_t(width) * height;
        if (pixels > count - i - 2)
            break;
        const int side = int(std::max(width, height));
        // With preferredSide 48, icons of 32 and 64 are both 16 away, so the 64 one wins in either
        // order.
        const int distance = std::abs(side - preferredSide);
        const int bestDistance = std::abs(int(std::max(bestWidth, bestHeight)) - preferredSide);
        // Nearest size wins; between two equally near, the larger one scales down better.
        if (!best || distance < bestDistance
            || (distance == bestDistance && side > int(std::max(bestWidth, bestHeight)))) {
            // Points into the caller's words; only the final winner is copied.
            best = words + i + 2;
            bestWidth = width;
            bestHeight = height;
        }
        i += 2 + pixels;
    }
    if (!best)
        return std::nullopt;
    QImage image(int(bestWidth), int(bestHeight), QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    // Each word is already a host-order ARGB value, which is what Format_ARGB32 stores, so rows
    // need no conversion.
    for (int y = 0; y < int(bestHeight); ++y)
        std::memcpy(image.scanLine(y), best + std::size_t(y) * bestWidth, bestWidth * sizeof(std::uint32_t));
    return image;
}

namespace {

// One channel of a pixel, widened or narrowed to eight bits.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask)
{
    // __builtin_ctz is undefined for zero, so this test has to come first.
    if (mask == 0)
        return 0;
    const int shift = __builtin_ctz(mask);
    const int bits = __builtin_popcount(mask);
    // The mask's bits must be adjacent, since their count is taken as the channel's width. Five
    // bits scale so that 31 becomes 255 and 16 becomes 131; ten bits lose their lowest two, so
    // 1023 becomes 255.
    const std::uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8)
        return value >> (bits - 8);
    return value * 255u / ((1u << bits) - 1u);
}

} // namespace

std::optional<QImage> decodeZPixmap(const std::uint8_t* data, std::size_t length, int width, int height,
                                    const PixelFormat& format)
{
    const int bpp = format.bitsPerPixel;
    if (!data || width <= 0 || height <= 0 || (bpp != 16 && bpp != 24 && bpp != 32) || format.scanlinePad <= 0
        || format.scanlinePad % 8 != 0)
        return std::nullopt;
    const std::size_t rowBits = std::size_t(width) * std::size_t(bpp);
    const std::size_t pad = std::size_t(format.scanlinePad);
    // Rows are padded to whole scanlinePad units: 5 pixels of 24 bits are 120 bits, which a pad of
    // 32 rounds up to 128, giving 16 bytes.
    const std::size_t stride = (rowBits + pad - 1) / pad * pad / 8;
    // Dividing avoids an overflow in stride * height. The stride is at least 2 here, because width
    // is positive and a pixel has 16 bits or more.
    if (length / stride < std::size_t(height))
        return std::nullopt;

    QImage image(width, height, format.hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const std::uint32_t opaque = format.hasAlpha ? 0u : 0xff000000u;
    const bool hostLsb = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    // Rows can be copied whole only if byte order and masks both match QImage's 32-bit layout.
    if (bpp == 32 && format.lsbFirst == hostLsb && format.redMask == 0xff0000 && format.greenMask == 0xff00
        && format.blueMask == 0xff) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            std::memcpy(line, data + std::size_t(y) * stride, std::size_t(width) * 4);
            if (opaque) {
                for (int x = 0; x < width; ++x)
                    line[x] |= opaque; // depth 24 leaves the top byte undefined
            }
        }
        return image;
    }
    const int bytes = bpp / 8;
    // Alpha is whatever the colour masks leave over in a 32-bit pixel. Other depths get no alpha
    // mask and come out opaque below, even with hasAlpha set.
    const std::uint32_t alphaMask = bpp == 32 ? ~(format.redMask | format.greenMask | format.blueMask) : 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + std::size_t(y) * stride;
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * std::size_t(bytes);
            std::uint32_t pixel = 0;
            // Builds the pixel value independently of the host's byte order: the 16-bit bytes F8
            // 00 give 0xF800 when the most significant byte comes first.
            for (int b = 0; b < bytes; ++b)
                pixel |= std::uint32_t(p[format.lsbFirst ? b : bytes - 1 - b]) << (8 * b);
            const std::uint32_t alpha = format.hasAlpha && alphaMask ? channel(pixel, alphaMask) : 0xffu;
            line[x] = (alpha << 24) | (channel(pixel, format.redMask) << 16) | (channel(pixel, format.greenMask) << 8)
                | channel(pixel, format.blueMask);
        }
    }
    return image;
}

int layerFor(WindowType type)
{
    // There is no default label, so a compiler can warn when a new WindowType is left out; the
    // return after the switch serves values outside the enumeration.
    switch (type) {
    case WindowType::normal:
    case WindowType::dialog: return 0;
    case WindowType::desktop: return -1000;
    case WindowType::toolbar:
    case WindowType::menu:
    case WindowType::utility: return 3;
    case WindowType::splash: return 19;
    case WindowType::dock: return 20;
    case WindowType::notification: return 23;
    case WindowType::dropdownMenu:
    case WindowType::popupMenu:
    case WindowType::combo: return 101;
    case WindowType::tooltip:
    case WindowType::dnd: return 500;
    }
    return 0;
}

} // namespace tamso::x11
