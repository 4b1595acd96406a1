#include "Model/StoredForm.h"

#include "Platform/Qt/JsonTextWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamso {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the 1970 epoch.
constexpr qint64 referenceDateMSecs = 978'307'200'000LL;
// Beyond this a millisecond count no longer survives the trip through a double and back, and a
// date read from storage would not be written back unchanged.
constexpr double maxReferenceMSecs = 2'251'799'813'685'248.0; // 2^51

// An explicit null counts the same as a missing key, so an optional field may come in either form.
// Decoders ask this first, because the value readers below answer nothing both for a missing value
// and for a wrong one.
bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<QString> stringValue(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QUuid> uuidValue(const QJsonValue& value)
{
    const std::optional<QString> text = stringValue(value);
    return text ? parseUuidText(*text) : std::nullopt;
}

// A JSON number without fraction that fits 64 bits; Qt keeps such numbers as integers when parsing.
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger returns the given default when the value is not a whole number in range. Asking
    // with two defaults tells a stored zero from a failure: 0 answers 0 both times, while 1.5
    // answers 0 and then 1 and is refused.
    const qint64 first = value.toInteger(0);
    if (first == 0 && value.toInteger(1) != 0)
        return std::nullopt;
    return first;
}

// Text that matches no case gives nothing, just as a value that is not a string does. Unknown
// cases are thus refused rather than replaced by a default.
template <typename Enum>
std::optional<Enum> enumValue(const QJsonValue& value, std::optional<Enum> (*fromRawValue)(const QString&))
{
    const std::optional<QString> raw = stringValue(value);
    return raw ? fromRawValue(*raw) : std::nullopt;
}

// One record that fails fails the whole array.
template <typename Record>
std::optional<QList<Record>> decodeArray(const QJsonArray& array, std::optional<Record> (*decode)(const QJsonValue&))
{
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue& element : array) {
        std::optional<Record> record = decode(element);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

template <typename Record>
QJsonArray encodeArray(const QList<Record>& records, QJsonObject (*encode)(const Record&))
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(encode(record));
    return array;
}

// An empty byte array is not valid JSON and gives nothing, while "[]" gives an empty list, so the
// caller can tell a failed read from a list without records.
template <typename Record>
std::optional<QList<Record>> decodeList(const QByteArray& data, std::optional<Record> (*decode)(const QJsonValue&))
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return decodeArray(document.array(), decode);
}

// The writers below give text that QJsonDocument reads as exactly what encodeTodo and encodeGoal
// build, with the keys in the order written here.
constexpr qsizetype expectedTodoSize = 128;

// Both records open with their identifier and title; the caller closes the object.
template <typename Record>
void writeIdentifiedRecord(JsonTextWriter& out, const Record& record)
{
    out.raw(R"({"id":)");
    out.uuid(record.id);
    out.raw(R"(,"title":)");
    out.string(record.title);
}

void writeTodo(JsonTextWriter& out, const TodoItem& todo)
{
    writeIdentifiedRecord(out, todo);
    out.raw(R"(,"status":)");
    out.string(rawValue(todo.status));
    if (todo.completedAt) {
        out.raw(R"(,"completedAt":)");
        out.number(secondsSinceReferenceDate(*todo.completedAt));
    }
    out.raw(R"(,"order":)");
    out.integer(todo.order);
    out.raw('}');
}

template <typename Record>
void writeArray(JsonTextWriter& out, const QList<Record>& records, void (*write)(JsonTextWriter&, const Record&))
{
    out.raw('[');
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The comma goes before each record but the first, so an empty list comes out as "[]" with
        // no trailing comma to handle.
        if (i > 0)
            out.raw(',');
        write(out, records[i]);
    }
    out.raw(']');
}

void writeGoal(JsonTextWriter& out, const Goal& goal)
{
    writeIdentifiedRecord(out, goal);
    out.raw(R"(,"accent":)");
    out.string(rawValue(goal.accent));
    out.raw(R"(,"priority":)");
    out.string(rawValue(goal.priority));
    out.raw(R"(,"todos":)");
    writeArray(out, goal.todos, &writeTodo);
    out.raw('}');
}

// Both records start with a required identifier and title.
template <typename Record>
std::optional<Record> identifiedRecord(const QJsonValue& json, QJsonObject& object)
{
    if (!json.isObject())
        return std::nullopt;
    // The parsed object is handed back through the parameter so that the caller can read the
    // remaining keys without converting the value again.
    object = json.toObject();
    const std::optional<QUuid> id = uuidValue(object.value(QStringLiteral("id")));
    const std::optional<QString> title = stringValue(object.value(QStringLiteral("title")));
    if (!id || !title)
        return std::nullopt;
    Record record;
    record.id = *id;
    record.title = *title;
    return record;
}

// Only the ASCII digits and letters count; QChar's own digit test would also accept digits of
// other scripts.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// QUuid gives lower-case text, so it is raised here to the stored form.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuidText(const QString& text)
{
    // QUuid::fromString also takes braces and other forms; the stored form is only the bare 8-4-4-4-12 text.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The dashes of 8-4-4-4-12 fall at indexes 8, 13, 18 and 23; the other 32 places must hold
        // hex digits.
        const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (dashPlace ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// The count is taken in UTC, so the date's own time zone does not affect the result and is not
// stored. Half a second past the reference date gives 0.5, and earlier dates give negative
// numbers.
double secondsSinceReferenceDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // A decimal fraction such as 1.234 has no exact double, so the product may land just beside
    // 1234. Rounding brings back the whole millisecond, where a plain cast could lose one.
    const double msecs = std::round(seconds * 1000.0);
    // This has to come before the cast, since converting a double outside the range of qint64 is
    // undefined. The finite test is needed as well: NaN compares false with the limit and would
    // slip past it.
    if (!std::isfinite(msecs) || std::fabs(msecs) > maxReferenceMSecs)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs) + referenceDateMSecs, Qt::UTC);
}

QJsonObject encodeTodo(const TodoItem& todo)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(todo.id)},
        {QStringLiteral("title"), todo.title},
        {QStringLiteral("status"), rawValue(todo.status)},
        {QStringLiteral("order"), todo.order},
    };
    if (todo.completedAt)
        object.insert(QStringLiteral("completedAt"), secondsSinceReferenceDate(*todo.completedAt));
    return object;
}

std::optional<TodoItem> decodeTodo(const QJsonValue& json)
{
    QJsonObject object;
    std::optional<TodoItem> decoded = identifiedRecord<TodoItem>(json, object);
    if (!decoded)
        return std::nullopt;
    TodoItem& todo = *decoded;

    // Every present key is checked, the legacy one too, even when "status" decides.
    std::optional<TodoStatus> status;
    const QJsonValue statusValue = object.value(QStringLiteral("status"));
    if (!isAbsent(statusValue)) {
        status = enumValue(statusValue, &todoStatusFromRawValue);
        if (!status)
            return std::nullopt;
    }
    bool legacyCompleted = false;
    const QJsonValue legacyValue = object.value(QStringLiteral("isCompleted"));
    if (!isAbsent(legacyValue)) {
        if (!legacyValue.isBool())
            return std::nullopt;
        legacyCompleted = legacyValue.toBool();
    }
    todo.status = status.value_or(legacyCompleted ? TodoStatus::completed : TodoStatus::todo);

    const QJsonValue completedValue = object.value(QStringLiteral("completedAt"));
    if (!isAbsent(completedValue)) {
        if (!completedValue.isDouble())
            return std::nullopt;
        const QDateTime date = dateFromReferenceSeconds(completedValue.toDouble());
        if (!date.isValid())
            return std::nullopt;
        todo.completedAt = date;
    }

    const QJsonValue orderValue = object.value(QStringLiteral("order"));
    if (!isAbsent(orderValue)) {
        const std::optional<qint64> order = integerValue(orderValue);
        if (!order)
            return std::nullopt;
        todo.order = *order;
    }
    return decoded;
}

QJsonObject encodeGoal(const Goal& goal)
{
    return QJsonObject{
        {QStringLiteral("id"), uuidText(goal.id)},
        {QStringLiteral("title"), goal.title},
        {QStringLiteral("accent"), rawValue(goal.accent)},
        {QStringLiteral("priority"), rawValue(goal.priority)},
        {QStringLiteral("todos"), encodeArray(goal.todos, &encodeTodo)},
    };
}

std::optional<Goal> decodeGoal(const QJsonValue& json)
{
    QJsonObject object;
    std::optional<Goal> decoded = identifiedRecord<Goal>(json, object);
    if (!decoded)
        return std::nullopt;
    Goal& goal = *decoded;
    const std::optional<GoalAccent> accent = enumValue(object.value(QStringLiteral("accent")), &goalAccentFromRawValue);
    if (!accent)
        return std::nullopt;
    goal.accent = *accent;

    const QJsonValue priorityValue = object.value(QStringLiteral("priority"));
    if (!isAbsent(priorityValue)) {
        const std::optional<GoalPriority> priority = enumValue(priorityValue, &goalPriorityFromRawValue);
        if (!priority)
            return std::nullopt;
        goal.priority = *priority;
    }

    const QJsonValue todosValue = object.value(QStringLiteral("todos"));
    if (!isAbsent(todosValue)) {
        if (!todosValue.isArray())
            return std::nullopt;
        std::optional<QList<TodoItem>> todos = decodeArray(todosValue.toArray(), &decodeTodo);
        if (!todos)
            return std::nullopt;
        goal.todos = std::move(*todos);
    }
    return decoded;
}

QByteArray encodeGoals(const QList<Goal>& goals)
{
    qsizetype expectedSize = 2;
    for (const Goal& goal : goals)
        expectedSize += expectedTodoSize * (goal.todos.size() + 1);
    JsonTextWriter out(expectedSize);
    writeArray(out, goals, &writeGoal);
    return out.take();
}

// Uses the same writer as encodeGoals, which is what keeps the two texts identical for a goal.
QByteArray encodeGoalText(const Goal& goal)
{
    JsonTextWriter out(expectedTodoSize * (goal.todos.size() + 1));
    writeGoal(out, goal);
    return out.take();
}

std::optional<QList<Goal>> decodeGoals(const QByteArray& data)
{
    return decodeList(data, &decodeGoal);
}

QByteArray encodeTodos(const QList<TodoItem>& todos)
{
    JsonTextWriter out(2 + expectedTodoSize * todos.size());
    writeArray(out, todos, &writeTodo);
    return out.take();
}

std::optional<QList<TodoItem>> decodeTodos(const QByteArray& data)
{
    return decodeList(data, &decodeTodo);
}

QByteArray encodeAssignments(const WindowAssignments& assignments)
{
    // By key, as a QJsonObject holds them, so equal assignments always save the same bytes.
    std::vector<WindowAssignments::const_iterator> entries;
    entries.reserve(std::size_t(assignments.size()));
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
        entries.push_back(it);
    // Iterators are sorted instead of copied entries; they stay valid because the hash is not
    // changed meanwhile. Keys compare as text, not as numbers, so "10" comes before "9".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });

    JsonTextWriter out(2 + 64 * assignments.size());
    out.raw('{');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out.raw(',');
        out.string(entries[i].key());
        out.raw(':');
        out.uuid(entries[i].value());
    }
    out.raw('}');
    return out.take();
}

// Keys are taken as they stand, but one value that is not a UUID in the stored form discards the
// whole map. An empty object gives an empty map, which differs from the empty optional of a failed
// read.
std::optional<WindowAssignments> decodeAssignments(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    WindowAssignments assignments;
    assignments.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const std::optional<QUuid> goalID = uuidValue(it.value());
        if (!goalID)
            return std::nullopt;
        assignments.insert(it.key(), *goalID);
    }
    return assignments;
}

} // namespace tamso
