/*
 * Turns one fuzz input into an image size, a pixel format and pixel bytes, and checks
 * decodeZPixmap against a separate calculation. The leading bytes choose size and format, and
 * whatever is left is the pixel data. The byte count that size and format need predicts whether an
 * image must come back. A returned image must then match in size and format and, without alpha, be
 * opaque throughout.
 */
#include "FuzzCheck.h"
#include "Platform/X11/PropertyDecoding.h"

using tamso::x11::decodeZPixmap;
using tamso::x11::PixelFormat;

// GetImage data of another client's window, in any format the server might describe.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const int width = input.take<uint16_t>() % 1024;
    const int height = input.take<uint16_t>() % 1024;
    const uint8_t bitsChoice = input.take<uint8_t>();
    const uint8_t padChoice = input.take<uint8_t>();
    const uint8_t flags = input.take<uint8_t>();
    PixelFormat format;
    static const int bits[] = {16, 24, 32};
    static const int pads[] = {8, 16, 32};
    // Mostly formats servers use; sometimes a raw number, to reach the refusals.
    format.bitsPerPixel = bitsChoice < 0xf0 ? bits[bitsChoice % 3] : int(int8_t(bitsChoice));
    // Choices 0xf0 to 0xff become -16 to -1. 0xf8 gives a pad of -8, a multiple of 8 that only the
    // sign test below rules out.
    format.scanlinePad = padChoice < 0xf0 ? pads[padChoice % 3] : int(int8_t(padChoice));
    format.lsbFirst = flags & 1;
    format.hasAlpha = flags & 2;
    if (flags & 4) {
        format.redMask = input.take<uint32_t>();
        format.greenMask = input.take<uint32_t>();
        format.blueMask = input.take<uint32_t>();
    } else if (format.bitsPerPixel == 16) {
        format.redMask = 0xf800, format.greenMask = 0x07e0, format.blueMask = 0x001f;
    }
    // Read after the last field is taken, so it counts pixel bytes alone.
    const size_t length = input.restSize();

    const auto image = decodeZPixmap(input.rest(), length, width, height, format);

    const int bpp = format.bitsPerPixel;
    const bool known = (bpp == 16 || bpp == 24 || bpp == 32) && format.scanlinePad > 0 && format.scanlinePad % 8 == 0;
    bool enough = false;
    if (known && width > 0 && height > 0) {
        const size_t pad = size_t(format.scanlinePad);
        // Each row is rounded up to whole pad units: 3 pixels of 24 bits are 72 bits, which a pad
        // of 32 makes 96, so 12 bytes.
        const size_t stride = (size_t(width) * size_t(bpp) + pad - 1) / pad * pad / 8;
        enough = length >= stride * size_t(height);
    }
    // A picture exactly when the format is one we read and the data covers the size.
    TAMSO_FUZZ_CHECK(image.has_value() == enough);
    if (!image)
        return 0;
    TAMSO_FUZZ_CHECK(image->width() == width && image->height() == height);
    TAMSO_FUZZ_CHECK(image->format() == (format.hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
    if (!format.hasAlpha) {
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(image->constScanLine(y));
            for (int x = 0; x < width; ++x)
                TAMSO_FUZZ_CHECK(qAlpha(line[x]) == 255);
        }
    }
    return 0;
}
