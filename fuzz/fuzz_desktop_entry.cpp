#include "FuzzCheck.h"
#include "Platform/X11/DesktopEntries.h"

using tamso::x11::parseDesktopEntry;
using tamso::x11::programOfExec;

namespace {

// A value as an entry file writes it: every character the reader trims or splits on, escaped.
QByteArray escaped(const QString& value)
{
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case ' ': out += QStringLiteral("\\s"); break;
        case '\v':
        case '\f':
            out += u'\\';
            out += c;
            break;
        default: out += c; break;
        }
    }
    return out.toUtf8();
}

} // namespace

// An installed desktop entry, which any package or user may have written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString id = QStringLiteral("org.example.Fuzz");

    // Whatever the Exec line, its program is a file name, never a path.
    TAMSO_FUZZ_CHECK(!programOfExec(QString::fromUtf8(text)).contains(u'/'));

    const auto entry = parseDesktopEntry(id, text);
    if (!entry)
        return 0;
    TAMSO_FUZZ_CHECK(entry->id == id);
    TAMSO_FUZZ_CHECK(!entry->program.contains(u'/'));
    // The values read are the values written: the same entry written out reads back the same.
    const QByteArray again = "[Desktop Entry]\nType=Application\nName=" + escaped(entry->name)
        + "\nIcon=" + escaped(entry->icon) + "\nStartupWMClass=" + escaped(entry->startupWMClass) + "\n";
    const auto reread = parseDesktopEntry(id, again);
    TAMSO_FUZZ_CHECK(reread.has_value());
    TAMSO_FUZZ_CHECK(reread->name == entry->name);
    TAMSO_FUZZ_CHECK(reread->icon == entry->icon);
    TAMSO_FUZZ_CHECK(reread->startupWMClass == entry->startupWMClass);
    return 0;
}
