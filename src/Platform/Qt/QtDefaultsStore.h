#pragma once

#include "Platform/DefaultsStore.h"

#include <QSettings>

#include <map>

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
class QtDefaultsStore final : public DefaultsStore {
public:
    // ~/.config/Tamso/Tamso.json (the user-scope QSettings location).
    QtDefaultsStore();
    explicit QtDefaultsStore(const QString& filePath);

    std::optional<DefaultsValue> value(const QString& key) const override;
    bool setValue(const QString& key, const DefaultsValue& value) override;
    bool remove(const QString& key) override;

    const QString& filePath() const { return m_filePath; }

    // The JSON format, registered with QSettings once per process.
    static QSettings::Format format();

private:
    void load();
    bool persist();
    bool keepAside(bool parseable);

    QString m_filePath;
    std::map<QString, DefaultsValue> m_values;
    bool m_unsaved = false;
    // A parseable file with unreadable values was already copied aside; don't copy it on every
    // retry of a failing write.
    bool m_copiedAside = false;
};

} // namespace tamso
