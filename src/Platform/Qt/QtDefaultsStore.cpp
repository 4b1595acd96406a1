#include "Platform/Qt/QtDefaultsStore.h"

#include "Platform/Qt/JsonTextWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace tamso {

namespace {

constexpr int fileFormatVersion = 1;

// A write that failed is tried again after this pause, doubled after every further failure up
// to the bound: a full disk or a read-only folder is not hammered, and a fixed one is noticed
// within seconds.
constexpr std::chrono::milliseconds firstRetryPause{100};
constexpr std::chrono::milliseconds longestRetryPause{5000};

const QString formatMember = QStringLiteral("format");
const QString valuesMember = QStringLiteral("values");
const QString typeMember = QStringLiteral("type");
const QString valueMember = QStringLiteral("value");
const QString dataType = QStringLiteral("data");
const QString textType = QStringLiteral("text");
const QString boolType = QStringLiteral("bool");
const QString numberType = QStringLiteral("number");

std::optional<double> decodeNumber(const QJsonValue& json)
{
    if (json.isDouble())
        return json.toDouble();
    // JSON has no NaN or infinity; they are written as text in a number entry.
    const QString text = json.toString();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// An entry of the file; none when it cannot be read (the store then keeps the file aside).
std::optional<DefaultsValue> decodeEntry(const QJsonValue& entry)
{
    const QJsonObject object = entry.toObject();
    const QString type = object.value(typeMember).toString();
    const QJsonValue value = object.value(valueMember);
    if (type == dataType && value.isString()) {
        auto decoded =
            QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return DefaultsValue(std::move(*decoded));
    } else if (type == textType && value.isString()) {
        return DefaultsValue(value.toString());
    } else if (type == boolType && value.isBool()) {
        return DefaultsValue(value.toBool());
    } else if (type == numberType) {
        if (auto number = decodeNumber(value))
            return DefaultsValue(*number);
    }
    return std::nullopt;
}

// The whole file, laid out as QJsonDocument's indented form, written straight into one buffer:
// the board's data is hundreds of kilobytes of base64, which a QJsonObject would copy and
// escape character by character several times over.
template <class Values>
QByteArray encodeFile(const Values& values, QByteArray&& reused)
{
    qsizetype expected = 64;
    for (const auto& [key, value] : values) {
        expected += 80 + 2 * key.size();
        if (const auto* data = std::get_if<QByteArray>(&value))
            expected += data->size() / 3 * 4 + 4;
        else if (const auto* text = std::get_if<QString>(&value))
            expected += 2 * text->size();
    }
    JsonTextWriter out(expected, std::move(reused));
    out.raw("{\n    \"format\": ");
    out.integer(fileFormatVersion);
    out.raw(",\n    \"values\": {");
    bool first = true;
    for (const auto& [key, value] : values) {
        out.raw(first ? "\n        " : ",\n        ");
        first = false;
        out.string(key);
        out.raw(": {\n            \"type\": ");
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QByteArray>) {
                    out.raw("\"data\",\n            \"value\": ");
                    out.base64(v);
                } else if constexpr (std::is_same_v<T, QString>) {
                    out.raw("\"text\",\n            \"value\": ");
                    out.string(v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    out.raw("\"bool\",\n            \"value\": ");
                    out.raw(v ? "true" : "false");
                } else {
                    out.raw("\"number\",\n            \"value\": ");
                    if (std::isnan(v))
                        out.raw("\"nan\"");
                    else if (std::isinf(v))
                        out.raw(v > 0 ? "\"inf\"" : "\"-inf\"");
                    else if (v == 0 && std::signbit(v))
                        out.raw("-0.0"); // "-0" would read back as an integer zero
                    else
                        out.number(v);
                }
            },
            value);
        out.raw("\n        }");
    }
    out.raw("\n    }\n}\n");
    return out.take();
}

// What the file holds now, read straight from disk.
struct FileContents {
    enum class State { absent, cannotOpen, unparseable, parsed };
    State state = State::absent;
    std::map<QString, DefaultsValue> values;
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
    const QByteArray bytes = file.readAll();
    // An empty file holds nothing to lose.
    if (bytes.isEmpty()) {
        contents.state = FileContents::State::parsed;
        return contents;
    }
    contents.state = FileContents::State::unparseable;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return contents;
    const QJsonObject root = document.object();
    // A file of a newer format is not ours to interpret.
    if (root.value(formatMember).toDouble(-1) != fileFormatVersion)
        return contents;
    const QJsonValue values = root.value(valuesMember);
    if (!values.isObject())
        return contents;
    contents.state = FileContents::State::parsed;
    const QJsonObject entries = values.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (auto value = decodeEntry(it.value()); value && !it.key().isEmpty())
            contents.values.insert_or_assign(it.key(), std::move(*value));
        else
            contents.hasUnreadableEntries = true;
    }
    return contents;
}

// One version of the file: a replace gives it a new inode, an edit in place new times.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    auto ns = [](const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim),
                     ns(info.st_ctim)};
}

// What a version of the file held, as far as a write needs to know.
struct KnownFile {
    FileStamp stamp;
    bool parseable = true;
    bool hasUnreadableEntries = false;
};

} // namespace

// Writes the values it is handed on a thread of its own. Values handed over while a write is in
// flight replace each other and go into the next write.
class QtDefaultsStore::Writer {
public:
    Writer(QString path, std::optional<KnownFile> knownFile)
        : m_path(std::move(path))
        , m_knownFile(std::move(knownFile))
    {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }

    // Stops after the write in flight; what is still pending is not written.
    ~Writer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread->wait();
    }

    void submit(Values values)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending = std::move(values);
            ++m_requested;
        }
        m_wake.notify_all();
    }

    bool isFailing() const
    {
        std::lock_guard lock(m_mutex);
        return m_failing;
    }

    bool flush()
    {
        std::unique_lock lock(m_mutex);
        const quint64 target = m_requested;
        if (m_written >= target)
            return true;
        // A write already in flight may hold older values, or fail before the retry below was
        // asked for: only an attempt that starts from now on answers this flush.
        const quint64 startedBefore = m_attemptsStarted;
        m_hurry = true;
        m_wake.notify_all();
        m_done.wait(lock, [&] { return m_written >= target || m_lastFailedAttempt > startedBefore; });
        return m_written >= target;
    }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto ready = [this] {
                return m_stopping || (m_pending && (!m_retryAt || m_hurry || Clock::now() >= *m_retryAt));
            };
            if (m_retryAt && !m_hurry)
                m_wake.wait_until(lock, *m_retryAt, ready);
            else
                m_wake.wait(lock, ready);
            if (m_stopping)
                return;
            if (!m_pending)
                continue;
            Values values = std::move(*m_pending);
            m_pending.reset();
            const quint64 generation = m_requested;
            const quint64 attempt = ++m_attemptsStarted;
            m_hurry = false;
            lock.unlock();

            const bool written = write(values);

            lock.lock();
            if (written) {
                m_written = std::max(m_written, generation);
                m_failing = false;
                m_retryAt.reset();
                m_retryPause = firstRetryPause;
            } else {
                m_failing = true;
                m_lastFailedAttempt = attempt;
                // Newer values handed over meanwhile hold everything these did.
                if (!m_pending)
                    m_pending = std::move(values);
                m_retryAt = Clock::now() + m_retryPause;
                m_retryPause = std::min(m_retryPause * 2, longestRetryPause);
            }
            m_done.notify_all();
        }
    }

    bool keepAside(bool parseable)
    {
        const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        const QString base = m_path + QStringLiteral(".unreadable-") + stamp;
        QString target = base;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = base + QLatin1Char('-') + QString::number(n);
        // A file that does not parse holds nothing worth keeping in its place: move it. One that
        // parses still holds readable values, which should stay in place if the write then
        // fails: copy it.
        if (parseable)
            return QFile::copy(m_path, target);
        return QFile::rename(m_path, target);
    }

    // Writer thread only, like the two fields it keeps.
    bool write(const Values& values)
    {
        // The version this store last read or wrote needs no second look; any other is read
        // again, so what another program wrote in between is still kept aside when it cannot
        // be read.
        const auto stamp = stampOf(m_path);
        KnownFile file;
        if (stamp && m_knownFile && m_knownFile->stamp == *stamp) {
            file = *m_knownFile;
        } else {
            const FileContents contents = readFileContents(m_path);
            file.parseable = contents.state != FileContents::State::unparseable;
            file.hasUnreadableEntries = contents.hasUnreadableEntries;
        }
        m_knownFile.reset();

        const bool copyAside = file.hasUnreadableEntries && !m_copiedAside;
        if ((!file.parseable || copyAside) && !keepAside(file.parseable))
            return false;
        m_copiedAside = m_copiedAside || copyAside;

        // A temporary file in the same folder, fdatasync, rename. No fallback to writing in
        // place: a folder that takes no new file fails the write rather than risk a torn file.
        QByteArray bytes = encodeFile(values, std::move(m_encoded));
        QSaveFile out(m_path);
        out.setDirectWriteFallback(false);
        // The folder may have gone since the last write.
        if (!out.open(QIODevice::WriteOnly)
            && !(QDir().mkpath(QFileInfo(m_path).absolutePath()) && out.open(QIODevice::WriteOnly)))
            return false;
        const bool committed = out.write(bytes) == bytes.size() && out.commit();
        m_encoded = std::move(bytes);
        if (!committed)
            return false;
        m_copiedAside = false;
        // What we just wrote parses and holds only readable values.
        if (const auto written = stampOf(m_path))
            m_knownFile = KnownFile{*written, true, false};
        return true;
    }

    const QString m_path;
    // The file as the last read or successful write left it; none when that is not known.
    std::optional<KnownFile> m_knownFile;
    // A parseable file with unreadable values was already copied aside; don't copy it on every
    // retry of a failing write.
    bool m_copiedAside = false;
    // The last write's text, whose storage the next one reuses.
    QByteArray m_encoded;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // the writer: values, a flush or the stop
    std::condition_variable m_done; // flushes: an attempt ended
    std::optional<Values> m_pending;
    quint64 m_requested = 0; // generations of values handed over
    quint64 m_written = 0; // the newest generation the file holds
    quint64 m_attemptsStarted = 0;
    quint64 m_lastFailedAttempt = 0;
    bool m_failing = false;
    bool m_hurry = false; // a flush waits: retry without the pause
    bool m_stopping = false;
    std::optional<Clock::time_point> m_retryAt;
    std::chrono::milliseconds m_retryPause = firstRetryPause;
    std::unique_ptr<QThread> m_thread; // last, so it starts after the fields it reads
};

QString QtDefaultsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tamso/Tamso.json");
}

QtDefaultsStore::QtDefaultsStore() : QtDefaultsStore(defaultFilePath()) {}

QtDefaultsStore::QtDefaultsStore(const QString& filePath) : m_filePath(QFileInfo(filePath).absoluteFilePath())
{
    // A file that cannot be read leaves the store empty; it is dealt with before the first
    // write replaces it.
    const auto before = stampOf(m_filePath);
    FileContents contents = readFileContents(m_filePath);
    m_values = std::move(contents.values);
    // Only a version that stood still while it was read is known.
    const bool parsed = contents.state == FileContents::State::parsed;
    const bool read = parsed || contents.state == FileContents::State::unparseable;
    std::optional<KnownFile> known;
    if (read && before && before == stampOf(m_filePath))
        known = KnownFile{*before, parsed, contents.hasUnreadableEntries};
    m_writer = std::make_unique<Writer>(m_filePath, std::move(known));
}

QtDefaultsStore::~QtDefaultsStore()
{
    flush();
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
            allKeysValid = false; // an empty key could not be told from a missing one
            continue;
        }
        m_values.insert_or_assign(key, value);
        changed = true;
    }
    if (changed)
        schedule();
    return allKeysValid && !m_writer->isFailing();
}

bool QtDefaultsStore::remove(const QString& key)
{
    if (m_values.erase(key) > 0)
        schedule();
    return !m_writer->isFailing();
}

bool QtDefaultsStore::flush()
{
    return m_writer->flush();
}

void QtDefaultsStore::schedule()
{
    // A copy of a few keys: the texts and data inside are shared, not copied.
    m_writer->submit(m_values);
}

} // namespace tamso
