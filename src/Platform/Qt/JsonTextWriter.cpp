#include "Platform/Qt/JsonTextWriter.h"

#include <QChar>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tamso {

namespace {

constexpr char upperHex[] = "0123456789ABCDEF";
// QJsonDocument writes its \u escapes in lower case.
constexpr char lowerHex[] = "0123456789abcdef";

char* unicodeEscape(char* out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = lowerHex[(unit >> shift) & 0xf];
    return out;
}

} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize) : JsonTextWriter(expectedSize, QByteArray()) {}

JsonTextWriter::JsonTextWriter(qsizetype expectedSize, QByteArray&& reused) : m_buffer(std::move(reused))
{
    m_buffer.resize(std::max({expectedSize, m_buffer.capacity(), qsizetype(64)}));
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

namespace {

// The two digits of every value of twice the bits of one digit, so that writing takes half the
// look-ups.
template <int digitBits, const char* digits>
struct DigitPairs {
    char pairs[1 << (2 * digitBits)][2];
    constexpr DigitPairs() : pairs()
    {
        for (int value = 0; value < (1 << (2 * digitBits)); ++value) {
            pairs[value][0] = digits[value >> digitBits];
            pairs[value][1] = digits[value & ((1 << digitBits) - 1)];
        }
    }
};

// The upper-case hex digits of every byte: a UUID is written with 16 look-ups.
constexpr DigitPairs<4, upperHex> hexPairs;

char* hexBytes(char* out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        std::memcpy(out + 2 * i, hexPairs.pairs[value & 0xff], 2);
        value >>= 8;
    }
    return out + 2 * bytes;
}

} // namespace

void JsonTextWriter::uuid(const QUuid& id)
{
    char* out = room(38);
    *out++ = '"';
    out = hexBytes(out, id.data1, 4);
    *out++ = '-';
    out = hexBytes(out, id.data2, 2);
    *out++ = '-';
    out = hexBytes(out, id.data3, 2);
    *out++ = '-';
    out = hexBytes(out, quint64(id.data4[0]) << 8 | id.data4[1], 2);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
        out = hexBytes(out, id.data4[i], 1);
    *out++ = '"';
    m_cursor = out;
}

namespace {

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The base64 characters of every 12-bit value: a group of three bytes takes two look-ups.
constexpr DigitPairs<6, base64Alphabet> base64Pairs;

} // namespace

void JsonTextWriter::base64(QByteArrayView bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype whole = bytes.size() / 3;
    const qsizetype rest = bytes.size() % 3;
    char* out = room(2 + 4 * (whole + (rest ? 1 : 0)));
    *out++ = '"';
    // Two groups at a time from one 8-byte load (of which 6 bytes are used), into one 8-byte
    // store; the loads stop while 8 bytes are still there to read.
    qsizetype group = 0;
    for (; 3 * group + 8 <= bytes.size(); group += 2) {
        quint64 word;
        std::memcpy(&word, in + 3 * group, 8);
        word = qFromBigEndian(word);
        char chunk[8];
        std::memcpy(chunk, base64Pairs.pairs[(word >> 52) & 0xfff], 2);
        std::memcpy(chunk + 2, base64Pairs.pairs[(word >> 40) & 0xfff], 2);
        std::memcpy(chunk + 4, base64Pairs.pairs[(word >> 28) & 0xfff], 2);
        std::memcpy(chunk + 6, base64Pairs.pairs[(word >> 16) & 0xfff], 2);
        std::memcpy(out + 4 * group, chunk, 8);
    }
    for (; group < whole; ++group) {
        const unsigned char* g = in + 3 * group;
        const quint32 triple = quint32(g[0]) << 16 | quint32(g[1]) << 8 | g[2];
        std::memcpy(out + 4 * group, base64Pairs.pairs[triple >> 12], 2);
        std::memcpy(out + 4 * group + 2, base64Pairs.pairs[triple & 0xfff], 2);
    }
    out += 4 * whole;
    in += 3 * whole;
    if (rest) {
        const quint32 triple = quint32(in[0]) << 16 | (rest == 2 ? quint32(in[1]) << 8 : 0);
        out[0] = base64Alphabet[triple >> 18];
        out[1] = base64Alphabet[(triple >> 12) & 0x3f];
        out[2] = rest == 2 ? base64Alphabet[(triple >> 6) & 0x3f] : '=';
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
