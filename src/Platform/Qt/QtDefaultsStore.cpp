#include "Platform/Qt/QtDefaultsStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>
#include <QUrl>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace tamso {

namespace {

constexpr int fileFormatVersion = 1;

const QString formatMember = QStringLiteral("format");
const QString valuesMember = QStringLiteral("values");
const QString typeMember = QStringLiteral("type");
const QString valueMember = QStringLiteral("value");
const QString dataType = QStringLiteral("data");
const QString textType = QStringLiteral("text");
const QString boolType = QStringLiteral("bool");
const QString numberType = QStringLiteral("number");

// QSettings treats '/' as a group separator and folds repeated or outer slashes, so keys are
// percent-encoded on their way into QSettings. The file itself holds the keys as given.
QString settingsKey(const QString& key)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString storeKey(const QString& settingsKey)
{
    return QUrl::fromPercentEncoding(settingsKey.toLatin1());
}

// JSON has no NaN or infinity; they are written as text in a number entry.
QJsonValue encodeNumber(double number)
{
    if (std::isnan(number))
        return QStringLiteral("nan");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return number;
}

std::optional<double> decodeNumber(const QJsonValue& json)
{
    if (json.isDouble())
        return json.toDouble();
    const QString text = json.toString();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// An entry of the file as a QVariant of the matching type. An entry that cannot be read comes
// back as its raw JSON (a QJsonValue variant), so the store can tell it apart and keep it aside.
QVariant decodeEntry(const QJsonValue& entry)
{
    const QJsonObject object = entry.toObject();
    const QString type = object.value(typeMember).toString();
    const QJsonValue value = object.value(valueMember);
    if (type == dataType && value.isString()) {
        auto decoded =
            QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return QVariant(*decoded);
    } else if (type == textType && value.isString()) {
        return QVariant(value.toString());
    } else if (type == boolType && value.isBool()) {
        return QVariant(value.toBool());
    } else if (type == numberType) {
        if (auto number = decodeNumber(value))
            return QVariant(*number);
    }
    return QVariant::fromValue(entry);
}

std::optional<QJsonObject> encodeEntry(const QVariant& value)
{
    auto entry = [](const QString& type, const QJsonValue& json) {
        return QJsonObject{{typeMember, type}, {valueMember, json}};
    };
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: return entry(dataType, QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QString: return entry(textType, value.toString());
    case QMetaType::Bool: return entry(boolType, value.toBool());
    case QMetaType::Double: return entry(numberType, encodeNumber(value.toDouble()));
    case QMetaType::QJsonValue:
        // Only reached if an unreadable entry is ever written back: keep it as it was.
        return value.toJsonValue().toObject();
    default: return std::nullopt;
    }
}

bool readJsonSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(device.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    // A file of a newer format is not ours to interpret.
    if (root.value(formatMember).toDouble(-1) != fileFormatVersion)
        return false;
    const QJsonValue values = root.value(valuesMember);
    if (!values.isObject())
        return false;
    const QJsonObject entries = values.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        map.insert(settingsKey(it.key()), decodeEntry(it.value()));
    return true;
}

bool writeJsonSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject values;
    for (auto it = map.begin(); it != map.end(); ++it) {
        auto entry = encodeEntry(it.value());
        if (!entry)
            return false;
        values.insert(storeKey(it.key()), *entry);
    }
    const QJsonObject root{{formatMember, fileFormatVersion}, {valuesMember, values}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

QVariant toVariant(const DefaultsValue& value)
{
    return std::visit([](const auto& v) { return QVariant::fromValue(v); }, value);
}

std::optional<DefaultsValue> fromVariant(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: return value.toByteArray();
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Double: return value.toDouble();
    default: return std::nullopt;
    }
}

// What the file holds now, read straight from disk: QSettings shares one cache per file within
// the process (pending changes of other instances included) and skips re-reading a file that
// looks unchanged, so it cannot say what is really there.
struct FileContents {
    enum class State { absent, cannotOpen, unparseable, parsed };
    State state = State::absent;
    QSettings::SettingsMap entries;
    bool hasUnreadableEntries = false;
};

FileContents readFileContents(const QString& path)
{
    FileContents contents;
    QFile file(path);
    if (!file.exists())
        return contents;
    if (!file.open(QIODevice::ReadOnly)) {
        contents.state = FileContents::State::cannotOpen;
        return contents;
    }
    // An empty file holds nothing to lose; QSettings reads it as empty too.
    if (file.size() == 0 || readJsonSettings(file, contents.entries))
        contents.state = FileContents::State::parsed;
    else
        contents.state = FileContents::State::unparseable;
    for (const QVariant& value : std::as_const(contents.entries))
        contents.hasUnreadableEntries = contents.hasUnreadableEntries || !fromVariant(value);
    return contents;
}

// QSettings locks the file while it writes and waits for any lock it finds. A process killed
// between creating the lock file and writing its owner into it leaves an empty lock, which
// QLockFile trusts for 30 s: the first save after such a crash would freeze. A write holds the
// lock for milliseconds, so one older than a second is stale.
bool clearStaleLock(const QString& path)
{
    const QString lockPath = path + QStringLiteral(".lock");
    if (!QFileInfo::exists(lockPath))
        return true;
    QLockFile lock(lockPath);
    lock.setStaleLockTime(1000);
    if (!lock.tryLock(3000))
        return false;
    lock.unlock();
    return true;
}

} // namespace

QSettings::Format QtDefaultsStore::format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("json"), readJsonSettings, writeJsonSettings, Qt::CaseSensitive);
    return registered;
}

QtDefaultsStore::QtDefaultsStore()
    : QtDefaultsStore(
        QSettings(format(), QSettings::UserScope, QStringLiteral("Tamso"), QStringLiteral("Tamso")).fileName())
{}

QtDefaultsStore::QtDefaultsStore(const QString& filePath) : m_filePath(QFileInfo(filePath).absoluteFilePath())
{
    load();
}

std::optional<QtDefaultsStore::FileStamp> QtDefaultsStore::stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    auto ns = [](const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim),
                     ns(info.st_ctim)};
}

void QtDefaultsStore::load()
{
    // A file that cannot be read leaves the store empty; it is dealt with before the first
    // write replaces it.
    const auto before = stampOf(m_filePath);
    const FileContents contents = readFileContents(m_filePath);
    for (auto it = contents.entries.begin(); it != contents.entries.end(); ++it) {
        if (auto value = fromVariant(it.value()))
            m_values.insert_or_assign(storeKey(it.key()), *value);
    }
    // Only a version that stood still while it was read is known.
    const bool parsed = contents.state == FileContents::State::parsed;
    const bool read = parsed || contents.state == FileContents::State::unparseable;
    if (read && before && before == stampOf(m_filePath))
        m_knownFile = KnownFile{*before, parsed, contents.hasUnreadableEntries};
}

std::optional<DefaultsValue> QtDefaultsStore::value(const QString& key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

bool QtDefaultsStore::setValue(const QString& key, const DefaultsValue& value)
{
    return setValues({{key, value}});
}

bool QtDefaultsStore::setValues(const DefaultsEntries& values)
{
    bool allKeysValid = true;
    bool changed = false;
    for (const auto& [key, value] : values) {
        if (key.isEmpty()) {
            allKeysValid = false; // QSettings has no empty key
            continue;
        }
        m_values.insert_or_assign(key, value);
        changed = true;
    }
    if (!changed && !m_unsaved)
        return allKeysValid;
    return persist() && allKeysValid;
}

bool QtDefaultsStore::remove(const QString& key)
{
    const bool removed = m_values.erase(key) > 0;
    if (!removed && !m_unsaved)
        return true;
    return persist();
}

bool QtDefaultsStore::keepAside(bool parseable)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = m_filePath + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // A file that does not parse holds nothing worth keeping in its place: move it. One that
    // parses still holds readable values, which should stay in place if the write then fails:
    // copy it.
    if (parseable)
        return QFile::copy(m_filePath, target);
    return QFile::rename(m_filePath, target);
}

bool QtDefaultsStore::persist()
{
    // The version this store last read or wrote needs no second look; any other is read again,
    // so what another program wrote in between is still kept aside when it cannot be read.
    const auto stamp = stampOf(m_filePath);
    KnownFile file;
    if (stamp && m_knownFile && m_knownFile->stamp == *stamp) {
        file = *m_knownFile;
    } else {
        const FileContents contents = readFileContents(m_filePath);
        file.parseable = contents.state != FileContents::State::unparseable;
        file.hasUnreadableEntries = contents.hasUnreadableEntries;
    }
    m_knownFile.reset();

    const bool copyAside = file.hasUnreadableEntries && !m_copiedAside;
    if ((!file.parseable || copyAside) && !keepAside(file.parseable)) {
        m_unsaved = true;
        return false;
    }
    m_copiedAside = m_copiedAside || copyAside;
    if (!clearStaleLock(m_filePath)) {
        m_unsaved = true;
        return false;
    }

    // A fresh QSettings each time: one keeps the first error it met for its whole life, so only
    // a new one tells whether this write succeeded. It writes through QSaveFile (a temporary
    // file in the same folder, fdatasync, rename); atomic sync is required, so a folder that
    // takes no new file fails the write instead of overwriting the file in place.
    QSettings settings(m_filePath, format());
    settings.setAtomicSyncRequired(true);
    settings.clear();
    for (const auto& [key, value] : m_values)
        settings.setValue(settingsKey(key), toVariant(value));
    settings.sync();
    m_unsaved = settings.status() != QSettings::NoError;
    if (m_unsaved)
        return false;
    m_copiedAside = false;
    // What we just wrote parses and holds only readable values.
    if (const auto written = stampOf(m_filePath))
        m_knownFile = KnownFile{*written, true, false};
    return true;
}

} // namespace tamso
