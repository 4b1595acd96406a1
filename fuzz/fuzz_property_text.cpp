#include "FuzzCheck.h"
#include "Platform/X11/PropertyDecoding.h"

#include <cstring>

using tamso::x11::decodeText;
using tamso::x11::TextEncoding;

// Window titles and other text properties, as any client may set them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(chars, 0, size);
    const size_t beforeNul = nul ? size_t(static_cast<const char*>(nul) - chars) : size;

    for (TextEncoding encoding : {TextEncoding::utf8, TextEncoding::latin1, TextEncoding::compoundText}) {
        const std::optional<QString> text = decodeText(encoding, chars, size);
        if (encoding == TextEncoding::latin1)
            TAMSO_FUZZ_CHECK(text.has_value() == (beforeNul > 0));
        if (!text)
            continue;
        TAMSO_FUZZ_CHECK(!text->isEmpty());
        TAMSO_FUZZ_CHECK(!text->contains(QChar(0)));
        if (encoding == TextEncoding::latin1)
            TAMSO_FUZZ_CHECK(size_t(text->size()) == beforeNul);
        // Replacement is settled in one pass: the text decodes to itself from its own UTF-8.
        const QByteArray utf8 = text->toUtf8();
        TAMSO_FUZZ_CHECK(decodeText(TextEncoding::utf8, utf8.constData(), size_t(utf8.size())) == text);
    }

    // Valid UTF-8 that a byte limit cut anywhere in its last characters loses those, nothing else.
    const QByteArray whole(chars, qsizetype(beforeNul));
    const QString full = QString::fromUtf8(whole);
    if (full.toUtf8() == whole) {
        for (size_t cut = 1; cut <= 3 && cut <= beforeNul; ++cut) {
            const std::optional<QString> shorter = decodeText(TextEncoding::utf8, chars, beforeNul - cut);
            if (shorter)
                TAMSO_FUZZ_CHECK(full.startsWith(*shorter) && shorter->size() < full.size());
        }
    }
    return 0;
}
