/*
 * Checks a key-value store that keeps its values in memory and writes them to a JSON file in the
 * background. Reads see a change at once; flush() and the destructor wait for the file, which is
 * why most tests close the store and open another on the same path to see what was saved. A file
 * that cannot be fully read is moved aside before the first write replaces it. The last tests make
 * the file unwritable and follow how changes wait in memory until a later write succeeds.
 */
#include "Platform/Qt/QtDefaultsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace tamso {
namespace {

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because the ASSERT macros require it. A failure leaves this helper but does not
// stop the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The type has to match as well as the value, so the text "42" never equals the number 42. NaN
// differs even from itself, so two NaNs are compared by kind.
bool sameValue(const std::optional<DefaultsValue>& actual, const DefaultsValue& expected)
{
    if (!actual || actual->index() != expected.index())
        return false;
    if (auto* number = std::get_if<double>(&expected); number && std::isnan(*number))
        return std::isnan(std::get<double>(*actual));
    return *actual == expected;
}

// The temporary folder is deleted with the fixture, so each test starts without a settings file.
class QtDefaultsStoreTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Tamso.json")); }
    // Lists the files that the store has moved out of the way; the part of the name after the dash
    // varies, hence the pattern.
    QStringList asideFiles() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("Tamso.json.unreadable-*")}, QDir::Files);
    }
    QTemporaryDir m_dir;
};

TEST_F(QtDefaultsStoreTest, EveryTypeAndKeySurvivesReopening)
{
    struct Case {
        QString key;
        DefaultsValue value;
    };
    // The bytes include a zero, a quote and a brace, which would break a writer that copied them
    // into the text as they are. Lengths are given explicitly, since a QByteArray made from a
    // plain literal ends at its first zero byte.
    const QList<Case> cases = {
        {"tamso.goals", QByteArray()},
        {"tamso.unassignedTodos", QByteArray("[{\"id\":1}]")},
        {"binary", QByteArray("\0\x01\xff\"}", 5)},
        // Every length of the last base64 group: none, one and two bytes of padding.
        {"one byte", QByteArray("\xfb", 1)},
        {"two bytes", QByteArray("\xff\xfe", 2)},
        {"three bytes", QByteArray("\x00\x10\x83", 3)},
        {"four bytes", QByteArray("\xff\xff\xff\xfe", 4)},
        {"tamso.language", QString("en")},
        {"text that looks like a number", QString("42")},
        {"text that looks like a Boolean", QString("true")},
        {"empty text", QString("")},
        {"unicode text", QString::fromUtf8("目标 ✓ — \"quoted\"")},
        {"tamso.autoSortingGoals", false},
        {"true", true},
        {"zero", 0.0},
        {"fraction", -1.25},
        {"large", 1e300},
        {"smallest", std::numeric_limits<double>::denorm_min()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        // Keys that a settings path would split into groups or fold.
        {"a/b", QString("slash")},
        {"/leading", QString("leading slash")},
        {"trailing/", QString("trailing slash")},
        {"a//b", QString("double slash")},
        {"back\\slash", QString("backslash")},
        {"50% done", QString("percent and space")},
        {"Tamso.Goals", QString("differs from tamso.goals only in case")},
    };
    {
        // Nothing is flushed by hand: the end of this block destroys the store, and that has to
        // write the file.
        QtDefaultsStore store(path());
        for (const Case& c : cases)
            ASSERT_TRUE(store.setValue(c.key, c.value)) << c.key.toStdString();
    }

    QtDefaultsStore reopened(path());
    for (const Case& c : cases)
        EXPECT_TRUE(sameValue(reopened.value(c.key), c.value)) << c.key.toStdString();
    // The key "a/b" must not leave an "a" or a "b" behind, as a store that treats the slash as a
    // group separator might.
    EXPECT_FALSE(reopened.value("a").has_value());
    EXPECT_FALSE(reopened.value("b").has_value());
    EXPECT_FALSE(reopened.boolean("tamso.language").has_value()) << "a text must not read as another type";
    EXPECT_FALSE(reopened.text("zero").has_value());

    // The file names the keys as they were given.
    const QJsonObject values = QJsonDocument::fromJson(readFile(path())).object().value("values").toObject();
    // QJsonObject::keys() returns its keys sorted, so the expected list has to be sorted before
    // the two are compared.
    QStringList expectedKeys;
    for (const Case& c : cases)
        expectedKeys << c.key;
    expectedKeys.sort();
    EXPECT_EQ(values.keys(), expectedKeys);
}

TEST_F(QtDefaultsStoreTest, OverwritesAndRemovalsAreStored)
{
    {
        QtDefaultsStore store(path());
        ASSERT_TRUE(store.setValue("kept", QString("yes")));
        ASSERT_TRUE(store.setValue("changes type", QString("text")));
        // The second write changes the type from text to Boolean, and no trace of the text may
        // survive.
        ASSERT_TRUE(store.setValue("changes type", true));
        ASSERT_TRUE(store.setValue("removed", 3.0));
        ASSERT_TRUE(store.remove("removed"));
        // Removing a key that does not exist counts as success.
        EXPECT_TRUE(store.remove("never there"));
        EXPECT_FALSE(store.value("removed").has_value());
    }
    QtDefaultsStore reopened(path());
    EXPECT_TRUE(sameValue(reopened.value("kept"), QString("yes")));
    EXPECT_TRUE(sameValue(reopened.value("changes type"), true));
    EXPECT_FALSE(reopened.value("removed").has_value());
}

// The file is written in the background while reads see every change at once; a flush, and the
// destructor, wait for the latest values even while an older write is still in flight.
TEST_F(QtDefaultsStoreTest, ReadsSeeEveryWriteAtOnceAndTheFileGetsTheLatest)
{
    // Large enough that writes are still in flight while the next changes arrive.
    const QByteArray large(4 << 20, 'x');
    // The second pass opens the file that the first one left. There "last" is false, so finding
    // true proves that the destructor wrote anew.
    for (const bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor ? "destroyed" : "flushed");
        {
            QtDefaultsStore store(path());
            for (int n = 0; n < 40; ++n) {
                // Both values carry the same n and go in as one batch. After the loop the file
                // must hold "39" and 39.0, whatever writes were skipped or overtaken on the way.
                ASSERT_TRUE(store.setValues({{"large", large + QByteArray::number(n)}, {"count", double(n)}}));
                ASSERT_TRUE(sameValue(store.value("count"), double(n)));
            }
            ASSERT_TRUE(store.setValue("last", byDestructor));
            if (!byDestructor) {
                ASSERT_TRUE(store.flush());
                // A second store on the same path reads the file itself, while the first one is
                // still open and could answer from memory.
                QtDefaultsStore onDisk(path());
                EXPECT_TRUE(sameValue(onDisk.value("count"), 39.0));
                EXPECT_TRUE(sameValue(onDisk.value("last"), false));
            }
        }
        QtDefaultsStore reopened(path());
        EXPECT_TRUE(sameValue(reopened.value("large"), large + "39"));
        EXPECT_TRUE(sameValue(reopened.value("last"), byDestructor));
    }
}

TEST_F(QtDefaultsStoreTest, DefaultLocationIsTheUserConfigFolder)
{
    // A null array means that the variable was not set, an empty one that it was set to nothing.
    // The restore at the end depends on this difference.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    {
        // Built without a path, so the store works out its location while the changed variable is
        // in force. The Tamso folder does not exist yet and is made for the write.
        QtDefaultsStore store;
        EXPECT_EQ(store.filePath(), m_dir.filePath("Tamso/Tamso.json"));
        EXPECT_TRUE(store.setValue("tamso.language", QString("fr")));
    }
    // Checked after the block because the file is certain to be there only once the store is
    // destroyed.
    EXPECT_TRUE(QFile::exists(m_dir.filePath("Tamso/Tamso.json")));
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

// Files that cannot be parsed: opening starts empty, and the first write moves the file aside
// unchanged before it writes a new one.
class QtDefaultsStoreDamagedFileTest : public QtDefaultsStoreTest, public ::testing::WithParamInterface<const char*> {};

// Nothing in these files counts as readable, so the store opens empty, yet it accepts new values
// as usual.
TEST_P(QtDefaultsStoreDamagedFileTest, IsKeptAsideNotOverwritten)
{
    const QByteArray original(GetParam());
    writeFile(path(), original);

    QtDefaultsStore store(path());
    EXPECT_FALSE(store.value("tamso.goals").has_value());
    // Opening alone must not rename or rewrite anything, as a program may open the store without
    // ever changing a value.
    EXPECT_EQ(readFile(path()), original) << "opening must not touch the file";

    ASSERT_TRUE(store.setValue("tamso.language", QString("en")));
    ASSERT_TRUE(store.flush());
    // A second write with its own flush. The file is the store's own by now, so there must still
    // be just one file aside.
    ASSERT_TRUE(store.setValue("tamso.autoSortingGoals", false));
    ASSERT_TRUE(store.flush());
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(m_dir.filePath(aside.first())), original);

    QtDefaultsStore reopened(path());
    EXPECT_TRUE(sameValue(reopened.value("tamso.language"), QString("en")));
    EXPECT_TRUE(sameValue(reopened.value("tamso.autoSortingGoals"), false));
    EXPECT_FALSE(reopened.value("tamso.goals").has_value());
}

// The inputs are JSON that breaks off, bytes that are no JSON, a top level that is an array,
// format 2, no format at all, and values given as an array. The format 2 and missing format cases
// hold an entry that looks well formed, but the file is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Files, QtDefaultsStoreDamagedFileTest,
    ::testing::Values(R"({"format": 1, "values": {"tamso.goals": {"type": "data", "val)", "\x01\xff not JSON at all",
                      R"([1, 2, 3])", R"({"format": 2, "values": {"tamso.goals": {"type": "data", "value": "W10="}}})",
                      R"({"values": {"tamso.goals": {"type": "data", "value": "W10="}}})",
                      R"({"format": 1, "values": [1]})"));

TEST_F(QtDefaultsStoreTest, ValuesThatCannotBeReadAreKeptAsideAndTheRestLoads)
{
    // One entry is good. The others have an unknown type, data that is not base64, a Boolean given
    // as text, and a bare number in place of an object. Each is skipped on its own without losing
    // the good one.
    const QByteArray original = R"({"format": 1, "values": {
        "good": {"type": "text", "value": "kept"},
        "unknown type": {"type": "date", "value": "2026-01-01"},
        "bad data": {"type": "data", "value": "*** not base64 ***"},
        "wrong kind": {"type": "bool", "value": "yes"},
        "not an entry": 7
    }})";
    writeFile(path(), original);

    QtDefaultsStore store(path());
    EXPECT_TRUE(sameValue(store.value("good"), QString("kept")));
    for (const char* key : {"unknown type", "bad data", "wrong kind", "not an entry"})
        EXPECT_FALSE(store.value(key).has_value()) << key;

    // The file did load in part, but the first write must still save the original, or the four
    // skipped entries would be lost.
    ASSERT_TRUE(store.setValue("new", true));
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.setValue("newer", 2.0));
    ASSERT_TRUE(store.flush());
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1) << "kept aside once, not at every write";
    EXPECT_EQ(readFile(m_dir.filePath(aside.first())), original);

    QtDefaultsStore reopened(path());
    EXPECT_TRUE(sameValue(reopened.value("good"), QString("kept")));
    EXPECT_TRUE(sameValue(reopened.value("new"), true));
    EXPECT_TRUE(sameValue(reopened.value("newer"), 2.0));
}

TEST_F(QtDefaultsStoreTest, ABatchStoresEveryValueInOrder)
{
    {
        QtDefaultsStore store(path());
        // The key "first" appears twice with different types. Values are applied in list order, so
        // true replaces "one".
        EXPECT_TRUE(store.setValues({{"first", QString("one")}, {"data", QByteArray("two")}, {"first", true}}));
        EXPECT_TRUE(sameValue(store.value("first"), true)) << "the later value of a key wins";
        // The refusal shows in the return value but does not undo the batch: the value after the
        // empty key is stored and found again below.
        EXPECT_FALSE(store.setValues({{"", 1.0}, {"after the empty key", 3.0}})) << "an empty key is refused";
        EXPECT_TRUE(store.setValues({}));
    }
    QtDefaultsStore reopened(path());
    EXPECT_TRUE(sameValue(reopened.value("first"), true));
    EXPECT_TRUE(sameValue(reopened.value("data"), QByteArray("two")));
    EXPECT_TRUE(sameValue(reopened.value("after the empty key"), 3.0));
    EXPECT_FALSE(reopened.value("").has_value());
}

// A write skips reading the file only while it is the version this store last read or wrote:
// a file replaced or edited since is read again and kept aside when it cannot be read.
TEST_F(QtDefaultsStoreTest, AFileChangedSinceTheLastReadOrWriteIsReadAgain)
{
    // Replacing puts another file under the same name, while editing in place keeps the file and
    // changes its contents. The store has to notice both.
    enum class Change { replace, editInPlace, remove };
    struct Case {
        const char* name;
        Change change;
        QByteArray contents;
        // Whether the changed file must be found under an aside name afterwards. A removed file
        // leaves nothing to keep.
        bool keptAside;
    };
    const QList<Case> cases = {
        {"replaced by a file that does not parse", Change::replace, "{ torn", true},
        {"edited in place into a newer format", Change::editInPlace, R"({"format": 2, "values": {}})", true},
        {"edited in place with a value that cannot be read", Change::editInPlace,
         R"({"format": 1, "values": {"odd": {"type": "date", "value": "2026-01-01"}}})", true},
        {"removed", Change::remove, {}, false},
    };
    // Every run gets a folder of its own, so that files moved aside in one run are not counted in
    // the next.
    int folder = 0;
    for (const Case& c : cases) {
        // The store can know the file from reading it at opening or from writing it itself, and a
        // change after either must be noticed.
        for (const bool afterAWrite : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (afterAWrite ? ", after a write" : ", after opening"));
            const QDir dir(m_dir.filePath(QString::number(++folder)));
            ASSERT_TRUE(dir.mkpath("."));
            const QString file = dir.filePath("Tamso.json");
            {
                QtDefaultsStore seed(file);
                ASSERT_TRUE(seed.setValue("mine", QString("seed")));
            }
            QtDefaultsStore store(file);
            if (afterAWrite) {
                ASSERT_TRUE(store.setValue("mine", QString("written")));
                ASSERT_TRUE(store.flush());
            }

            switch (c.change) {
            case Change::replace:
                // Written under another name first and then renamed over the settings file, so the
                // name ends up on a different file.
                writeFile(dir.filePath("incoming"), c.contents);
                ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("incoming")).constData(),
                                      QFile::encodeName(file).constData()),
                          0);
                break;
            case Change::editInPlace: writeFile(file, c.contents); break;
            case Change::remove: ASSERT_TRUE(QFile::remove(file)); break;
            }

            // The store still holds its earlier view in memory, so this write must look at the
            // file again before it replaces it.
            ASSERT_TRUE(store.setValue("mine", QString("last")));
            ASSERT_TRUE(store.flush());
            const QStringList aside = dir.entryList({"Tamso.json.unreadable-*"}, QDir::Files);
            if (c.keptAside) {
                ASSERT_EQ(aside.size(), 1);
                // The foreign contents have to survive byte for byte, even where part of them
                // could be read.
                EXPECT_EQ(readFile(dir.filePath(aside.first())), c.contents);
            } else {
                EXPECT_TRUE(aside.isEmpty());
            }
            QtDefaultsStore reopened(file);
            // The store's own last value ends up in the file, whatever was done to the file in
            // between.
            EXPECT_TRUE(sameValue(reopened.value("mine"), QString("last")));
        }
    }
}

// Ways a write can fail. A privileged user ignores permission bits, so a read-only file is made
// immutable as well where the file system allows it.
enum class Blocked { readOnlyFile, folderIsAFile };

// Changes the immutable bit and leaves the file's other flags alone by reading them first. Returns
// false when the file cannot be opened, the file system has no such flags or the process lacks the
// privilege.
bool setImmutable(const QString& path, bool on)
{
    // Opening for reading is enough for these ioctl calls, and block() has already taken the write
    // permission away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

class QtDefaultsStoreWriteFailureTest : public QtDefaultsStoreTest, public ::testing::WithParamInterface<Blocked> {
protected:
    // Runs even when a test fails or is skipped halfway, so the temporary folder can still be
    // deleted. After a test's own unblock() it finds nothing left to do.
    void TearDown() override { unblock(); }

    QString storePath() const
    {
        // The store's folder would be "blocker", which block() creates as a plain file, so the
        // path cannot be made or opened.
        return GetParam() == Blocked::folderIsAFile ? m_dir.filePath("blocker/Tamso.json") : path();
    }

    // False when this environment cannot make the file unwritable.
    bool block()
    {
        if (GetParam() == Blocked::folderIsAFile) {
            writeFile(m_dir.filePath("blocker"), "a file where the folder should be");
            return true;
        }
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // A folder without write permission stops new files from being created in it and files
        // from being renamed over the old one. The execute bit stays, since the file could not be
        // reached by its path without it.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Tries the effect instead of trusting the permission calls: if the file still opens for
        // writing, permission bits do not bind this user and the immutable flag is needed.
        if (!QFile(path()).open(QIODevice::ReadWrite))
            return true;
        m_immutable = setImmutable(path(), true);
        return m_immutable && !QFile(path()).open(QIODevice::ReadWrite);
    }

    void unblock()
    {
        if (GetParam() == Blocked::folderIsAFile) {
            // Swaps the file for a real folder of the same name. Both calls simply fail when that
            // has been done before.
            QFile::remove(m_dir.filePath("blocker"));
            QDir(m_dir.path()).mkdir("blocker");
            return;
        }
        // The flag has to go first, because an immutable file refuses a change of its permissions.
        if (m_immutable)
            setImmutable(path(), false);
        m_immutable = false;
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Set only when block() managed to set the flag, so unblock() clears nothing that was not set
    // here.
    bool m_immutable = false;
};

TEST_P(QtDefaultsStoreWriteFailureTest, ChangesStayInMemoryAndAreWrittenWithTheNextWrite)
{
    // With folderIsAFile no earlier file can exist, since seeding one would create the folder that
    // has to be a file.
    const bool hasEarlierFile = GetParam() == Blocked::readOnlyFile;
    if (hasEarlierFile) {
        QtDefaultsStore seed(storePath());
        ASSERT_TRUE(seed.setValue("earlier", QString("old")));
        ASSERT_TRUE(seed.setValue("removed while blocked", QString("old")));
    }

    // Opened before the block, so the store has read the seeded values and the failure hits its
    // writing, not its loading.
    QtDefaultsStore store(storePath());
    if (!block())
        GTEST_SKIP() << "cannot make a file unwritable here";

    // The write happens in the background: its failure shows in flush() and in every write after it.
    store.setValue("unsaved", 1.0);
    EXPECT_TRUE(sameValue(store.value("unsaved"), 1.0));
    // Waits for the background write and returns false because that write failed. The value must
    // still be readable afterwards.
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(sameValue(store.value("unsaved"), 1.0));
    // False speaks of the file, not of the value: the change is kept in memory and reaches the
    // file later, as the end of the test shows.
    EXPECT_FALSE(store.setValue("unsaved too", QByteArray("x")));
    EXPECT_FALSE(store.setValues({{"unsaved batch", QString("a")}, {"unsaved batch too", false}}));
    EXPECT_TRUE(sameValue(store.value("unsaved batch"), QString("a")));
    if (hasEarlierFile) {
        EXPECT_FALSE(store.remove("removed while blocked"));
        EXPECT_FALSE(store.value("removed while blocked").has_value());
        // Reads the file through a second store while the first holds newer values, to see what is
        // really on disk.
        QtDefaultsStore onDisk(storePath());
        EXPECT_TRUE(sameValue(onDisk.value("removed while blocked"), QString("old")))
            << "a failed write must leave the file as it was";
        EXPECT_FALSE(onDisk.value("unsaved").has_value());
    }

    EXPECT_FALSE(store.flush()) << "a flush tries again and reports that it still fails";

    unblock();
    // One successful flush has to write everything that piled up, the removal included, and not
    // just the latest change.
    EXPECT_TRUE(store.flush());
    // The key does not exist, so this asks in effect whether the store still reports a failing
    // file.
    EXPECT_TRUE(store.remove("never there"));

    QtDefaultsStore reopened(storePath());
    EXPECT_TRUE(sameValue(reopened.value("unsaved"), 1.0));
    EXPECT_TRUE(sameValue(reopened.value("unsaved too"), QByteArray("x")));
    EXPECT_TRUE(sameValue(reopened.value("unsaved batch"), QString("a")));
    EXPECT_TRUE(sameValue(reopened.value("unsaved batch too"), false));
    EXPECT_FALSE(reopened.value("removed while blocked").has_value());
    if (hasEarlierFile) {
        EXPECT_TRUE(sameValue(reopened.value("earlier"), QString("old")));
    }
    EXPECT_TRUE(asideFiles().isEmpty()) << "a healthy file is never kept aside";
}

// Nothing but time passes after a failed write: the writer tries again on its own.
TEST_P(QtDefaultsStoreWriteFailureTest, AFailedWriteIsTriedAgainWithoutAnotherChange)
{
    QtDefaultsStore store(storePath());
    if (!block())
        GTEST_SKIP() << "cannot make a file unwritable here";
    store.setValue("waiting", QString("for the disk"));
    // Makes sure that the first try has failed before the way is cleared; otherwise the value
    // might be saved without any retry.
    ASSERT_FALSE(store.flush());
    unblock();

    // Generous: the pause between tries is bounded by seconds, not this.
    QElapsedTimer waited;
    waited.start();
    // Each pass opens a new store to read the file as it is now, because the first store would
    // answer from memory. Neither flush() nor another change is made on that store here, since
    // either could start the write that must come by itself.
    while (!sameValue(QtDefaultsStore(storePath()).value("waiting"), QString("for the disk"))
           && waited.elapsed() < 30000)
        QThread::msleep(20);
    EXPECT_TRUE(sameValue(QtDefaultsStore(storePath()).value("waiting"), QString("for the disk")));
    EXPECT_TRUE(store.setValue("after", true)) << "the store no longer reports a failing file";
}

// Both tests run once for each way of blocking, and the names take the place of plain numbers in
// the output.
INSTANTIATE_TEST_SUITE_P(Ways, QtDefaultsStoreWriteFailureTest,
                         ::testing::Values(Blocked::readOnlyFile, Blocked::folderIsAFile), [](const auto& info) {
                             return info.param == Blocked::readOnlyFile ? "ReadOnlyFile" : "FolderIsAFile";
                         });

} // namespace
} // namespace tamso
