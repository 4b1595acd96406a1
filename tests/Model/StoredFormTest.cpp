#include "Model/StoredForm.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

using namespace tamso;

namespace {

// Written in upper case because that is the form the encoder must produce; the texts are compared
// with its output byte for byte.
const QString todoID = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString goalID = QStringLiteral("A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11");

// Reads a single JSON value of any kind. QJsonDocument takes only an array or an object at the
// top, so the text is wrapped in an array and its first element returned. Unreadable text fails
// the expectation and gives an undefined value.
QJsonValue json(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]");
    EXPECT_TRUE(document.isArray()) << text.toStdString();
    return document.array().at(0);
}

QByteArray withIDs(QByteArray text)
{
    return text.replace("$T", todoID.toUtf8()).replace("$G", goalID.toUtf8());
}

} // namespace

// A record and what it should decode to. The test expects a fixed id and title, so a row that
// should succeed needs the id $T, in either case, and the title "Write".
struct TodoCase {
    const char* name;
    QByteArray json;
    std::optional<TodoStatus> status; // nothing: the record fails
    std::optional<double> completedAt = std::nullopt;
    qint64 order = 0;
};
void PrintTo(const TodoCase& c, std::ostream* os)
{
    *os << c.name;
}

class TodoDecoding : public testing::TestWithParam<TodoCase> {};

TEST_P(TodoDecoding, ReadsOrFailsTheRecord)
{
    const TodoCase& c = GetParam();
    const std::optional<TodoItem> decoded = decodeTodo(json(withIDs(c.json)));
    // An assertion, not an expectation: it ends the test on a mismatch, so past the next check
    // both optionals are known to hold a value.
    ASSERT_EQ(decoded.has_value(), c.status.has_value());
    if (!decoded)
        return;
    EXPECT_EQ(decoded->id, QUuid(todoID));
    EXPECT_EQ(decoded->title, QStringLiteral("Write"));
    EXPECT_EQ(decoded->status, *c.status);
    EXPECT_EQ(decoded->order, c.order);
    ASSERT_EQ(decoded->completedAt.has_value(), c.completedAt.has_value());
    if (c.completedAt) {
        EXPECT_EQ(*decoded->completedAt, dateFromReferenceSeconds(*c.completedAt));
    }
}

// A missing or null optional key takes its default, while a key of the wrong type fails the
// record. isCompleted decides the status only when status is absent, yet its type is still
// checked: "yes" fails even beside a valid status. An order may be written as 4.0 but not 1.5, and
// 9223372036854775807 passes while one more is out of range. Ids need the plain dashed form, so
// braces, spaces or moved dashes fail, but lower case is accepted.
INSTANTIATE_TEST_SUITE_P(
    StoredTodo, TodoDecoding,
    testing::Values(
        TodoCase{"full", R"({"id":"$T","title":"Write","status":"ing","completedAt":12.5,"order":3})", TodoStatus::ing,
                 12.5, 3},
        TodoCase{"legacyCompleted", R"({"id":"$T","title":"Write","isCompleted":true})", TodoStatus::completed},
        TodoCase{"legacyOpen", R"({"id":"$T","title":"Write","isCompleted":false})", TodoStatus::todo},
        TodoCase{"noStatusAtAll", R"({"id":"$T","title":"Write"})", TodoStatus::todo},
        TodoCase{"statusBeatsLegacy", R"({"id":"$T","title":"Write","isCompleted":true,"status":"ing"})",
                 TodoStatus::ing},
        TodoCase{"nullOptionalsAreAbsent",
                 R"({"id":"$T","title":"Write","status":null,"isCompleted":null,"completedAt":null,"order":null})",
                 TodoStatus::todo},
        TodoCase{"unknownKeysIgnored", R"({"id":"$T","title":"Write","status":"todo","colour":[1,{}],"note":null})",
                 TodoStatus::todo},
        TodoCase{"lowerCaseID", R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","title":"Write"})", TodoStatus::todo},
        TodoCase{"negativeDateAndOrder", R"({"id":"$T","title":"Write","completedAt":-86400.25,"order":-7})",
                 TodoStatus::todo, -86400.25, -7},
        TodoCase{"orderWrittenAsWholeDouble", R"({"id":"$T","title":"Write","order":4.0})", TodoStatus::todo,
                 std::nullopt, 4},
        TodoCase{"largestOrder", R"({"id":"$T","title":"Write","order":9223372036854775807})", TodoStatus::todo,
                 std::nullopt, std::numeric_limits<qint64>::max()},
        TodoCase{"smallestOrder", R"({"id":"$T","title":"Write","order":-9223372036854775808})", TodoStatus::todo,
                 std::nullopt, std::numeric_limits<qint64>::min()},

        TodoCase{"notAnObject", R"(["$T","Write"])", std::nullopt},
        TodoCase{"missingID", R"({"title":"Write"})", std::nullopt},
        TodoCase{"nullID", R"({"id":null,"title":"Write"})", std::nullopt},
        TodoCase{"missingTitle", R"({"id":"$T"})", std::nullopt},
        TodoCase{"nullTitle", R"({"id":"$T","title":null})", std::nullopt},
        TodoCase{"numericTitle", R"({"id":"$T","title":5})", std::nullopt},
        TodoCase{"unknownStatus", R"({"id":"$T","title":"Write","status":"done"})", std::nullopt},
        TodoCase{"statusWrongCase", R"({"id":"$T","title":"Write","status":"Todo"})", std::nullopt},
        TodoCase{"statusNotText", R"({"id":"$T","title":"Write","status":1})", std::nullopt},
        TodoCase{"legacyTextWithValidStatus", R"({"id":"$T","title":"Write","status":"todo","isCompleted":"yes"})",
                 std::nullopt},
        TodoCase{"legacyNumber", R"({"id":"$T","title":"Write","isCompleted":1})", std::nullopt},
        TodoCase{"dateAsText", R"({"id":"$T","title":"Write","completedAt":"2024-05-01"})", std::nullopt},
        TodoCase{"dateBeyondMilliseconds", R"({"id":"$T","title":"Write","completedAt":1e300})", std::nullopt},
        TodoCase{"orderWithFraction", R"({"id":"$T","title":"Write","order":1.5})", std::nullopt},
        TodoCase{"orderAsText", R"({"id":"$T","title":"Write","order":"1"})", std::nullopt},
        TodoCase{"orderBeyond64Bits", R"({"id":"$T","title":"Write","order":9223372036854775808})", std::nullopt},
        TodoCase{"idInBraces", R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","title":"Write"})", std::nullopt},
        TodoCase{"idWithSpace", R"({"id":" 6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"Write"})", std::nullopt},
        TodoCase{"idWithoutDashes", R"({"id":"6F9619FF8B86D011B42D00C04FC964FF","title":"Write"})", std::nullopt},
        TodoCase{"idNotHex", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FG","title":"Write"})", std::nullopt},
        TodoCase{"idDashMoved", R"({"id":"6F9619F-F8B86-D011-B42D-00C04FC964FF","title":"Write"})", std::nullopt}),
    [](const testing::TestParamInfo<TodoCase>& info) { return std::string(info.param.name); });

// Rows that should succeed must use the id $G, the title "Ship" and the accent orange, which the
// test expects without asking the row.
struct GoalCase {
    const char* name;
    QByteArray json;
    std::optional<GoalPriority> priority; // nothing: the record fails
    int todoCount = 0;
};
void PrintTo(const GoalCase& c, std::ostream* os)
{
    *os << c.name;
}

class GoalDecoding : public testing::TestWithParam<GoalCase> {};

TEST_P(GoalDecoding, ReadsOrFailsTheRecord)
{
    const GoalCase& c = GetParam();
    const std::optional<Goal> decoded = decodeGoal(json(withIDs(c.json)));
    ASSERT_EQ(decoded.has_value(), c.priority.has_value());
    if (!decoded)
        return;
    EXPECT_EQ(decoded->id, QUuid(goalID));
    EXPECT_EQ(decoded->title, QStringLiteral("Ship"));
    EXPECT_EQ(decoded->accent, GoalAccent::orange);
    EXPECT_EQ(decoded->priority, *c.priority);
    EXPECT_EQ(decoded->todos.size(), c.todoCount);
}

INSTANTIATE_TEST_SUITE_P(
    StoredGoal, GoalDecoding,
    testing::Values(
        GoalCase{"full",
                 R"({"id":"$G","title":"Ship","accent":"orange","priority":"p0","todos":[{"id":"$T","title":"a"}]})",
                 GoalPriority::p0, 1},
        GoalCase{"noPriorityOrTodos", R"({"id":"$G","title":"Ship","accent":"orange"})", GoalPriority::p2},
        GoalCase{"nullPriorityAndTodos", R"({"id":"$G","title":"Ship","accent":"orange","priority":null,"todos":null})",
                 GoalPriority::p2},
        GoalCase{"unknownKeysIgnored", R"({"id":"$G","title":"Ship","accent":"orange","windows":[1,2],"todos":[]})",
                 GoalPriority::p2},
        GoalCase{"lowerCaseID", R"({"id":"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11","title":"Ship","accent":"orange"})",
                 GoalPriority::p2},

        GoalCase{"missingAccent", R"({"id":"$G","title":"Ship"})", std::nullopt},
        GoalCase{"nullAccent", R"({"id":"$G","title":"Ship","accent":null})", std::nullopt},
        GoalCase{"unknownAccent", R"({"id":"$G","title":"Ship","accent":"red"})", std::nullopt},
        GoalCase{"unknownPriority", R"({"id":"$G","title":"Ship","accent":"orange","priority":"p4"})", std::nullopt},
        GoalCase{"priorityNotText", R"({"id":"$G","title":"Ship","accent":"orange","priority":0})", std::nullopt},
        GoalCase{"todosNotArray", R"({"id":"$G","title":"Ship","accent":"orange","todos":{}})", std::nullopt},
        GoalCase{
            "oneBadTodo",
            R"({"id":"$G","title":"Ship","accent":"orange","todos":[{"id":"$T","title":"a"},{"id":"$T","title":"b","order":0.5}]})",
            std::nullopt},
        GoalCase{"todoNotObject", R"({"id":"$G","title":"Ship","accent":"orange","todos":[null]})", std::nullopt},
        GoalCase{"missingTitle", R"({"id":"$G","accent":"orange"})", std::nullopt},
        GoalCase{"badID", R"({"id":"goal-1","title":"Ship","accent":"orange"})", std::nullopt}),
    [](const testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

TEST(StoredLists, DecodeWholeOrNotAtAll)
{
    const QByteArray good = withIDs(R"({"id":"$G","title":"Ship","accent":"orange"})");
    const QByteArray goodTodo = withIDs(R"({"id":"$T","title":"Write"})");

    // The fallback holds one goal, so a failed decode would give size 1 and could not pass for the
    // empty list.
    EXPECT_EQ(decodeGoals("[]").value_or(QList<Goal>{Goal{}}).size(), 0);
    // The same goal twice gives two entries: the reader does not merge records with equal ids.
    // Here the fallback is empty, so failure shows as size 0.
    EXPECT_EQ(decodeGoals("[" + good + "," + good + "]").value_or(QList<Goal>{}).size(), 2);
    EXPECT_EQ(decodeTodos("[" + goodTodo + "]").value_or(QList<TodoItem>{}).size(), 1);

    // Broken in different places: a bad element after a good one, a list that is not closed, a top
    // level that is not an array, text after the end, and a byte that is not valid UTF-8. The
    // length 3 counts the raw bytes of that last text.
    const QList<QByteArray> broken{
        "[" + good + ",{}]",      "[" + good + ",null]",   "[" + good + "," + good, good, "", "null", "\"[]\"", "[1]",
        "[" + good + "]trailing", QByteArray("[\xff]", 3),
    };
    for (const QByteArray& text : broken)
        EXPECT_FALSE(decodeGoals(text)) << text.toStdString();
    EXPECT_FALSE(decodeTodos("[" + goodTodo + R"(,{"title":"no id"}])"));
    EXPECT_FALSE(decodeTodos("{}"));
}

TEST(StoredLists, WriteThenReadGivesEqualValues)
{
    // Has milliseconds on purpose: the date is stored as a floating-point number of seconds and
    // must come back as exactly the same millisecond.
    const QDateTime completed = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 123), Qt::UTC);
    // Going back 40 years gives a date in 1984, before the reference date of 2001, so its stored
    // seconds are negative. The QString() title is null and may come back as an empty string,
    // which Qt treats as equal.
    const QList<TodoItem> todos{
        {QUuid::createUuid(), QStringLiteral("Plain"), TodoStatus::todo, std::nullopt, 0},
        {QUuid::createUuid(), QStringLiteral("  untrimmed \"quoted\"\n"), TodoStatus::ing, completed, -5},
        {QUuid::createUuid(), QStringLiteral("完成 ✓ 😀"), TodoStatus::completed, completed.addYears(-40),
         std::numeric_limits<qint64>::max()},
        {QUuid::createUuid(), QString(), TodoStatus::completed, std::nullopt, std::numeric_limits<qint64>::min()},
    };
    const QList<Goal> goals{
        {QUuid::createUuid(), QStringLiteral("Ship"), GoalAccent::pink, GoalPriority::p3, todos},
        {QUuid::createUuid(), QStringLiteral("Empty"), GoalAccent::blue, GoalPriority::p0, {}},
    };

    // The decoder returns an optional, so this comparison also fails when nothing could be
    // decoded.
    EXPECT_EQ(decodeTodos(encodeTodos(todos)), todos);
    EXPECT_EQ(decodeGoals(encodeGoals(goals)), goals);

    const QByteArray written = encodeGoals(goals);
    EXPECT_FALSE(written.contains('\n')); // compact
}

TEST(StoredLists, WrittenTodoHasExactlyTheWrittenKeys)
{
    TodoItem item{QUuid::createUuid(), QStringLiteral("Write"), TodoStatus::completed, std::nullopt, 2};
    QStringList keys = encodeTodo(item).keys();
    keys.sort();
    // Without a completion date the key is left out altogether, not written as null.
    EXPECT_EQ(keys, (QStringList{"id", "order", "status", "title"}));

    item.completedAt = dateFromReferenceSeconds(1.5);
    const QJsonObject withDate = encodeTodo(item);
    keys = withDate.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"completedAt", "id", "order", "status", "title"}));
    EXPECT_EQ(withDate.value("completedAt").toDouble(), 1.5);
    EXPECT_EQ(withDate.value("status").toString(), QStringLiteral("completed"));
    // Ids are written in upper case without braces, whereas QUuid gives lower case by itself.
    EXPECT_EQ(withDate.value("id").toString(), item.id.toString(QUuid::WithoutBraces).toUpper());

    QStringList goalKeys = encodeGoal(Goal{QUuid::createUuid(), "G", GoalAccent::green, GoalPriority::p2, {}}).keys();
    goalKeys.sort();
    EXPECT_EQ(goalKeys, (QStringList{"accent", "id", "priority", "title", "todos"}));
}

TEST(StoredDates, CountFromTheReferenceDate)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(dateFromReferenceSeconds(0), reference);
    // 978307200 seconds separate the Unix epoch from the reference date, so this negative count
    // has to land on 1970-01-01.
    EXPECT_EQ(dateFromReferenceSeconds(-978307200), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // 60.0005 seconds are 60000.5 milliseconds; expecting 60001 means the value is rounded and not
    // cut off.
    EXPECT_EQ(dateFromReferenceSeconds(60.0005), reference.addMSecs(60001));
    EXPECT_EQ(secondsSinceReferenceDate(reference.addMSecs(-1500)), -1.5);
    // Infinity and NaN have no date. They give an invalid QDateTime, which a caller can test for,
    // instead of some arbitrary moment.
    EXPECT_FALSE(dateFromReferenceSeconds(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_FALSE(dateFromReferenceSeconds(std::numeric_limits<double>::quiet_NaN()).isValid());
}

TEST(StoredAssignments, MapWindowKeysToGoalIDs)
{
    const WindowAssignments assignments{{"4194307", QUuid(goalID)}, {"terminal:812", QUuid(todoID)}};
    EXPECT_EQ(decodeAssignments(encodeAssignments(assignments)), assignments);
    EXPECT_EQ(decodeAssignments("{}"), WindowAssignments{});
    EXPECT_EQ(decodeAssignments(R"({"7":"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"})"),
              (WindowAssignments{{"7", QUuid(goalID)}}));

    // The last row has a good entry beside a bad one and must still fail, so a caller never gets
    // half of the assignments.
    for (const QByteArray& text : QList<QByteArray>{"[]", "", "null", R"({"7":null})", R"({"7":5})",
                                                    R"({"7":"A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11","8":"x"})"})
        EXPECT_FALSE(decodeAssignments(text)) << text.toStdString();
}

namespace {

// Builds a string from single UTF-16 units, which makes unpaired surrogates possible. The cast
// relies on QChar being exactly one 16-bit unit, and QString copies the units, so the list may end
// with the call.
QString fromUnits(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(std::data(units)), qsizetype(units.size()));
}

bool isValidUtf8(const QByteArray& text)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call. The decoder runs only when its result is converted to a QString, so hasError()
    // means nothing before that conversion.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(text));
    return !decoder.hasError();
}

// Parses with Qt's own reader, which serves as an independent check on the written text, and
// reports the parser's message together with the text on failure.
QJsonDocument parsed(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << ": " << text.toStdString();
    return document;
}

// Titles and values that a hand-written JSON writer easily gets wrong.
QList<TodoItem> trickyTodos()
{
    // Collects the control characters 0x00 to 0x1f, which JSON does not allow unescaped in a
    // string, and adds 0x7f, which it does allow.
    QString everyControl;
    for (char16_t c = 0; c < 0x20; ++c)
        everyControl += QChar(c);
    everyControl += QChar(0x7f);
    // An unpaired surrogate has no valid UTF-8 bytes, so the writer has to escape it for the title
    // to come back unchanged. In the last title the emoji takes units 1023 and 1024, counted from
    // zero, so a cut after 1024 units would split the pair.
    const QList<QString> titles{
        QStringLiteral("plain"),
        QString(),
        QStringLiteral(R"(say "hi")"),
        QStringLiteral(R"(C:\temp\ and \u0041 and \")"),
        everyControl,
        QStringLiteral("tab\tnew\nline\r\v\b\f"),
        QStringLiteral("café ß €uro 完成 \u2028\u2029 \uffff"),
        QStringLiteral("emoji 😀👍🏽 and 𝄞"),
        fromUnits({u'a', 0xd800}), // high surrogate at the end
        fromUnits({0xdc00, u'b'}), // low surrogate first
        fromUnits({0xd83d, u'x', 0xde00}), // high surrogate before a plain character
        fromUnits({0xdbff, 0xdbff, 0xdfff}),
        QString(QChar(0)),
        QStringLiteral("/ slashes / stay </script>"),
        // Long enough to be written in pieces, with a surrogate pair across the first boundary.
        QString(1023, u'x') + QStringLiteral("😀") + QString(2000, QChar(1)) + QString(1500, u'é'),
    };
    const QList<std::optional<QDateTime>> dates{
        std::nullopt,
        dateFromReferenceSeconds(0),
        dateFromReferenceSeconds(0.001),
        dateFromReferenceSeconds(0.1),
        dateFromReferenceSeconds(12.5),
        dateFromReferenceSeconds(-86400.25),
        dateFromReferenceSeconds(-978307200),
        dateFromReferenceSeconds(757411200.123),
        dateFromReferenceSeconds(2'251'799'813'685.247),
    };
    // A double cannot hold 2^53 + 1 and would turn it into 2^53, so the last order comes back
    // right only if it is written and read as an integer.
    const QList<qint64> orders{0,
                               1,
                               -1,
                               4096,
                               std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min(),
                               qint64(1) << 53,
                               (qint64(1) << 53) + 1};

    // Every title, date, order and status at least once.
    QList<TodoItem> todos;
    // The longest list sets the count and the others wrap around by remainder. With 15 titles, 9
    // dates and 8 orders, entry 9 takes title 9, the first date again and order 1.
    const qsizetype count = std::max({titles.size(), dates.size(), orders.size()});
    for (qsizetype i = 0; i < count; ++i) {
        todos.append({QUuid::createUuid(), titles[i % titles.size()],
                      allTodoStatuses[std::size_t(i) % allTodoStatuses.size()], dates[i % dates.size()],
                      orders[i % orders.size()]});
    }
    // The null id is a legal value here and must be read back like the others; with the id of
    // nothing but F digits below, both ends of the range are covered.
    todos.append({QUuid(), QStringLiteral("null id"), TodoStatus::todo, std::nullopt, 0});
    todos.append(
        {QUuid(QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF")), QString(), TodoStatus::ing, std::nullopt, 0});
    return todos;
}

// The expected form for the list tests: the records as encodeTodo() makes them, one by one, for
// comparison with the text that encodeTodos() writes in one go.
QJsonArray objectArray(const QList<TodoItem>& todos)
{
    QJsonArray array;
    for (const TodoItem& todo : todos)
        array.append(encodeTodo(todo));
    return array;
}

} // namespace

TEST(StoredText, ReadsAsTheRecordObjectsAndBack)
{
    const QList<TodoItem> todos = trickyTodos();
    for (const TodoItem& todo : todos) {
        SCOPED_TRACE(todo.title.toStdString());
        const QByteArray text = encodeTodos({todo});
        EXPECT_TRUE(isValidUtf8(text)) << text.toStdString();
        EXPECT_EQ(parsed(text), QJsonDocument(QJsonArray{encodeTodo(todo)})) << text.toStdString();
        EXPECT_EQ(decodeTodos(text), QList<TodoItem>{todo});
    }
    // The whole list at once also covers the separators between records, which lists of one cannot
    // show.
    EXPECT_EQ(parsed(encodeTodos(todos)), QJsonDocument(objectArray(todos)));
    EXPECT_EQ(parsed(encodeTodos({})), QJsonDocument(QJsonArray{}));

    QList<Goal> goals;
    // The remainder picks the accent and the quotient the priority, so each pair occurs once. With
    // five accents, i = 7 takes the accent at index 2 and the priority at index 1.
    for (std::size_t i = 0; i < allGoalAccents.size() * allGoalPriorities.size(); ++i) {
        const QList<TodoItem> some = i % 3 == 0 ? QList<TodoItem>{} : todos.mid(qsizetype(i) % todos.size(), 3);
        goals.append({QUuid::createUuid(), todos[qsizetype(i) % todos.size()].title,
                      allGoalAccents[i % allGoalAccents.size()], allGoalPriorities[i / allGoalAccents.size()], some});
    }
    QJsonArray goalObjects;
    for (const Goal& goal : goals)
        goalObjects.append(encodeGoal(goal));
    const QByteArray goalText = encodeGoals(goals);
    EXPECT_TRUE(isValidUtf8(goalText));
    EXPECT_EQ(parsed(goalText), QJsonDocument(goalObjects));
    EXPECT_EQ(decodeGoals(goalText), goals);
    EXPECT_EQ(encodeGoals({}), "[]");
}

TEST(StoredText, WritesCompactKeysInRecordOrder)
{
    const TodoItem open{QUuid(todoID), QStringLiteral("a\"b\\c\u0001é"), TodoStatus::todo, std::nullopt, -3};
    // Built from the lower-case id, yet the expected text has upper case: the writer must not
    // depend on how the id was first written.
    const TodoItem done{QUuid(todoID.toLower()), QStringLiteral("😀"), TodoStatus::completed,
                        dateFromReferenceSeconds(12.5), 7};
    const QByteArray openText = withIDs(R"({"id":"$T","title":"a\"b\\c\u0001é","status":"todo","order":-3})");
    const QByteArray doneText = withIDs(R"({"id":"$T","title":"😀","status":"completed","completedAt":12.5,"order":7})");

    // Compares bytes, because parsing would hide the key order: QJsonObject sorts its keys. The
    // date stands between status and order, and is missing from the first record.
    EXPECT_EQ(encodeTodos({open, done}), "[" + openText + "," + doneText + "]");
    const Goal goal{QUuid(goalID), QStringLiteral("Ship"), GoalAccent::purple, GoalPriority::p1, {open}};
    EXPECT_EQ(encodeGoals({goal}),
              withIDs(R"([{"id":"$G","title":"Ship","accent":"purple","priority":"p1","todos":[)") + openText + "]}]");

    // Whole seconds are written as plain integers, not in exponent form.
    TodoItem wholeSeconds = done;
    wholeSeconds.completedAt = dateFromReferenceSeconds(700000000);
    // The comma belongs to the searched text, so forms such as 700000000.0 do not match either.
    EXPECT_TRUE(encodeTodos({wholeSeconds}).contains(R"("completedAt":700000000,)"));
    EXPECT_EQ(decodeTodos(encodeTodos({wholeSeconds})), QList<TodoItem>{wholeSeconds});
}

TEST(StoredText, AssignmentsWriteAsTheirJsonObject)
{
    // Keys are free text, so some need escapes, one is an unpaired surrogate and one is empty,
    // paired with the null id.
    const WindowAssignments assignments{{"4194307", QUuid(goalID)},
                                        {"terminal:812", QUuid(todoID)},
                                        {"10", QUuid::createUuid()},
                                        {QStringLiteral("\"quoted\\ é 😀"), QUuid::createUuid()},
                                        {fromUnits({0xd800}), QUuid::createUuid()},
                                        {QString(), QUuid()}};
    QJsonObject object;
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
        object.insert(it.key(), uuidText(it.value()));
    const QByteArray text = encodeAssignments(assignments);
    // Must match Qt's compact output byte for byte, which includes the sorted keys: compared as
    // text, "10" comes before "4194307".
    EXPECT_EQ(text, QJsonDocument(object).toJson(QJsonDocument::Compact));
    EXPECT_EQ(decodeAssignments(text), assignments);
    EXPECT_EQ(encodeAssignments({}), "{}");
}
