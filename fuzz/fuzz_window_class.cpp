#include "FuzzCheck.h"
#include "Platform/X11/PropertyDecoding.h"

using tamso::x11::parseWindowClass;

// WM_CLASS as any client may set it: two NUL-terminated strings, or anything else.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    const auto hint = parseWindowClass(chars, size);
    if (size > 0 && chars[0] != 0)
        TAMSO_FUZZ_CHECK(hint.has_value());
    if (!hint)
        return 0;
    TAMSO_FUZZ_CHECK(!hint->instanceName.isEmpty() || !hint->className.isEmpty());
    TAMSO_FUZZ_CHECK(!hint->instanceName.contains(QChar(0)) && !hint->className.contains(QChar(0)));
    // Written back the way the property holds it, it reads the same.
    const QByteArray again = hint->instanceName.toLatin1() + '\0' + hint->className.toLatin1() + '\0';
    const auto reread = parseWindowClass(again.constData(), size_t(again.size()));
    TAMSO_FUZZ_CHECK(reread.has_value());
    TAMSO_FUZZ_CHECK(reread->instanceName == hint->instanceName && reread->className == hint->className);
    return 0;
}
