#include "FuzzCheck.h"
#include "Model/TodoDragPayload.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Dropped text reaches us as a QString decoded from UTF-8, invalid sequences included.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<tamso::TodoDragPayload> payload = tamso::TodoDragPayload::fromEncodedValue(text);
    if (payload) {
        const QString encoded = payload->encodedValue();
        TAMSO_FUZZ_CHECK(encoded.size() == (payload->sourceGoalID ? 84 : 58));
        TAMSO_FUZZ_CHECK(tamso::TodoDragPayload::fromEncodedValue(encoded) == payload);
    }
    return 0;
}
