#include "FuzzCheck.h"
#include "Platform/X11/PropertyDecoding.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using tamso::x11::maxIconSide;
using tamso::x11::pickIcon;

// _NET_WM_ICON as any client may set it: the wanted side, then the property's words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const int preferredSide = input.take<int16_t>();
    std::vector<uint32_t> words(input.restSize() / 4);
    if (!words.empty())
        std::memcpy(words.data(), input.rest(), words.size() * 4);

    const auto icon = pickIcon(words.data(), words.size(), preferredSide);

    // The icons as listed, up to the first whose size disagrees with the data left.
    bool found = false;
    int nearest = -1;
    for (size_t i = 0; words.size() - i >= 2;) {
        const uint32_t width = words[i];
        const uint32_t height = words[i + 1];
        if (width == 0 || height == 0 || width > uint32_t(maxIconSide) || height > uint32_t(maxIconSide)
            || size_t(width) * height > words.size() - i - 2)
            break;
        const int distance = std::abs(int(width > height ? width : height) - preferredSide);
        nearest = nearest < 0 || distance < nearest ? distance : nearest;
        if (icon && icon->width() == int(width) && icon->height() == int(height)) {
            bool same = true;
            for (int y = 0; same && y < icon->height(); ++y)
                same = std::memcmp(icon->constScanLine(y), &words[i + 2 + size_t(y) * width], width * 4) == 0;
            found = found || same;
        }
        i += 2 + size_t(width) * height;
    }
    // An icon is picked whenever one is listed, it is one of them, pixels and all, and none is nearer.
    TAMSO_FUZZ_CHECK(icon.has_value() == (nearest >= 0));
    if (icon) {
        TAMSO_FUZZ_CHECK(found);
        TAMSO_FUZZ_CHECK(std::abs(std::max(icon->width(), icon->height()) - preferredSide) == nearest);
    }
    return 0;
}
