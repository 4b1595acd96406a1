#include "Model/BoardValues.h"
#include "Model/AppLanguage.h"
#include "Model/Navigation.h"
#include "Model/WindowItem.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

using namespace tamso;

namespace {

// Pads n with zeros to the twelve digits of the last group, so uuid(5) ends in 000000000005.
// Decimal digits are also valid hex digits, which is why the number survives the trip through
// QUuid.
QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The day is fixed and the time is in UTC, so results do not depend on the clock or time zone of
// the machine.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute), Qt::UTC);
}

TodoItem todo(int n, TodoStatus status, qint64 order, std::optional<QDateTime> completedAt = std::nullopt)
{
    return TodoItem{uuid(n), QStringLiteral("todo %1").arg(n), status, completedAt, order};
}

// Undoes uuid(): the last twelve characters of the id are read as a decimal number, keeping the
// order of the list. It works for ids built by uuid(); a last group with hex letters would read as
// 0.
QList<int> idsOf(const QList<TodoItem>& todos)
{
    QList<int> ids;
    for (const TodoItem& item : todos)
        ids.append(item.id.toString(QUuid::WithoutBraces).right(12).toInt());
    return ids;
}

} // namespace

TEST(BoardEnums, RawValuesReadBackAndOthersFail)
{
    const QStringList statuses{"todo", "ing", "completed"};
    // The loop follows the enum's own array and uses the same index for the text list, so both
    // must have the same order and a new enum value needs its text here too.
    for (int i = 0; i < int(allTodoStatuses.size()); ++i) {
        EXPECT_EQ(rawValue(allTodoStatuses[i]), statuses[i]);
        EXPECT_EQ(todoStatusFromRawValue(statuses[i]), allTodoStatuses[i]);
    }
    const QStringList priorities{"p0", "p1", "p2", "p3"};
    for (int i = 0; i < int(allGoalPriorities.size()); ++i) {
        EXPECT_EQ(rawValue(allGoalPriorities[i]), priorities[i]);
        EXPECT_EQ(goalPriorityFromRawValue(priorities[i]), allGoalPriorities[i]);
    }
    const QStringList accents{"blue", "green", "orange", "purple", "pink"};
    for (int i = 0; i < int(allGoalAccents.size()); ++i) {
        EXPECT_EQ(rawValue(allGoalAccents[i]), accents[i]);
        EXPECT_EQ(goalAccentFromRawValue(accents[i]), allGoalAccents[i]);
    }

    // Near misses must fail instead of being repaired: the list has wrong case, unknown words and
    // stray white space, so a reader that trims or folds case breaks this test.
    for (const char* text : {"", "Todo", "inProgress", "done", " todo", "todo\n"})
        EXPECT_FALSE(todoStatusFromRawValue(text)) << text;
    for (const char* text : {"", "P0", "p4", "p-1", "p2 "})
        EXPECT_FALSE(goalPriorityFromRawValue(text)) << text;
    for (const char* text : {"", "Blue", "red", "gray", "pink "})
        EXPECT_FALSE(goalAccentFromRawValue(text)) << text;
}

TEST(BoardEnums, AccentColoursAreTheSystemPalette)
{
    EXPECT_EQ(color(GoalAccent::blue), QColor("#007AFF"));
    EXPECT_EQ(color(GoalAccent::green), QColor("#28CD41"));
    EXPECT_EQ(color(GoalAccent::orange), QColor("#FF9500"));
    EXPECT_EQ(color(GoalAccent::purple), QColor("#AF52DE"));
    EXPECT_EQ(color(GoalAccent::pink), QColor("#FF2D55"));
}

struct VisibleCase {
    const char* name;
    QList<TodoItem> todos;
    bool hasOpen;
    QList<int> visible;
};
// GoogleTest finds this overload through the type's namespace and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const VisibleCase& c, std::ostream* os)
{
    *os << c.name;
}

class VisibleTodos : public testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTodos, ListsOpenTodosAndTheLatestCompletedByOrder)
{
    Goal goal{uuid(100), QStringLiteral("Goal"), GoalAccent::blue, GoalPriority::p2, GetParam().todos};
    EXPECT_EQ(goal.hasOpenTodo(), GetParam().hasOpen);
    EXPECT_EQ(idsOf(goal.visibleTodos()), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Goal, VisibleTodos,
    testing::Values(
        VisibleCase{"noTodos", {}, false, {}},
        VisibleCase{
            "allCompleted", {todo(1, TodoStatus::completed, 0, at(10)), todo(2, TodoStatus::completed, 1)}, false, {}},
        VisibleCase{"latestCompletedJoinsByOrder",
                    {todo(1, TodoStatus::todo, 5), todo(2, TodoStatus::completed, 1, at(10)),
                     todo(3, TodoStatus::completed, 9, at(11))},
                    true,
                    {1, 3}},
        VisibleCase{"inProgressIsOpen", {todo(1, TodoStatus::ing, 0), todo(2, TodoStatus::completed, 1)}, true, {1, 2}},
        VisibleCase{"sameMomentFirstInListWins",
                    {todo(1, TodoStatus::completed, 3, at(11)), todo(2, TodoStatus::todo, 2),
                     todo(3, TodoStatus::completed, 1, at(11))},
                    true,
                    {2, 1}},
        VisibleCase{"missingDateLosesToAnyDate",
                    {todo(1, TodoStatus::completed, 0), todo(2, TodoStatus::completed, 1, at(0, 1)),
                     todo(3, TodoStatus::todo, 2)},
                    true,
                    {2, 3}},
        VisibleCase{
            "allMissingDatesFirstInListWins",
            {todo(1, TodoStatus::todo, 0), todo(2, TodoStatus::completed, 2), todo(3, TodoStatus::completed, 1)},
            true,
            {1, 2}},
        VisibleCase{"equalOrdersKeepListOrder",
                    {todo(4, TodoStatus::todo, 7), todo(2, TodoStatus::todo, 7),
                     todo(3, TodoStatus::completed, 7, at(9)), todo(1, TodoStatus::ing, 7)},
                    true,
                    {4, 2, 3, 1}},
        VisibleCase{"negativeAndLargeOrders",
                    {todo(1, TodoStatus::todo, std::numeric_limits<qint64>::max()),
                     todo(2, TodoStatus::todo, std::numeric_limits<qint64>::min()), todo(3, TodoStatus::todo, 0)},
                    true,
                    {2, 3, 1}}),
    [](const testing::TestParamInfo<VisibleCase>& info) { return std::string(info.param.name); });

// Each variant differs from the base in one field; equality must notice it and, for these, so does the hash.
template <typename T>
void expectEveryFieldCounts(const T& base, const QList<std::function<void(T&)>>& changes)
{
    T copy = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(qHash(copy), qHash(base));
    // The hash must also agree under a seed other than the default, since QHash and QSet pass
    // their own.
    EXPECT_EQ(qHash(copy, 7), qHash(base, 7));
    QSet<size_t> hashes{qHash(base)};
    for (int i = 0; i < changes.size(); ++i) {
        // Starts again from the base, so changes do not pile up and a failure points at a single
        // one.
        T changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "field " << i;
        hashes.insert(qHash(changed));
    }
    // The set drops duplicates, so this size is reached only if the base and the variants all hash
    // differently: six changes need seven hashes. A field left out of qHash makes its variant
    // collide with the base.
    EXPECT_EQ(hashes.size(), changes.size() + 1);
}

TEST(ValueHashing, TodoAndGoalCoverEveryField)
{
    const TodoItem base = todo(1, TodoStatus::completed, 3, at(10));
    // The completion date has two variants, another time and no date, because an optional can
    // differ in its value or in having one.
    expectEveryFieldCounts<TodoItem>(base,
                                     {
                                         [](TodoItem& t) { t.id = uuid(2); },
                                         [](TodoItem& t) { t.title = QStringLiteral("other"); },
                                         [](TodoItem& t) { t.status = TodoStatus::ing; },
                                         [](TodoItem& t) { t.completedAt = at(11); },
                                         [](TodoItem& t) { t.completedAt.reset(); },
                                         [](TodoItem& t) { t.order = 4; },
                                     });

    const Goal goal{uuid(10),
                    QStringLiteral("Goal"),
                    GoalAccent::green,
                    GoalPriority::p1,
                    {todo(1, TodoStatus::todo, 0), todo(2, TodoStatus::ing, 1)}};
    expectEveryFieldCounts<Goal>(goal,
                                 {
                                     [](Goal& g) { g.id = uuid(11); },
                                     [](Goal& g) { g.title = QStringLiteral("Other"); },
                                     [](Goal& g) { g.accent = GoalAccent::pink; },
                                     [](Goal& g) { g.priority = GoalPriority::p0; },
                                     [](Goal& g) { g.todos.swapItemsAt(0, 1); },
                                     [](Goal& g) { g.todos.removeLast(); },
                                     [](Goal& g) { g.todos[0].title = QStringLiteral("edited"); },
                                 });
}

TEST(ValueHashing, EqualDatesInOtherTimeZonesHashAlike)
{
    TodoItem utc = todo(1, TodoStatus::completed, 0, at(10));
    TodoItem shifted = utc;
    // The same moment written with an offset of one hour: 10:00 UTC becomes 11:00+01:00. QDateTime
    // compares moments, so the hash may not depend on how the time is written.
    shifted.completedAt = at(10).toOffsetFromUtc(3600);
    ASSERT_EQ(utc, shifted);
    EXPECT_EQ(qHash(utc), qHash(shifted));
}

TEST(ValueHashing, WindowItemCoversAllTenFields)
{
    const WindowItem base{42,
                          QStringLiteral("Editor"),
                          QStringLiteral("org.example.editor"),
                          QStringLiteral("notes.txt"),
                          1234,
                          QRectF(10, 20, 300, 200),
                          true,
                          false,
                          QStringLiteral("/home/u/notes.txt"),
                          uuid(5)};
    // Eleven changes for ten fields, because bounds is once moved and once resized. The title
    // variant adds just a trailing space, which must count as well.
    expectEveryFieldCounts<WindowItem>(base,
                                       {
                                           [](WindowItem& w) { w.id = 43; },
                                           [](WindowItem& w) { w.ownerName = QStringLiteral("Other"); },
                                           [](WindowItem& w) { w.bundleIdentifier.reset(); },
                                           [](WindowItem& w) { w.title = QStringLiteral("notes.txt "); },
                                           [](WindowItem& w) { w.processIdentifier = 1235; },
                                           [](WindowItem& w) { w.bounds.moveLeft(11); },
                                           [](WindowItem& w) { w.bounds.setHeight(201); },
                                           [](WindowItem& w) { w.isOnScreen = false; },
                                           [](WindowItem& w) { w.isMinimized = true; },
                                           [](WindowItem& w) { w.accessibilityDocument.reset(); },
                                           [](WindowItem& w) { w.goalID.reset(); },
                                       });
}

TEST(ValueHashing, WindowBoundsCompareExactlySoHashesAgree)
{
    WindowItem a;
    a.bounds = QRectF(100, 100, 500, 400);
    WindowItem b = a;
    b.bounds = QRectF(100.0000000001, 100, 500, 400);
    // QRectF's own == calls these equal; a hash over the doubles could not agree with that.
    EXPECT_NE(a, b);

    // 0.0 and -0.0 compare equal but have different bit patterns. A hash over the raw bits would
    // separate two equal windows and break lookups in a QSet.
    WindowItem zero = a;
    zero.bounds = QRectF(0.0, 0.0, 500, 400);
    WindowItem negativeZero = a;
    negativeZero.bounds = QRectF(-0.0, -0.0, 500, 400);
    ASSERT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
}

TEST(ValueHashing, TargetSelectionIgnoresIdentifierOutsideGoals)
{
    // Builds a selection that carries an id although its kind is none. The id must be left out of
    // both equality and hash here, or the value would not match none().
    const TargetSelection strayID{TargetSelection::Kind::none, uuid(1)};
    ASSERT_EQ(strayID, TargetSelection::none());
    EXPECT_EQ(qHash(strayID), qHash(TargetSelection::none()));

    const QSet<TargetSelection> all{TargetSelection::goal(uuid(1)), TargetSelection::goal(uuid(2)),
                                    TargetSelection::none(), TargetSelection::unifiedTodos(),
                                    TargetSelection::unassigned()};
    // Two goals with different ids plus the three kinds without an id. Five entries mean that the
    // id separates goals and the kind separates the rest.
    EXPECT_EQ(all.size(), 5);
    EXPECT_TRUE(all.contains(TargetSelection::goal(uuid(2))));
    EXPECT_FALSE(all.contains(TargetSelection::goal(uuid(3))));
}

TEST(AppLanguages, CodesAndNamesInMenuOrder)
{
    const QStringList codes{"zh-Hans", "en", "ja", "ko", "fr", "de"};
    const QStringList names{"中文", "English", "日本語", "한국어", "Français", "Deutsch"};
    // Codes and names are matched by position, so reordering allAppLanguages fails here even when
    // the codes themselves are unchanged.
    for (int i = 0; i < int(allAppLanguages.size()); ++i) {
        EXPECT_EQ(code(allAppLanguages[i]), codes[i]);
        EXPECT_EQ(nativeName(allAppLanguages[i]), names[i]);
        EXPECT_EQ(appLanguageFromCode(codes[i]), allAppLanguages[i]);
    }
}

TEST(AppLanguages, MatchingIsExact)
{
    // There is no fallback between related tags: "fr-CA" does not become "fr", and "zh" or
    // "zh-hans" does not become "zh-Hans".
    for (const char* text : {"FR", "fr-CA", " fr", "fr ", "fr\n", "zh", "zh-hans", "zh-Hant", "", "English"})
        EXPECT_FALSE(appLanguageFromCode(text)) << text;
}
