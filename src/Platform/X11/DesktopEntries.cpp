/*
 * Indexes installed .desktop files so that a window class, program name or entry id leads to an
 * application entry, and finds the icon image such an entry names. The constructor walks the data
 * directories in order of precedence, parses each file it accepts and files the result under
 * several lookup keys. The maps hold positions in one shared entry list, and the lookups return
 * pointers into that list. Icon loading uses no index: it probes the file system on each call.
 * Files come from many packages, so sizes and counts are bounded and unusable ones are skipped.
 */
#include "Platform/X11/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace tamso::x11 {

namespace {

constexpr qint64 maxEntryFileBytes = 256 * 1024;
constexpr qint64 maxIconFileBytes = 4 * 1024 * 1024;
// Bounds both the files listed for one data directory and the entries kept in the whole index.
constexpr int maxEntries = 20000;

// Undoes the escapes of a value, so a\sb becomes "a b". An unknown escape yields the character
// after the backslash, which also turns a doubled backslash into one. A lone backslash at the end
// is kept.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        default: out.append(next); break;
        }
    }
    return out;
}

// The first word of an Exec line and where the next one starts; quotes group words.
QString takeWord(const QString& exec, qsizetype& pos)
{
    // On return pos rests on the space after the word or at the end of the text, so repeated calls
    // walk the line. With nothing left the result is empty, which callers use as their stop sign.
    while (pos < exec.size() && exec.at(pos).isSpace())
        ++pos;
    QString word;
    bool quoted = false;
    for (; pos < exec.size(); ++pos) {
        const QChar c = exec.at(pos);
        // Backslash escapes count only inside quotes here. Value escapes were already undone in
        // parseDesktopEntry, so this is a second, separate layer.
        if (quoted && c == u'\\' && pos + 1 < exec.size()) {
            word.append(exec.at(++pos));
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            break;
        } else {
            word.append(c);
        }
    }
    return word;
}

} // namespace

// Reduces a command line to the bare file name of its program. For env FOO=1 /usr/bin/app --new,
// the words env and FOO=1 are passed over and the result is "app". If env is followed by nothing
// else, the empty word ends the loop and the result is empty.
QString programOfExec(const QString& exec)
{
    qsizetype pos = 0;
    QString word = takeWord(exec, pos);
    if (QFileInfo(word).fileName() == QLatin1String("env")) {
        do {
            word = takeWord(exec, pos);
        } while (!word.isEmpty() && (word.contains(u'=') || word.startsWith(u'-')));
    }
    return QFileInfo(word).fileName();
}

// Yields nothing for a hidden entry or one whose type is not Application. Keys are compared whole,
// so a translated Name[de] does not replace Name, and when a key is repeated the last one wins.
std::optional<DesktopEntry> parseDesktopEntry(const QString& id, const QByteArray& text)
{
    DesktopEntry entry;
    entry.id = id;
    bool inMainGroup = false;
    bool isApplication = false;
    QString exec;
    QString tryExec;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Other groups, such as those for extra actions, can repeat Name and Exec, so their
            // lines must not reach the entry.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = unescapeValue(QString::fromUtf8(line.mid(equals + 1).trimmed()));
        if (key == "Type")
            isApplication = value == QLatin1String("Application");
        else if (key == "Name")
            entry.name = value;
        else if (key == "Icon")
            entry.icon = value;
        else if (key == "StartupWMClass")
            entry.startupWMClass = value;
        else if (key == "Exec")
            exec = value;
        else if (key == "TryExec")
            tryExec = value;
        else if (key == "Hidden" && value == QLatin1String("true"))
            return std::nullopt; // a hidden entry counts as deleted
    }
    if (!isApplication)
        return std::nullopt;
    // TryExec stands in only when Exec is missing or empty.
    entry.program = !exec.isEmpty() ? programOfExec(exec) : programOfExec(tryExec);
    return entry;
}

// The user's directory comes first, and this order is the precedence that the index and the icon
// search follow. An unset or relative variable falls back to the default path, since an empty
// string is not absolute either.
QStringList defaultDataDirectories()
{
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    dirs << home;
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : system.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir) && !dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}

DesktopEntryIndex::DesktopEntryIndex(const QStringList& dataDirectories)
{
    for (const QString& dataDir : dataDirectories) {
        const QString root = QDir(dataDir).filePath(QStringLiteral("applications"));
        QStringList files;
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && files.size() < maxEntries)
            files << it.next();
        files.sort(); // a stable precedence among entries of one directory
        for (const QString& path : files) {
            if (int(m_entries.size()) >= maxEntries)
                return;
            // The id is the path below applications with slashes turned into dashes:
            // kde/viewer.desktop becomes kde-viewer.
            QString id = QDir(root).relativeFilePath(path);
            id.chop(int(sizeof(".desktop") - 1));
            id.replace(u'/', u'-');
            // Checked before the file is opened, so an entry in an earlier directory shadows the
            // same id in later ones. A file skipped below for its size or a failed open does not
            // claim its id, and a later directory can still supply it.
            if (m_byId.contains(id))
                continue;
            QFile file(path);
            if (file.size() > maxEntryFileBytes || !file.open(QIODevice::ReadOnly))
                continue;
            if (auto entry = parseDesktopEntry(id, file.read(maxEntryFileBytes)))
                add(std::move(*entry));
            else
                m_byId.insert(id, -1); // a hidden entry still hides the same id further down
        }
    }
}

namespace {

// The first entry that claims a key keeps it.
void insertFirst(QHash<QString, int>& map, const QString& key, int index)
{
    // The check is needed because inserting into a QHash replaces the value already there, which
    // would reverse the precedence.
    if (!map.contains(key))
        map.insert(key, index);
}

} // namespace

// The index is taken before the entry is appended, and the move comes last because the keys are
// read from the entry first.
void DesktopEntryIndex::add(DesktopEntry entry)
{
    const int index = int(m_entries.size());
    m_byId.insert(entry.id, index);
    if (!entry.startupWMClass.isEmpty())
        insertFirst(m_byWMClass, entry.startupWMClass.toLower(), index);
    const QString lowerId = entry.id.toLower();
    insertFirst(m_byLowerId, lowerId, index);
    // The last part of a dotted id is a key too, so org.example.Viewer is also found as "viewer"
    // unless an earlier entry claimed that word.
    const qsizetype dot = lowerId.lastIndexOf(u'.');
    if (dot >= 0 && dot + 1 < lowerId.size())
        insertFirst(m_byLowerId, lowerId.mid(dot + 1), index);
    if (!entry.program.isEmpty())
        insertFirst(m_byProgram, entry.program, index);
    m_entries.push_back(std::move(entry));
}

const DesktopEntry* DesktopEntryIndex::find(const QHash<QString, int>& map, const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    const auto it = map.constFind(key);
    // A negative position marks an id whose file gave no entry, so it must be caught before it is
    // used as an index.
    if (it == map.constEnd() || it.value() < 0)
        return nullptr;
    // The pointer refers to the index's own storage and must not outlive it.
    return &m_entries[std::size_t(it.value())];
}

const DesktopEntry* DesktopEntryIndex::byId(const QString& id) const
{
    return find(m_byId, id);
}

// An explicit StartupWMClass match on either name beats a match on the id, and within each map the
// class name is tried before the instance name. Both names are lowered because the keys are stored
// in lower case.
const DesktopEntry* DesktopEntryIndex::byWindowClass(const QString& instanceName, const QString& className) const
{
    for (const auto* map : {&m_byWMClass, &m_byLowerId}) {
        if (const DesktopEntry* entry = find(*map, className.toLower()))
            return entry;
        if (const DesktopEntry* entry = find(*map, instanceName.toLower()))
            return entry;
    }
    return nullptr;
}

const DesktopEntry* DesktopEntryIndex::byProgram(const QString& programName) const
{
    return find(m_byProgram, programName);
}

namespace {

// The image may have another size than preferredSide, so scaling it is left to the caller.
std::optional<QImage> loadIconFile(const QString& path, int preferredSide)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxIconFileBytes)
        return std::nullopt;
    QImageReader reader(path);
    // The size is asked for before decoding, so an image with huge dimensions is refused without
    // allocating its pixels.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.width() > 4096 || size.height() > 4096)
            return std::nullopt;
    } else {
        reader.setScaledSize(QSize(preferredSide, preferredSide)); // a scalable image
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> loadThemeIcon(const QStringList& dataDirectories, const QString& iconName, int preferredSide)
{
    if (iconName.isEmpty())
        return std::nullopt;
    // An absolute path is the whole answer: if it does not load, the theme folders are not tried.
    if (QDir::isAbsolutePath(iconName))
        return loadIconFile(QDir::cleanPath(iconName), preferredSide);
    // A theme name is one path component; anything else is not a name we look up.
    if (iconName.contains(u'/') || iconName == QLatin1String("..") || iconName == QLatin1String("."))
        return std::nullopt;

    QStringList extensions{QStringLiteral("png"), QStringLiteral("xpm")};
    if (QImageReader::supportedImageFormats().contains("svg"))
        extensions << QStringLiteral("svg");

    // Fixed sizes nearest the wanted one first, then the scalable folder.
    static const int sizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256, 512};
    std::vector<int> ordered(std::begin(sizes), std::end(sizes));
    // Orders sizes by distance from the wanted one, the larger first on a tie, since shrinking
    // loses less than enlarging. For 40 the order starts 48, 32, 24, 22, 64, 16.
    std::stable_sort(ordered.begin(), ordered.end(), [&](int a, int b) {
        return std::abs(a - preferredSide) < std::abs(b - preferredSide)
            || (std::abs(a - preferredSide) == std::abs(b - preferredSide) && a > b);
    });
    QStringList folders;
    for (int side : ordered)
        folders << QStringLiteral("icons/hicolor/%1x%1/apps").arg(side);
    folders << QStringLiteral("icons/hicolor/scalable/apps");

    // Folders form the outer loop, so a nearer size in a later data directory beats a farther size
    // in an earlier one. A file that fails to load does not end the search.
    for (const QString& folder : folders) {
        for (const QString& dataDir : dataDirectories) {
            for (const QString& extension : extensions) {
                const QString path = QDir(dataDir).filePath(folder + u'/' + iconName + u'.' + extension);
                if (auto image = loadIconFile(path, preferredSide))
                    return image;
            }
        }
    }
    // The unsized pixmaps folder is the last resort, after every theme folder in every data
    // directory.
    for (const QString& dataDir : dataDirectories) {
        for (const QString& extension : extensions) {
            if (auto image = loadIconFile(
                    QDir(dataDir).filePath(QStringLiteral("pixmaps/") + iconName + u'.' + extension), preferredSide))
                return image;
        }
    }
    return std::nullopt;
}

} // namespace tamso::x11
