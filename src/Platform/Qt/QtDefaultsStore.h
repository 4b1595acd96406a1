#pragma once

#include "Platform/DefaultsStore.h"

#include <map>
#include <memory>
#include <optional>

namespace tamso {

// The defaults store in a typed JSON settings file.
//
// The file holds {"format": 1, "values": {"<key>": {"type": "data"|"text"|"bool"|"number",
// "value": ...}}}; data is base64. The values live in memory: every read sees the last write at
// once, and the file is written by a background writer, so no edit waits for the disk. The
// writer has at most one write in flight and folds the changes made meanwhile into its next
// write. Every write replaces the whole file atomically (a temporary file in the same folder,
// fdatasync, rename), so a crash at any moment leaves the previous or a later state. A write
// that fails keeps the values in memory and is tried again after a pause that doubles up to a
// bound, and at once on flush().
//
// A file that cannot be read is never replaced silently: before the first write, a file that
// does not parse (damaged, or a newer format) is moved aside, and a file holding values that
// cannot be read (an unknown type, a malformed value) is copied aside, both to
// "<file>.unreadable-<UTC time>". A write reads the file again only when it changed since this
// store last read or wrote it, so a save costs one encoding and one replace, not a parse of the
// whole board as well.
//
// Create, use and destroy it on one thread (the main thread); the destructor flushes.
class QtDefaultsStore final : public DefaultsStore {
public:
    // defaultFilePath().
    QtDefaultsStore();
    explicit QtDefaultsStore(const QString& filePath);
    // Waits for the latest values to reach the file (one more try when writing fails).
    ~QtDefaultsStore() override;

    std::optional<DefaultsValue> value(const QString& key) const override;
    // The value is held at once and written in the background. False when the key is empty,
    // or while the file cannot be written (the last write failed; the value is kept and
    // written once a write succeeds).
    bool setValue(const QString& key, const DefaultsValue& value) override;
    // All the values go into one write of the file.
    bool setValues(const DefaultsEntries& values) override;
    bool remove(const QString& key) override;

    // Blocks until the file holds the latest values; false when writing them failed (they stay
    // in memory and the writer keeps trying). Safe while a write is in flight.
    bool flush();

    const QString& filePath() const { return m_filePath; }
    // ~/.config/Tamso/Tamso.json ($XDG_CONFIG_HOME when set).
    static QString defaultFilePath();

private:
    using Values = std::map<QString, DefaultsValue>;
    class Writer;

    // Hands the current values to the writer.
    void schedule();

    QString m_filePath;
    Values m_values;
    std::unique_ptr<Writer> m_writer;
};

} // namespace tamso
