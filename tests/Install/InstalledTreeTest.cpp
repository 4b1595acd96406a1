// What `cmake --install` puts under a prefix: a desktop entry and metadata that the desktop's own
// validators accept, the icon at every size, an entry that starts the installed program with
// the installed icon, and a program whose window the desktop matches to that entry.

#include "support/X11TestSupport.h"

#include "Model/AppLanguage.h"
#include "Model/TamsoCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace tamso::testing {
namespace {

// Names the entry, the metadata and the icon files in the paths below, and is also the expected
// metadata id and the expected Icon value.
const QString appID = QStringLiteral(TAMSO_APP_ID);
const QList<int> iconSizes{16, 22, 24, 32, 48, 64, 128, 256};

struct ProgramRun {
    // Stays -1 until a program has run, so an installation that never took place reads as a failed
    // one.
    int exitCode = -1;
    QString output;
};

// Waits up to two minutes for the program. A program that could not be started, timed out or
// crashed gives -1, so callers need to test only for 0. The two output channels are merged, so
// messages on standard error also reach the output shown on failure.
ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString())};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// One installation into a fresh prefix.
struct Installation {
    // Owns the directory that holds the prefix: destroying the Installation deletes the installed
    // files. The pointer makes the struct move-only, so exactly one object owns the tree.
    std::unique_ptr<QTemporaryDir> root;
    QString prefix;
    ProgramRun install;

    QString path(const QString& relative) const { return prefix + QLatin1Char('/') + relative; }
    QString entryPath() const { return path(QStringLiteral("share/applications/%1.desktop").arg(appID)); }
    QString metadataPath() const { return path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appID)); }
};

// Returns the outcome of the install instead of asserting it, because a fatal gtest assertion may
// stand only in a function returning void. Callers must check install.exitCode before they use the
// paths.
Installation installInto(const QString& prefixName)
{
    Installation installation;
    installation.root = std::make_unique<QTemporaryDir>();
    installation.prefix = installation.root->filePath(prefixName);
    // The arguments go to CMake as a list without a shell in between, so a prefix with spaces,
    // quotes or $HOME arrives unchanged.
    installation.install = runProgram(QStringLiteral(TAMSO_CMAKE_COMMAND),
                                      {QStringLiteral("--install"), QStringLiteral(TAMSO_BUILD_DIR),
                                       QStringLiteral("--prefix"), installation.prefix});
    return installation;
}

// The keys of the entry's [Desktop Entry] group, values unescaped as a desktop-entry string.
QMap<QString, QString> readDesktopEntry(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty map, the same as an entry without a main group.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    for (const QString& rawLine : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The first equals sign ends the key, so a value may contain more of them. A translated
        // key keeps its locale as part of its name, as in Comment[ja].
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString raw = line.mid(equals + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash that ends the value has nothing to escape and is kept as it is.
            if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            // An unlisted escape yields the character itself, so a doubled backslash becomes one.
            // This is the first of two layers on Exec: \\$ in the file becomes \$ here, and
            // execArguments then turns it into $ inside quotes.
            value += next == QLatin1Char('s') ? QChar(' ')
                : next == QLatin1Char('n')    ? QChar('\n')
                : next == QLatin1Char('t')    ? QChar('\t')
                : next == QLatin1Char('r')    ? QChar('\r')
                                              : next;
        }
        keys.insert(line.left(equals).trimmed(), value);
    }
    return keys;
}

// The Exec value split into arguments as a launcher does: double quotes group, and inside them
// a backslash escapes the next character; "%%" is a literal percent sign.
QStringList execArguments(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument, which counts, from the gap between two arguments, which does
    // not; current is empty in both cases.
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // Quotes may open in the middle of an argument: a"b c"d gives the single argument ab
            // cd.
            quoted = inArgument = true;
        } else if (c == QLatin1Char(' ')) {
            // Several spaces in a row end one argument and add no empty ones.
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    // Done after splitting, on whole arguments: 100%% becomes 100%.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

// The metadata's texts: the id, the launchable, the binary and the summaries by language.
struct Metadata {
    QString id;
    QString launchable;
    QString binary;
    QMap<QString, QString> summaries; // "" for the untranslated one
};

// Follows the document with a stack of open element names and picks texts by their full path, so
// an id or summary nested elsewhere is not taken for the component's own. A file that cannot be
// opened gives empty fields without a failure here; the comparisons in the tests then fail.
Metadata readMetadata(const QString& path)
{
    Metadata metadata;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return metadata;
    QXmlStreamReader xml(&file);
    QStringList elements;
    while (!xml.atEnd()) {
        // Each end tag takes off the name its start tag put on, which keeps the stack equal to the
        // path of the current element.
        if (xml.readNext() == QXmlStreamReader::EndElement) {
            elements.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        elements << xml.name().toString();
        // For a binary element inside provides this is component/provides/binary.
        const QString parents = elements.join(QLatin1Char('/'));
        const QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        if (parents == QLatin1String("component/id"))
            metadata.id = xml.readElementText();
        else if (parents == QLatin1String("component/launchable"))
            metadata.launchable = xml.readElementText();
        else if (parents == QLatin1String("component/provides/binary"))
            metadata.binary = xml.readElementText();
        else if (parents == QLatin1String("component/summary"))
            metadata.summaries.insert(language, xml.readElementText());
        else
            continue;
        elements.removeLast(); // readElementText consumed the end element
    }
    // Malformed XML also ends the loop, so without this check a document cut short would pass as
    // one with fewer elements.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return metadata;
}

// The desktop entry's locale for each interface language; English is the untranslated value.
QString entryLocale(AppLanguage language)
{
    // The result serves both as the suffix of an entry key and as the xml:lang value of a summary,
    // so both files must spell a locale the same way.
    switch (language) {
    case AppLanguage::chinese: return QStringLiteral("zh_CN");
    case AppLanguage::english: return {};
    case AppLanguage::japanese: return QStringLiteral("ja");
    case AppLanguage::korean: return QStringLiteral("ko");
    case AppLanguage::french: return QStringLiteral("fr");
    case AppLanguage::german: return QStringLiteral("de");
    }
    return {};
}

// Comment with ja gives Comment[ja]; an empty locale leaves the plain key.
QString localised(const QString& key, const QString& locale)
{
    return locale.isEmpty() ? key : QStringLiteral("%1[%2]").arg(key, locale);
}

// Installs once for the whole suite, since the tests here only read the tree. A test that changed
// installed files would affect the ones after it.
class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installation = std::make_unique<Installation>(installInto(QStringLiteral("usr"))); }
    // Deletes the temporary tree when the suite ends, not at static destruction.
    static void TearDownTestSuite() { installation.reset(); }

    void SetUp() override
    {
        // Checked before each test: a fatal failure in SetUp keeps the test body from running
        // against an incomplete tree.
        ASSERT_EQ(installation->install.exitCode, 0) << installation->install.output.toStdString();
    }

    static std::unique_ptr<Installation> installation;
};
std::unique_ptr<Installation> InstalledTree::installation;

// The validators are test dependencies (scripts/install-deps); a missing one fails, so a
// broken entry never passes unseen.
ProgramRun validate(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {-1, tool + QStringLiteral(" is not installed (scripts/install-deps installs it)")};
    return runProgram(program, arguments);
}

TEST_F(InstalledTree, TheEntryAndTheMetadataValidate)
{
    const ProgramRun entry = validate(QStringLiteral("desktop-file-validate"), {installation->entryPath()});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    // The validator can print hints and still exit with 0, so its output must be empty too.
    EXPECT_EQ(entry.output.trimmed(), QString()) << "not even a hint";

    // Without network access the result does not depend on whether links in the metadata can be
    // reached. The explanations are for the failure message, so here the exit code alone decides.
    const ProgramRun metadata = validate(QStringLiteral("appstreamcli"),
                                         {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                          QStringLiteral("--explain"), installation->metadataPath()});
    EXPECT_EQ(metadata.exitCode, 0) << metadata.output.toStdString();
}

TEST_F(InstalledTree, EverySizeOfTheIconIsInstalledAtItsSize)
{
    for (int size : iconSizes) {
        const QString path =
            installation->path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appID));
        const QImage image(path);
        // A missing or unreadable file gives a null image of size 0 by 0, so this also checks that
        // the file exists.
        EXPECT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << path.toStdString();
    }

    QFile scalable(installation->path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appID)));
    ASSERT_TRUE(scalable.open(QIODevice::ReadOnly)) << scalable.fileName().toStdString();
    QXmlStreamReader svg(&scalable);
    // Reads up to the root element; the rest of the drawing is not parsed.
    ASSERT_TRUE(svg.readNextStartElement()) << svg.errorString().toStdString();
    EXPECT_EQ(svg.name(), QLatin1String("svg"));
}

TEST_F(InstalledTree, TheEntryStartsTheInstalledProgramWithTheInstalledIcon)
{
    const QMap<QString, QString> entry = readDesktopEntry(installation->entryPath());
    ASSERT_FALSE(entry.isEmpty()) << installation->entryPath().toStdString();
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Tamso"));

    const QStringList exec = execArguments(entry.value(QStringLiteral("Exec")));
    // Exactly one argument: the program's path, with no options or field codes such as %U after
    // it.
    ASSERT_EQ(exec.size(), 1) << entry.value(QStringLiteral("Exec")).toStdString();
    const QString program = installation->path(QStringLiteral("bin/tamso"));
    EXPECT_EQ(exec.first(), program);
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    // The icon is named by the theme name the installed files carry, so every size is found.
    const QString icon = entry.value(QStringLiteral("Icon"));
    EXPECT_EQ(icon, appID);
    EXPECT_TRUE(
        QFile::exists(installation->path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
    EXPECT_TRUE(QFile::exists(installation->path(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));

    const Metadata metadata = readMetadata(installation->metadataPath());
    EXPECT_EQ(metadata.id, appID);
    // The launchable must be the entry's file name including .desktop, not its path.
    EXPECT_EQ(metadata.launchable, QFileInfo(installation->entryPath()).fileName());
    EXPECT_EQ(metadata.binary, QFileInfo(program).fileName());
}

TEST_F(InstalledTree, TheEntryAndTheMetadataSayTheBoardsTaglineInEveryLanguage)
{
    const QMap<QString, QString> entry = readDesktopEntry(installation->entryPath());
    const Metadata metadata = readMetadata(installation->metadataPath());
    for (AppLanguage language : allAppLanguages) {
        const QString tagline = TamsoCopy(language).headerTitle();
        const QString locale = entryLocale(language);
        EXPECT_EQ(entry.value(localised(QStringLiteral("Comment"), locale)), tagline) << code(language).toStdString();
        EXPECT_EQ(metadata.summaries.value(locale), tagline) << code(language).toStdString();
    }
    // The loop finds missing or wrong summaries; the count finds surplus ones. English is stored
    // under the empty key, so the map holds one key for each interface language.
    EXPECT_EQ(metadata.summaries.size(), qsizetype(allAppLanguages.size())) << "no summary in another language";
}

// A prefix with characters the Exec key reserves still names the program (quoted and escaped).
// No backslash: CMake itself takes one in an install path for a separator.
TEST(InstalledTreeInAnUnusualPrefix, TheEntryStillNamesTheInstalledProgram)
{
    // The spaces would split the path into several arguments if the entry did not quote it, and
    // the quotes, dollar sign and backquotes need escapes inside those quotes.
    const Installation installation = installInto(QStringLiteral("Tamso & co \"100%\" $HOME `x` (test)"));
    ASSERT_EQ(installation.install.exitCode, 0) << installation.install.output.toStdString();
    const ProgramRun validation = validate(QStringLiteral("desktop-file-validate"), {installation.entryPath()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();

    const QMap<QString, QString> entry = readDesktopEntry(installation.entryPath());
    // Comparing the whole list checks both that the path stayed one argument and that each
    // character survived the two layers of unescaping.
    EXPECT_EQ(execArguments(entry.value(QStringLiteral("Exec"))),
              QStringList{installation.path(QStringLiteral("bin/tamso"))})
        << entry.value(QStringLiteral("Exec")).toStdString();
}

// The installed program on a display: the window's class is the entry's StartupWMClass (how
// docks and task bars find its entry) and it carries the icon at every size.
class InstalledProgram : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // A skip in the base class returns only from the base SetUp, so this one has to stop by
        // itself before it installs anything.
        if (IsSkipped())
            return;
        installation = installInto(QStringLiteral("usr"));
        ASSERT_EQ(installation.install.exitCode, 0) << installation.install.output.toStdString();
        ASSERT_TRUE(home.isValid());
        useIsolatedHome(home);
        qunsetenv("QT_QPA_PLATFORM"); // the program chooses its platform itself
    }

    // Asks xprop on the test's own display, set for that process alone. A timeout gives an empty
    // string, which matches none of the expectations. The high length limit keeps the icon data
    // from being cut off: the 256 px image alone takes 256 × 256 × 4 = 262144 bytes.
    QString windowProperties(quint32 window, const QStringList& names)
    {
        QProcess xprop;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server->display());
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"),
                    QStringList{QStringLiteral("-len"), QStringLiteral("1000000000"), QStringLiteral("-id"),
                                QString::number(window)}
                        + names);
        if (!xprop.waitForFinished(30000))
            return {};
        return QString::fromLocal8Bit(xprop.readAllStandardOutput());
    }

    Installation installation;
    QTemporaryDir home;
};

TEST_F(InstalledProgram, ItsWindowHasTheEntrysClassAndTheIcon)
{
    const QMap<QString, QString> entry = readDesktopEntry(installation.entryPath());
    const QStringList exec = execArguments(entry.value(QStringLiteral("Exec")));
    ASSERT_EQ(exec.size(), 1);
    // Started from the entry's Exec value, as a launcher would do it, so the window belongs to the
    // program the entry names.
    auto client = server->startClient(exec.first(), {});
    ASSERT_TRUE(client) << "the installed program showed no window";
    clients.push_back(client->pid);

    const QString classes = windowProperties(client->window, {QStringLiteral("WM_CLASS")});
    // WM_CLASS holds two strings, the instance name and then the class. The second is the one
    // compared with StartupWMClass.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\"")).match(classes);
    ASSERT_TRUE(match.hasMatch()) << classes.toStdString();
    EXPECT_EQ(match.captured(2), entry.value(QStringLiteral("StartupWMClass"))) << classes.toStdString();

    // xprop prints a heading such as Icon (48 x 48) for each image in the property, so the sizes
    // can be found in its text without decoding pixels.
    const QString icon = windowProperties(client->window, {QStringLiteral("_NET_WM_ICON")});
    for (int size : iconSizes)
        EXPECT_TRUE(icon.contains(QStringLiteral("Icon (%1 x %1)").arg(size))) << size << " px is not in _NET_WM_ICON";
}

} // namespace
} // namespace tamso::testing
