#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QUuid>

#include <string_view>

namespace tamso {

// Writes compact JSON text straight into one growing buffer. Saving the board goes through here
// on every change, and building QJsonObjects for thousands of todos costs far more than the text.
// The caller writes the structure (brackets, commas, keys) itself.
class JsonTextWriter {
public:
    explicit JsonTextWriter(qsizetype expectedSize);
    // Writes into the storage of an earlier take(), which a writer that runs again and again
    // hands back: a fresh buffer of this size costs a page fault every few kilobytes.
    JsonTextWriter(qsizetype expectedSize, QByteArray&& reused);

    // Text that is already JSON, such as punctuation and quoted keys.
    void raw(std::string_view json);
    void raw(char json);
    // A quoted string, escaped as QJsonDocument does, so any QString reads back unchanged.
    void string(QStringView text);
    // A quoted upper-case 8-4-4-4-12 UUID.
    void uuid(const QUuid& id);
    // The bytes as a quoted standard base64 string (with padding), as QByteArray::toBase64 writes
    // them; the alphabet needs no escapes, so the text goes straight into the buffer.
    void base64(QByteArrayView bytes);
    void integer(qint64 value);
    // Shortest text that reads back as the same double; null when not finite, as QJsonDocument writes.
    void number(double value);

    // The text written so far; the writer is spent afterwards.
    QByteArray take();

private:
    // Room for at least `count` more bytes at m_cursor.
    char* room(qsizetype count)
    {
        if (m_end - m_cursor < count)
            grow(count);
        return m_cursor;
    }
    void grow(qsizetype count);

    QByteArray m_buffer;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
};

} // namespace tamso
