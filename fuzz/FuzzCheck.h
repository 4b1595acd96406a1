#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// A broken round trip is a finding like a crash: report it and abort so libFuzzer keeps the input.
#define TAMSO_FUZZ_CHECK(condition)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// Reads a stored list; what was read must be written so that it reads back the same, or saving
// would lose data. Returns what was read, for further checks.
template <typename List>
std::optional<List> checkStoredRoundTrip(const uint8_t* data, size_t size,
                                         std::optional<List> (*decode)(const QByteArray&),
                                         QByteArray (*encode)(const List&))
{
    const QByteArray stored(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<List> decoded = decode(stored);
    if (decoded) {
        const std::optional<List> again = decode(encode(*decoded));
        TAMSO_FUZZ_CHECK(again.has_value());
        TAMSO_FUZZ_CHECK(*again == *decoded);
    }
    return decoded;
}

// Takes fixed-size values off the front of the input; what is left is the payload. Short input
// reads as zeros, so every input is some case.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <typename T>
    T take()
    {
        T value{};
        const size_t n = m_size < sizeof value ? m_size : sizeof value;
        if (n)
            std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }
    const uint8_t* rest() const { return m_data; }
    size_t restSize() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};
