#pragma once

#include "Platform/DefaultsStore.h"

#include <QSettings>

#include <map>
#include <optional>

namespace tamso {

// The defaults store in a typed JSON settings file, written through QSettings.
//
// The file holds {"format": 1, "values": {"<key>": {"type": "data"|"text"|"bool"|"number",
// "value": ...}}}; data is base64. Every write replaces the whole file atomically (QSettings
// writes through QSaveFile: temporary file, fdatasync, rename). The values live in memory as
// well, so a write that fails keeps them and the next write stores them again.
//
// A file that cannot be read is never replaced silently: before the first write, a file that
// does not parse (damaged, or a newer format) is moved aside, and a file holding values that
// cannot be read (an unknown type, a malformed value) is copied aside, both to
// "<file>.unreadable-<UTC time>". Main thread only.
//
// A write reads the file again only when it changed since this store last read or wrote it, so
// a save costs one encoding and one replace, not a parse of the whole board as well.
class QtDefaultsStore final : public DefaultsStore {
public:
    // ~/.config/Tamso/Tamso.json (the user-scope QSettings location).
    QtDefaultsStore();
    explicit QtDefaultsStore(const QString& filePath);

    std::optional<DefaultsValue> value(const QString& key) const override;
    bool setValue(const QString& key, const DefaultsValue& value) override;
    // Persists all the values with one replace of the file.
    bool setValues(const DefaultsEntries& values) override;
    bool remove(const QString& key) override;

    const QString& filePath() const { return m_filePath; }

    // The JSON format, registered with QSettings once per process.
    static QSettings::Format format();

private:
    // One version of the file: a replace gives it a new inode, an edit in place new times.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // What that version held, as far as a write needs to know.
    struct KnownFile {
        FileStamp stamp;
        bool parseable = true;
        bool hasUnreadableEntries = false;
    };

    static std::optional<FileStamp> stampOf(const QString& path);
    void load();
    bool persist();
    bool keepAside(bool parseable);

    QString m_filePath;
    std::map<QString, DefaultsValue> m_values;
    bool m_unsaved = false;
    // A parseable file with unreadable values was already copied aside; don't copy it on every
    // retry of a failing write.
    bool m_copiedAside = false;
    // The file as the last read or successful write left it; none when that is not known.
    std::optional<KnownFile> m_knownFile;
};

} // namespace tamso
