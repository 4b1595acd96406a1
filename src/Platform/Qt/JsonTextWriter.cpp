#include "Platform/Qt/JsonTextWriter.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tamso {

namespace {

constexpr char upperHex[] = "0123456789ABCDEF";
// QJsonDocument writes its \u escapes in lower case.
constexpr char lowerHex[] = "0123456789abcdef";

char* hexDigits(char* out, quint64 value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = upperHex[value & 0xf];
        value >>= 4;
    }
    return out + digits;
}

char* unicodeEscape(char* out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = lowerHex[(unit >> shift) & 0xf];
    return out;
}

} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize)
{
    m_buffer.resize(std::max<qsizetype>(expectedSize, 64));
    m_cursor = m_buffer.data();
    m_end = m_cursor + m_buffer.size();
}

void JsonTextWriter::grow(qsizetype count)
{
    const qsizetype used = m_cursor - m_buffer.data();
    m_buffer.resize(std::max(m_buffer.size() * 2, used + count));
    m_cursor = m_buffer.data() + used;
    m_end = m_buffer.data() + m_buffer.size();
}

void JsonTextWriter::raw(std::string_view json)
{
    char* out = room(qsizetype(json.size()));
    std::memcpy(out, json.data(), json.size());
    m_cursor = out + json.size();
}

void JsonTextWriter::raw(char json)
{
    *room(1) = json;
    ++m_cursor;
}

void JsonTextWriter::string(QStringView text)
{
    raw('"');
    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    while (src < end) {
        // Room is made once per chunk: no code unit writes more than a six-byte escape, and a
        // surrogate pair that runs past the chunk writes four bytes for its two units.
        constexpr qsizetype chunk = 1024;
        const char16_t* const chunkEnd = src + std::min<qsizetype>(chunk, end - src);
        char* out = room(6 * (chunkEnd - src));
        while (src < chunkEnd) {
            const char16_t unit = *src++;
            if (unit < 0x80) {
                if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                    *out++ = char(unit);
                    continue;
                }
                *out++ = '\\';
                switch (unit) {
                case u'"': *out++ = '"'; break;
                case u'\\': *out++ = '\\'; break;
                case u'\b': *out++ = 'b'; break;
                case u'\f': *out++ = 'f'; break;
                case u'\n': *out++ = 'n'; break;
                case u'\r': *out++ = 'r'; break;
                case u'\t': *out++ = 't'; break;
                default: out = unicodeEscape(out - 1, unit); break;
                }
            } else if (unit < 0x800) {
                *out++ = char(0xc0 | (unit >> 6));
                *out++ = char(0x80 | (unit & 0x3f));
            } else if (!QChar::isSurrogate(unit)) {
                *out++ = char(0xe0 | (unit >> 12));
                *out++ = char(0x80 | ((unit >> 6) & 0x3f));
                *out++ = char(0x80 | (unit & 0x3f));
            } else if (QChar::isHighSurrogate(unit) && src < end && QChar::isLowSurrogate(*src)) {
                const char32_t code = QChar::surrogateToUcs4(unit, *src++);
                *out++ = char(0xf0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3f));
                *out++ = char(0x80 | ((code >> 6) & 0x3f));
                *out++ = char(0x80 | (code & 0x3f));
            } else {
                // A lone surrogate has no UTF-8 form; the escape keeps it, and it reads back as it was.
                out = unicodeEscape(out, unit);
            }
        }
        m_cursor = out;
    }
    raw('"');
}

void JsonTextWriter::uuid(const QUuid& id)
{
    char* out = room(38);
    *out++ = '"';
    out = hexDigits(out, id.data1, 8);
    *out++ = '-';
    out = hexDigits(out, id.data2, 4);
    *out++ = '-';
    out = hexDigits(out, id.data3, 4);
    *out++ = '-';
    out = hexDigits(out, quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *out++ = '-';
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = node << 8 | id.data4[i];
    out = hexDigits(out, node, 12);
    *out++ = '"';
    m_cursor = out;
}

void JsonTextWriter::base64(QByteArrayView bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype whole = bytes.size() / 3;
    const qsizetype rest = bytes.size() % 3;
    char* out = room(2 + 4 * (whole + (rest ? 1 : 0)));
    *out++ = '"';
    for (qsizetype i = 0; i < whole; ++i, in += 3) {
        const quint32 triple = quint32(in[0]) << 16 | quint32(in[1]) << 8 | in[2];
        out[0] = alphabet[triple >> 18];
        out[1] = alphabet[(triple >> 12) & 0x3f];
        out[2] = alphabet[(triple >> 6) & 0x3f];
        out[3] = alphabet[triple & 0x3f];
        out += 4;
    }
    if (rest) {
        const quint32 triple = quint32(in[0]) << 16 | (rest == 2 ? quint32(in[1]) << 8 : 0);
        out[0] = alphabet[triple >> 18];
        out[1] = alphabet[(triple >> 12) & 0x3f];
        out[2] = rest == 2 ? alphabet[(triple >> 6) & 0x3f] : '=';
        out[3] = '=';
        out += 4;
    }
    *out++ = '"';
    m_cursor = out;
}

void JsonTextWriter::integer(qint64 value)
{
    constexpr qsizetype longest = 20; // "-9223372036854775808"
    char* out = room(longest);
    m_cursor = std::to_chars(out, out + longest, value).ptr;
}

void JsonTextWriter::number(double value)
{
    if (!std::isfinite(value)) {
        raw("null");
        return;
    }
    // Whole seconds read better as plain integers than as "7e+08"; both read back the same.
    if (value == std::trunc(value) && std::abs(value) < 9007199254740992.0) {
        integer(qint64(value));
        return;
    }
    constexpr qsizetype longest = 32; // shortest round-trip text is at most 24 characters
    char* out = room(longest);
    const auto result = std::to_chars(out, out + longest, value);
    if (result.ec != std::errc()) {
        raw("null");
        return;
    }
    m_cursor = result.ptr;
}

QByteArray JsonTextWriter::take()
{
    m_buffer.resize(m_cursor - m_buffer.data());
    m_cursor = m_end = nullptr;
    return std::move(m_buffer);
}

} // namespace tamso
