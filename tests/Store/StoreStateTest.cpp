/*
 * Checks how a store builds its state from saved defaults, how setters and saves write that state
 * back, and how assignments keyed by a terminal process become assignments keyed by window. Tests
 * fill the fakes first and then call createStore(), because loading reads them at that moment. A
 * second createStore() in one test stands for the next launch over the same defaults. Writes made
 * while loading are read from loadWrites, and fake.defaults.writes starts empty after creation, so
 * it shows what later calls wrote. Window-dependent behaviour needs a refresh() as well, since
 * creating the store does not yet migrate assignments.
 */
#include "Model/StoredForm.h"
#include "support/StoreTestSupport.h"

#include <QSignalSpy>

#include <functional>
#include <utility>
#include <vector>

using namespace tamso;
using namespace tamso::test;

namespace {

QList<QUuid> todoIDs(const WindowStore& store)
{
    QList<QUuid> ids;
    for (const Goal& goal : store.goals())
        for (const TodoItem& todo : goal.todos)
            ids.append(todo.id);
    for (const TodoItem& todo : store.unassignedTodos())
        ids.append(todo.id);
    return ids;
}

// The result is an optional, so it can be compared directly even when the key might be missing.
// Where a test dereferences it with *, the key must hold bytes, as dereferencing an empty optional
// is undefined.
std::optional<QByteArray> dataAt(const FakeDefaultsStore& defaults, const QString& key)
{
    return defaults.data(key);
}

} // namespace

class StoreLoadTest : public StoreFixture {};

TEST_F(StoreLoadTest, FirstLaunchStartsEmptyAndCreatesTheListKeys)
{
    // The two permissions get opposite answers, so a store that mixed them up would fail below.
    fake.accessibility.trusted = false;
    fake.windowServer.screenCaptureAccess = true;
    auto& s = createStore();

    EXPECT_EQ(s.language(), AppLanguage::chinese);
    EXPECT_TRUE(s.isAutoSortingGoals());
    EXPECT_FALSE(s.isHidingGoalsWithoutOpenTodos());
    EXPECT_FALSE(s.isAccessibilityTrusted());
    EXPECT_TRUE(s.isScreenCaptureTrusted());
    EXPECT_TRUE(s.goals().isEmpty());
    EXPECT_TRUE(s.unassignedTodos().isEmpty());
    EXPECT_FALSE(s.isObserving());
    EXPECT_EQ(loadWrites, (QStringList{WindowStore::goalsKey, WindowStore::unassignedTodosKey}));
    // loadWrites is a flat list and cannot tell one write of two keys from two writes of one key.
    // The batch list can: it must hold a single entry naming both keys.
    EXPECT_EQ(loadBatches, (QList<QStringList>{{WindowStore::goalsKey, WindowStore::unassignedTodosKey}}))
        << "both lists are written together";
    EXPECT_EQ(decodeGoals(*dataAt(fake.defaults, WindowStore::goalsKey)), QList<Goal>{});
    EXPECT_EQ(decodeTodos(*dataAt(fake.defaults, WindowStore::unassignedTodosKey)), QList<TodoItem>{});
    // The assignments key is not created on a first launch, unlike the two lists.
    EXPECT_FALSE(fake.defaults.value(WindowStore::assignmentsKey));
}

TEST_F(StoreLoadTest, LegacyGoalsMoveToTheCurrentKeyAndAreIgnoredOnceItExists)
{
    const Goal legacy = makeGoal("Legacy", {makeTodo("a", 0)});
    storeGoals(fake.defaults, {legacy}, WindowStore::legacyGoalsKey);
    // Taken before the launch, so the later comparison shows that loading left the legacy value as
    // it was.
    const QByteArray legacyBytes = *dataAt(fake.defaults, WindowStore::legacyGoalsKey);

    createStore();
    ASSERT_EQ(store->goals().size(), 1);
    EXPECT_EQ(store->goals().first().id, legacy.id);
    EXPECT_EQ(decodeGoals(*dataAt(fake.defaults, WindowStore::goalsKey)), store->goals());
    EXPECT_EQ(dataAt(fake.defaults, WindowStore::legacyGoalsKey), legacyBytes);
    // Equal bytes alone would also result from writing the same value back, so the write log is
    // checked too.
    EXPECT_FALSE(loadWrites.contains(WindowStore::legacyGoalsKey));

    // Next launch: the current key wins even when the legacy one says otherwise.
    storeGoals(fake.defaults, {makeGoal("Other")}, WindowStore::legacyGoalsKey);
    createStore();
    EXPECT_EQ(goalTitles(store->goals()), QList<QString>{"Legacy"});
}

TEST_F(StoreLoadTest, LegacyAssignmentsMoveUnchangedAndCurrentOnesWin)
{
    const QUuid goal = QUuid::createUuid();
    // The stored form maps a window number, as text, to a goal identifier. Here window 17 belongs
    // to the goal.
    const QByteArray legacyBytes = R"({"17":")" + uuidText(goal).toUtf8() + R"("})";
    fake.defaults.values[WindowStore::legacyAssignmentsKey] = legacyBytes;
    createStore();
    EXPECT_EQ(dataAt(fake.defaults, WindowStore::assignmentsKey), legacyBytes);
    EXPECT_EQ(store->assignments().value("17"), goal);

    // The legacy key still names window 17 at this point. The expected result holds window 9
    // alone, so the two sources are not merged: once the current key is readable, the legacy one
    // adds nothing.
    storeAssignments(fake.defaults, {{"9", goal}});
    createStore();
    EXPECT_EQ(store->assignments(), (WindowAssignments{{"9", goal}}));
}

// A value of the wrong kind is treated differently from undecodable bytes. Text under a current
// key lets the legacy value move in, whereas bytes that fail to decode block the legacy
// assignments, as UnreadableAssignmentsAreNotWrittenAtLoad shows.
TEST_F(StoreLoadTest, ListKeysHoldingTextCountAsAbsent)
{
    storeGoals(fake.defaults, {makeGoal("Legacy")}, WindowStore::legacyGoalsKey);
    fake.defaults.values[WindowStore::goalsKey] = QStringLiteral("not data");
    const QUuid goal = QUuid::createUuid();
    storeAssignments(fake.defaults, {{"5", goal}}, WindowStore::legacyAssignmentsKey);
    fake.defaults.values[WindowStore::assignmentsKey] = QStringLiteral("not data either");
    createStore();
    EXPECT_EQ(goalTitles(store->goals()), QList<QString>{"Legacy"});
    EXPECT_EQ(store->assignments(), (WindowAssignments{{"5", goal}}));
    // The legacy values moved over the text, which was kept aside first.
    EXPECT_EQ(decodeGoals(*dataAt(fake.defaults, WindowStore::goalsKey)), store->goals());
    EXPECT_EQ(decodeAssignments(*dataAt(fake.defaults, WindowStore::assignmentsKey)), store->assignments());
    EXPECT_EQ(fake.defaults.text("tamso.goals.unreadable"), QString("not data"));
    EXPECT_EQ(fake.defaults.text("tamso.windowAssignments.unreadable"), QString("not data either"));
}

// A language counts when it is text that matches a known code exactly: "fr" is taken, while
// "en-US" and "EN" give Chinese. Sorting is turned off by a real boolean false; the text "false",
// the number 0.0 and a zero byte leave it on.
TEST_F(StoreLoadTest, StoredSettingsOfTheWrongKindFallBackToDefaults)
{
    // An empty optional stands for a key that is not stored at all, which is a separate case from
    // a stored value of the wrong kind.
    struct Case {
        std::optional<DefaultsValue> language;
        std::optional<DefaultsValue> autoSort;
        AppLanguage expectedLanguage;
        bool expectedAutoSort;
    };
    const Case cases[] = {
        {QString("fr"), false, AppLanguage::french, false},
        {QString("de"), true, AppLanguage::german, true},
        {QString("en-US"), QString("false"), AppLanguage::chinese, true},
        {QString("EN"), 0.0, AppLanguage::chinese, true},
        {3.0, std::nullopt, AppLanguage::chinese, true},
        {QByteArray("en"), QByteArray("\x00", 1), AppLanguage::chinese, true},
        {std::nullopt, false, AppLanguage::chinese, false},
    };
    for (const Case& c : cases) {
        // Without this, a case with an empty optional would find the value of the case before it.
        fake.defaults.values.clear();
        if (c.language)
            fake.defaults.values[WindowStore::languageKey] = *c.language;
        if (c.autoSort)
            fake.defaults.values[WindowStore::autoSortingGoalsKey] = *c.autoSort;
        createStore();
        EXPECT_EQ(store->language(), c.expectedLanguage) << int(c.expectedLanguage);
        EXPECT_EQ(store->isAutoSortingGoals(), c.expectedAutoSort);
        // An unusable setting is ignored while loading but not replaced by the default, so the
        // stored value stays as it was.
        EXPECT_FALSE(loadWrites.contains(WindowStore::languageKey));
        EXPECT_FALSE(loadWrites.contains(WindowStore::autoSortingGoalsKey));
    }
}

// Each case goes through three launches. The first keeps the unreadable value under the kept key,
// the second meets the same value and adds nothing, and the third meets a different value and
// keeps it under the kept key plus ".2", leaving the first copy alone.
TEST_F(StoreLoadTest, UnreadableListsAreKeptAsideBeforeTheyAreReplaced)
{
    const QByteArray newer = R"([{"id":"from a newer version"}])";
    const QByteArray broken = "{not json";
    // first and second must differ, or the third launch would have nothing new to keep. Differing
    // in kind is enough: the last case stores the characters []x once as bytes and once as text,
    // and both are kept.
    struct Case {
        QString key;
        QString keptKey;
        DefaultsValue first;
        DefaultsValue second;
    };
    // Undecodable data, and values that are not data at all.
    const Case cases[] = {
        {WindowStore::goalsKey, "tamso.goals.unreadable", newer, broken},
        {WindowStore::unassignedTodosKey, "tamso.unassignedTodos.unreadable", newer, broken},
        {WindowStore::assignmentsKey, "tamso.windowAssignments.unreadable", newer, broken},
        {WindowStore::goalsKey, "tamso.goals.unreadable", QString("[]"), broken},
        {WindowStore::unassignedTodosKey, "tamso.unassignedTodos.unreadable", true, 2.5},
        {WindowStore::assignmentsKey, "tamso.windowAssignments.unreadable", QString("{}"), broken},
        {WindowStore::goalsKey, "tamso.goals.unreadable", QByteArray("[]x"), QString("[]x")},
    };
    for (const Case& c : cases) {
        // Several cases share a key, so the index of the value's kind is added to tell them apart
        // in a failure message.
        SCOPED_TRACE(c.key.toStdString() + " holding kind " + std::to_string(c.first.index()));
        fake.defaults.values.clear();
        fake.defaults.values[c.key] = c.first;
        createStore();
        // The whole value is compared, not just its characters, so text must be kept as text and
        // bytes as bytes.
        EXPECT_EQ(fake.defaults.value(c.keptKey), c.first);
        EXPECT_TRUE(store->goals().isEmpty());
        EXPECT_TRUE(store->unassignedTodos().isEmpty());
        EXPECT_TRUE(store->assignments().isEmpty());

        // The same value again is not kept twice; a different one never overwrites the first.
        fake.defaults.values[c.key] = c.first;
        createStore();
        EXPECT_FALSE(fake.defaults.value(c.keptKey + ".2"));
        fake.defaults.values[c.key] = c.second;
        createStore();
        EXPECT_EQ(fake.defaults.value(c.keptKey), c.first);
        EXPECT_EQ(fake.defaults.value(c.keptKey + ".2"), c.second);
    }
}

// Bytes that are valid JSON but not an assignment map give an empty map in memory. The stored
// bytes stay in place after loading, and the readable legacy entry for window 5 is not used
// instead.
TEST_F(StoreLoadTest, UnreadableAssignmentsAreNotWrittenAtLoad)
{
    fake.defaults.values[WindowStore::assignmentsKey] = QByteArray("[1,2]");
    storeAssignments(fake.defaults, {{"5", QUuid::createUuid()}}, WindowStore::legacyAssignmentsKey);
    createStore();
    EXPECT_TRUE(store->assignments().isEmpty());
    EXPECT_EQ(dataAt(fake.defaults, WindowStore::assignmentsKey), QByteArray("[1,2]"));
}

// One duplicate lies across two goals (x) and the other between a goal and the unassigned list
// (y). Looking for repeats within a single list would find neither, so identifiers must be unique
// over the whole board.
TEST_F(StoreLoadTest, DuplicateTodoIdentifiersGetFreshOnesForLaterOccurrences)
{
    const TodoItem x = makeTodo("x", 0);
    const TodoItem y = makeTodo("y", 1);
    TodoItem xAgain = makeTodo("x again", 2);
    xAgain.id = x.id;
    TodoItem yAgain = makeTodo("y again", 3);
    yAgain.id = y.id;
    // Sorting is on by default, so the priorities p0 and p1 keep First ahead of Second. That
    // decides which x counts as the earlier one and retains its identifier.
    const Goal first = makeGoal("First", {x, y}, GoalPriority::p0);
    const Goal second = makeGoal("Second", {xAgain}, GoalPriority::p1);
    storeGoals(fake.defaults, {first, second});
    storeUnassignedTodos(fake.defaults, {yAgain});

    createStore();
    const QList<QUuid> ids = todoIDs(*store);
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(QSet<QUuid>(ids.begin(), ids.end()).size(), 4);
    EXPECT_EQ(store->goals().at(0).todos.at(0).id, x.id);
    EXPECT_EQ(store->goals().at(0).todos.at(1).id, y.id);
    EXPECT_EQ(store->goals().at(1).todos.at(0).title, "x again");
    EXPECT_EQ(store->unassignedTodos().at(0).title, "y again");

    QList<qint64> orders;
    for (const Goal& goal : store->goals())
        for (const TodoItem& todo : goal.todos)
            orders.append(todo.order);
    orders.append(store->unassignedTodos().at(0).order);
    EXPECT_EQ(orders, (QList<qint64>{0, 1, 2, 3}));
    // The repaired identifiers are what the next launch reads.
    EXPECT_EQ(decodeGoals(*dataAt(fake.defaults, WindowStore::goalsKey)), store->goals());
}

TEST_F(StoreLoadTest, DuplicateGoalIdentifiersGetFreshOnesForLaterOccurrences)
{
    // Two goals under one identifier would share one column while the rail named the other.
    const Goal first = makeGoal("First", {makeTodo("a", 0)}, GoalPriority::p0);
    Goal second = makeGoal("Second", {makeTodo("b", 1)}, GoalPriority::p1);
    second.id = first.id;
    storeGoals(fake.defaults, {first, second});

    createStore();
    ASSERT_EQ(store->goals().size(), 2);
    EXPECT_EQ(store->goals().at(0).id, first.id);
    EXPECT_EQ(store->goals().at(0).title, "First");
    EXPECT_NE(store->goals().at(1).id, first.id);
    EXPECT_EQ(store->goals().at(1).title, "Second");
    EXPECT_EQ(store->goals().at(1).todos.at(0).title, "b");
    EXPECT_EQ(decodeGoals(*dataAt(fake.defaults, WindowStore::goalsKey)), store->goals());
}

// createStore(false) asks for both permissions once but starts no timers; createStore(true) starts
// two.
TEST_F(StoreLoadTest, TrustFlagsAreAskedOnceAndTimersStartOnlyWhenAsked)
{
    fake.accessibility.trusted = true;
    fake.windowServer.screenCaptureAccess = false;
    createStore(false);
    EXPECT_TRUE(store->isAccessibilityTrusted());
    EXPECT_FALSE(store->isScreenCaptureTrusted());
    EXPECT_EQ(fake.accessibility.trustChecks, 1);
    EXPECT_EQ(fake.windowServer.accessChecks, 1);
    EXPECT_EQ(fake.scheduler.activeRepeatingTimers(), 0);

    createStore(true);
    EXPECT_TRUE(store->isObserving());
    EXPECT_EQ(fake.scheduler.activeRepeatingTimers(), 2);
    // Destroying the store must stop its timers. The fake scheduler outlives it, so a timer left
    // behind would still be counted.
    store.reset();
    EXPECT_EQ(fake.scheduler.activeRepeatingTimers(), 0);
}

class StoreSettingsTest : public StoreFixture {};

TEST_F(StoreSettingsTest, SetLanguageWritesOnlyTheCodeAndOnlyOnChange)
{
    auto& s = createStore();
    QSignalSpy spy(&s, &WindowStore::languageChanged);

    // Chinese is already the language of a fresh store, so this call changes nothing and must
    // neither signal nor write.
    s.setLanguage(AppLanguage::chinese);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());

    s.setLanguage(AppLanguage::korean);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.language(), AppLanguage::korean);
    EXPECT_EQ(fake.defaults.writes, QStringList{WindowStore::languageKey});
    EXPECT_EQ(fake.defaults.text(WindowStore::languageKey), QString("ko"));
    EXPECT_EQ(s.copy().language(), AppLanguage::korean);
}

TEST_F(StoreSettingsTest, SetAutoSortingGoalsSortsWhenTurnedOnAndAlwaysSaves)
{
    // Sorting has to be stored as off before loading. With the default, the goals would already be
    // sorted and turning it on would have no visible effect.
    fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
    storeGoals(fake.defaults, {makeGoal("Low", {}, GoalPriority::p3), makeGoal("High", {}, GoalPriority::p0)});
    auto& s = createStore();
    ASSERT_EQ(goalTitles(s.goals()), (QList<QString>{"Low", "High"}));
    QSignalSpy sortSpy(&s, &WindowStore::isAutoSortingGoalsChanged);
    QSignalSpy goalsSpy(&s, &WindowStore::goalsChanged);

    s.setAutoSortingGoals(false);
    EXPECT_EQ(sortSpy.count(), 0);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());

    s.setAutoSortingGoals(true);
    EXPECT_EQ(sortSpy.count(), 1);
    // At least one signal is required, but the exact number is left open.
    EXPECT_GE(goalsSpy.count(), 1);
    EXPECT_EQ(goalTitles(s.goals()), (QList<QString>{"High", "Low"}));
    // The setting is written first and the three board keys follow. This order is part of the
    // check, as the lists are compared element by element.
    EXPECT_EQ(fake.defaults.writes,
              (QStringList{WindowStore::autoSortingGoalsKey, WindowStore::goalsKey, WindowStore::unassignedTodosKey,
                           WindowStore::assignmentsKey}));
    EXPECT_EQ(fake.defaults.boolean(WindowStore::autoSortingGoalsKey), true);

    fake.defaults.writes.clear();
    s.setAutoSortingGoals(false);
    // Turning sorting off does not bring back the earlier order Low, High. The board is still
    // saved, although no goal moved.
    EXPECT_EQ(goalTitles(s.goals()), (QList<QString>{"High", "Low"}));
    EXPECT_EQ(fake.defaults.writes,
              (QStringList{WindowStore::autoSortingGoalsKey, WindowStore::goalsKey, WindowStore::unassignedTodosKey,
                           WindowStore::assignmentsKey}));
    EXPECT_EQ(fake.defaults.boolean(WindowStore::autoSortingGoalsKey), false);
}

// The setters and refresh() follow different rules. A setter signals even for an equal value,
// while refresh() compares the platform's answer with the flag first. None of these values is
// written to the defaults.
TEST_F(StoreSettingsTest, SearchTextAndTrustFlagsPublishOnEveryWriteARefreshOnlyOnChange)
{
    fake.accessibility.trusted = false;
    fake.windowServer.screenCaptureAccess = false;
    auto& s = createStore();
    QSignalSpy searchSpy(&s, &WindowStore::searchTextChanged);
    QSignalSpy axSpy(&s, &WindowStore::isAccessibilityTrustedChanged);
    QSignalSpy captureSpy(&s, &WindowStore::isScreenCaptureTrustedChanged);

    s.setSearchText("term");
    s.setSearchText("term");
    EXPECT_EQ(searchSpy.count(), 2);
    EXPECT_EQ(s.searchText(), "term");

    // The board writes the flags after its prompts: an equal value still publishes.
    s.setAccessibilityTrusted(false);
    s.setScreenCaptureTrusted(false);
    EXPECT_EQ(axSpy.count(), 1);
    EXPECT_EQ(captureSpy.count(), 1);
    s.setAccessibilityTrusted(true);
    s.setScreenCaptureTrusted(true);
    EXPECT_EQ(axSpy.count(), 2);
    EXPECT_EQ(captureSpy.count(), 2);
    EXPECT_TRUE(s.isAccessibilityTrusted());
    EXPECT_TRUE(s.isScreenCaptureTrusted());
    EXPECT_TRUE(fake.defaults.writes.isEmpty());

    // A refresh publishes a flag only when the platform's answer differs from it.
    fake.accessibility.trusted = true;
    fake.windowServer.screenCaptureAccess = true;
    s.refresh();
    EXPECT_EQ(axSpy.count(), 2);
    EXPECT_EQ(captureSpy.count(), 2);
    // Changing one answer shows that the flags are compared separately: the accessibility count
    // goes from 2 to 3 and the capture count stays at 2.
    fake.accessibility.trusted = false;
    s.refresh();
    EXPECT_EQ(axSpy.count(), 3);
    EXPECT_EQ(captureSpy.count(), 2);
    EXPECT_FALSE(s.isAccessibilityTrusted());
    EXPECT_TRUE(s.isScreenCaptureTrusted());
}

TEST_F(StoreSettingsTest, GridColumnCountIsAtLeastOne)
{
    auto& s = createStore();
    // Values below 1 are raised to 1, so 0 and -7 both read back as 1, while 4 is kept. The first
    // pair spells out its type so that the plain braces after it can follow.
    for (const auto& [given, expected] : {std::pair<qint64, qint64>{4, 4}, {1, 1}, {0, 1}, {-7, 1}}) {
        s.setTargetGridColumnCount(given);
        EXPECT_EQ(s.targetGridColumnCount(), expected) << given;
    }
}

TEST_F(StoreSettingsTest, FailedWritesKeepTheStateAndTheNextSaveWritesAgain)
{
    storeGoals(fake.defaults, {makeGoal("B", {}, GoalPriority::p3), makeGoal("A", {}, GoalPriority::p0)});
    // Set before createStore(), so writes already fail while the store loads. The two stored goals
    // must still be there afterwards.
    fake.defaults.failWrites = true;
    auto& s = createStore();
    ASSERT_EQ(s.goals().size(), 2);

    // Besides showing that memory changes despite the failed write, this makes the later call with
    // true a real change. Setting an equal value would save nothing.
    s.setAutoSortingGoals(false);
    EXPECT_FALSE(s.isAutoSortingGoals());
    s.setLanguage(AppLanguage::english);
    EXPECT_EQ(s.language(), AppLanguage::english);

    fake.defaults.failWrites = false;
    // Empties the log so that the list below describes the one save made after writing works
    // again.
    fake.defaults.writes.clear();
    s.setAutoSortingGoals(true);
    EXPECT_EQ(fake.defaults.writes,
              (QStringList{WindowStore::autoSortingGoalsKey, WindowStore::goalsKey, WindowStore::unassignedTodosKey,
                           WindowStore::assignmentsKey}));
    EXPECT_EQ(decodeGoals(*dataAt(fake.defaults, WindowStore::goalsKey)), s.goals());
}

// A save keeps the texts of goals and lists that did not change; after every kind of change the
// saved bytes are still those of the whole board encoded afresh.
TEST_F(StoreSettingsTest, EverySaveWritesTheBoardAsItIsNow)
{
    const Goal a = makeGoal("A", {makeTodo("a1", 0), makeTodo("a2", 1), makeTodo("a3", 2)}, GoalPriority::p1);
    const Goal b = makeGoal("B", {makeTodo("b1", 3), makeTodo("b2", 4)}, GoalPriority::p2);
    const Goal c = makeGoal("C", {makeTodo("c1", 5)}, GoalPriority::p3);
    storeGoals(fake.defaults, {a, b, c});
    storeUnassignedTodos(fake.defaults, {makeTodo("u1", 6), makeTodo("u2", 7)});
    addDiscoverableWindow(fake, {.number = 7, .title = "w"});
    auto& s = createStore();
    // Lets the store discover window 7 before the steps that assign and unassign it.
    s.refresh();
    const QUuid u1 = s.unassignedTodos().at(0).id;

    // The steps run in this sequence on one store, and each starts from the board the previous one
    // left. Giving C priority p0 comes while sorting is on, so C, A, B replaces A, B, C; sorting
    // is then turned off before a goal is moved by hand. The lambdas capture by reference, so
    // s.goals().at(1) in the last step is looked up when that step runs.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"toggle", [&] { s.toggleTodo(a.todos[0].id, a.id); }},
        {"toggle to done", [&] { s.toggleTodo(a.todos[0].id, a.id); }},
        {"toggle back", [&] { s.toggleTodo(a.todos[0].id, a.id); }},
        {"rename todo", [&] { s.updateTodo(b.todos[1].id, "b2 renamed", b.id); }},
        {"rename goal", [&] { s.renameGoal(c.id, "C renamed"); }},
        {"priority reorders goals", [&] { s.setGoalPriority(GoalPriority::p0, c.id); }},
        {"sorting off", [&] { s.setAutoSortingGoals(false); }},
        {"move goal", [&] { s.moveGoal(a.id, c.id); }},
        {"reorder todos", [&] { s.moveTodo(b.todos[0].id, a.todos[1].id); }},
        {"todo to another goal", [&] { s.moveTodo(a.todos[2].id, a.id, c.id); }},
        {"todo out of its goal", [&] { s.moveTodo(c.todos[0].id, c.id, std::nullopt); }},
        {"toggle unassigned", [&] { s.toggleTodo(u1, std::nullopt); }},
        {"delete todo", [&] { s.deleteTodo(b.todos[1].id, b.id); }},
        {"add todo", [&] { s.addTodo("a4", a.id); }},
        {"add unassigned todo", [&] { s.addTodo("u3", std::nullopt); }},
        {"assign window", [&] { s.assign(7, std::optional<QUuid>(b.id)); }},
        {"unassign window", [&] { s.assign(7, std::nullopt); }},
        {"create goal", [&] { s.createGoal("D"); }},
        {"delete goal", [&] { s.deleteGoal(s.goals().at(1)); }},
    };
    for (const auto& [name, change] : changes) {
        // With the log emptied first, finding the goals key afterwards proves that this step
        // saved, not an earlier one.
        fake.defaults.writes.clear();
        change();
        ASSERT_TRUE(fake.defaults.writes.contains(WindowStore::goalsKey)) << name;
        EXPECT_EQ(*dataAt(fake.defaults, WindowStore::goalsKey), encodeGoals(s.goals())) << name;
        EXPECT_EQ(*dataAt(fake.defaults, WindowStore::unassignedTodosKey), encodeTodos(s.unassignedTodos())) << name;
        EXPECT_EQ(*dataAt(fake.defaults, WindowStore::assignmentsKey), encodeAssignments(s.assignments())) << name;
    }
}

// --- legacy Terminal assignments

class StoreMigrationTest : public StoreFixture {
protected:
    // The tests spell the legacy key as "terminal:300", so this number and that text have to
    // change together.
    static constexpr qint32 terminalPID = 300;

    // Stores the goal before a test creates its store. A legacy entry migrates only if its goal
    // exists, so without this the successful migrations below would not happen.
    void SetUp() override
    {
        goal = makeGoal("Shell");
        storeGoals(fake.defaults, {goal});
    }

    // The bundle identifier is what marks the window as a terminal; the owner and title are
    // filler. The process number is a parameter so that a test can add a terminal the legacy entry
    // does not name.
    void addTerminalWindow(quint32 number, qint32 pid = terminalPID)
    {
        addDiscoverableWindow(fake,
                              {.number = number,
                               .pid = pid,
                               .owner = "XTerm",
                               .title = "shell",
                               .bundleIdentifier = fake.workspace.terminalIdentifier});
    }

    // Gives nothing when the window has no goal on the board, even if an assignment entry for it
    // exists.
    std::optional<QUuid> goalOf(quint32 number) const { return goalOfWindow(*store, number); }

    Goal goal;
};

// One legacy entry names a process, not a window, so it spreads to both windows of process 300 and
// then disappears. The keys change from "terminal:300" to "1" and "2".
TEST_F(StoreMigrationTest, TerminalWindowsOfTheProcessTakeTheLegacyGoalAndItIsSavedOnce)
{
    storeAssignments(fake.defaults, {{"terminal:300", goal.id}});
    addTerminalWindow(1);
    addTerminalWindow(2);
    createStore();

    store->refresh();
    EXPECT_EQ(goalOf(1), goal.id);
    EXPECT_EQ(goalOf(2), goal.id);
    EXPECT_EQ(store->assignments(), (WindowAssignments{{"1", goal.id}, {"2", goal.id}}));
    // Two windows were migrated, yet the three board keys appear once. Saving per window would
    // list them twice.
    EXPECT_EQ(fake.defaults.writes,
              (QStringList{WindowStore::goalsKey, WindowStore::unassignedTodosKey, WindowStore::assignmentsKey}));
    EXPECT_EQ(decodeAssignments(*dataAt(fake.defaults, WindowStore::assignmentsKey)), store->assignments());

    // Nothing left to migrate: a second discovery saves nothing.
    fake.defaults.writes.clear();
    store->refresh();
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
}

TEST_F(StoreMigrationTest, TheTerminalIsLookedUpOnlyWhileALegacyEntryIsLeft)
{
    // Entry "5" is already keyed by window and no such window is open. It must survive the
    // migration and must not count as a legacy entry that keeps the lookups going.
    storeAssignments(fake.defaults, {{"terminal:300", goal.id}, {"5", goal.id}});
    addTerminalWindow(1);
    createStore();

    store->refresh();
    ASSERT_EQ(goalOf(1), goal.id);
    EXPECT_GE(fake.workspace.bundleIdentifierCalls, 1);

    // Migrated: the next merges need no lookup.
    const int callsAfterMigration = fake.workspace.bundleIdentifierCalls;
    store->refresh();
    store->refresh();
    EXPECT_EQ(fake.workspace.bundleIdentifierCalls, callsAfterMigration);
    EXPECT_EQ(store->assignments(), (WindowAssignments{{"1", goal.id}, {"5", goal.id}}));
}

TEST_F(StoreMigrationTest, EntriesThatMustNotMigrateStayAndNothingIsSaved)
{
    const QUuid deletedGoal = QUuid::createUuid();
    // This goal is never stored, so the store does not know it. An entry naming it still counts as
    // the window's own and blocks the migration, though the window shows no goal.
    const QUuid otherGoal = makeGoal("x").id;
    // Each case breaks one condition of the migration: the goal exists, the window has no entry
    // yet, its application is the terminal, and its process number is the one in the key.
    struct Case {
        const char* name;
        WindowAssignments assignments;
        std::function<void()> addWindows;
        std::optional<QUuid> expectedGoal; // of window 1
    };
    const Case cases[] = {
        {"legacy entry of a deleted goal",
         {{"terminal:300", deletedGoal}},
         [this] { addTerminalWindow(1); },
         std::nullopt},
        {"window with an entry of its own",
         {{"terminal:300", goal.id}, {"1", otherGoal}},
         [this] { addTerminalWindow(1); },
         std::nullopt},
        {"another application under the same process number",
         {{"terminal:300", goal.id}},
         [this] { addDiscoverableWindow(fake, {.number = 1, .pid = terminalPID, .bundleIdentifier = "org.editor"}); },
         std::nullopt},
        {"window without an identifier",
         {{"terminal:300", goal.id}},
         [this] { addDiscoverableWindow(fake, {.number = 1, .pid = terminalPID}); },
         std::nullopt},
        {"terminal of another process",
         {{"terminal:300", goal.id}},
         [this] { addTerminalWindow(1, 301); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old store goes first, before the windows and applications it was created with are
        // replaced.
        store.reset();
        fake.windowServer.allWindows = QVariantList{};
        fake.windowServer.onScreenWindows = QVariantList{};
        // The cases reuse process number 300. An application left from the case before could give
        // an identifier to the window that is meant to have none.
        fake.workspace.applications.clear();
        storeAssignments(fake.defaults, c.assignments);
        c.addWindows();
        createStore();

        store->refresh();
        EXPECT_EQ(goalOf(1), c.expectedGoal);
        // Entries that cannot be migrated are kept as they are, including one for a goal that no
        // longer exists, so the map must equal the stored one exactly.
        EXPECT_EQ(store->assignments(), c.assignments);
        EXPECT_TRUE(fake.defaults.writes.isEmpty());
    }
}
