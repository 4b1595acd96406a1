#include "support/StoreTestSupport.h"

#include <QSignalSpy>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <utility>

namespace tamso::test {
namespace {

// The board every test starts from.
struct Board {
    QUuid G, H; // G holds g1 (todo) and g2 (ing); H has no todos
    TodoItem g1, g2, u1; // u1 is unassigned
};

// Automatic sorting on.
class TodoOperationsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        // The orders 0, 1 and 2 run on across the goal and the unassigned list, so the next free
        // order on this board is 3.
        b.g1 = makeTodo(QStringLiteral("g1"), 0);
        b.g2 = makeTodo(QStringLiteral("g2"), 1, TodoStatus::ing);
        b.u1 = makeTodo(QStringLiteral("u1"), 2);
        Goal g = makeGoal(QStringLiteral("G"), {b.g1, b.g2});
        Goal h = makeGoal(QStringLiteral("H"));
        b.G = g.id;
        b.H = h.id;
        // The values have to be in the defaults before createStore, because the store reads them
        // while it is constructed.
        storeGoals(fake.defaults, {g, h});
        storeUnassignedTodos(fake.defaults, {b.u1});
        createStore();
    }

    // Returns a reference to an element of the store's list, so copy whatever must survive the
    // next operation. An unknown id records a failure without stopping the test and yields an
    // empty goal, which is static so that the reference stays valid.
    const Goal& goal(const QUuid& id) const
    {
        for (const Goal& g : store->goals()) {
            if (g.id == id)
                return g;
        }
        static const Goal none;
        ADD_FAILURE() << "no such goal";
        return none;
    }

    // Every todo of the board by title, with its order.
    QMap<QString, qint64> orders() const
    {
        QMap<QString, qint64> result;
        for (const Goal& g : store->goals()) {
            for (const TodoItem& todo : g.todos)
                result.insert(todo.title, todo.order);
        }
        for (const TodoItem& todo : store->unassignedTodos())
            result.insert(todo.title, todo.order);
        return result;
    }

    bool saved() const { return fake.defaults.writes.contains(WindowStore::goalsKey); }

    Board b;
};

// One operation with the exact number of emissions expected of each list signal, and whether the
// goals key must be written.
struct PublishCase {
    const char* name;
    std::function<void(WindowStore&, const Board&)> operation;
    int goalsChanged;
    int unassignedChanged;
    bool saves;
};

class TodoPublishingTest : public TodoOperationsTest, public ::testing::WithParamInterface<PublishCase> {};

using S = WindowStore;
using B = Board;
const QString x = QStringLiteral("x");
const QUuid unknown = QUuid::createUuid();

// Each change publishes its list; with automatic sorting on, every operation that can change
// a goal's open todos publishes the goals once more for the sort.
const PublishCase publishCases[] = {
    {"addToGoal", [](S& s, const B& b) { s.addTodo(x, b.G); }, 2, 0, true},
    {"addUnassigned", [](S& s, const B&) { s.addTodo(x, std::nullopt); }, 1, 1, true},
    {"updateInGoalToSameTitle", [](S& s, const B& b) { s.updateTodo(b.g1.id, QStringLiteral(" g1 "), b.G); }, 1, 0,
     true},
    {"updateUnassigned", [](S& s, const B& b) { s.updateTodo(b.u1.id, x, std::nullopt); }, 0, 1, true},
    {"toggleInGoal", [](S& s, const B& b) { s.toggleTodo(b.g1.id, b.G); }, 2, 0, true},
    {"toggleUnassigned", [](S& s, const B& b) { s.toggleTodo(b.u1.id, std::nullopt); }, 0, 1, true},
    {"deleteInGoal", [](S& s, const B& b) { s.deleteTodo(b.g1.id, b.G); }, 2, 0, true},
    {"deleteUnassigned", [](S& s, const B& b) { s.deleteTodo(b.u1.id, std::nullopt); }, 1, 1, true},
    {"moveGoalToGoal", [](S& s, const B& b) { s.moveTodo(b.g1.id, b.G, b.H); }, 3, 0, true},
    {"moveGoalToUnassigned", [](S& s, const B& b) { s.moveTodo(b.g1.id, b.G, std::nullopt); }, 2, 1, true},
    {"moveUnassignedToGoal", [](S& s, const B& b) { s.moveTodo(b.u1.id, std::nullopt, b.H); }, 2, 1, true},
    {"reorder", [](S& s, const B& b) { s.moveTodo(b.u1.id, b.g1.id); }, 1, 1, true},
    {"copy", [](S& s, const B& b) { s.copyTodo(b.g1); }, 0, 0, false},

    // Refusals publish and save nothing.
    {"addBlank", [](S& s, const B&) { s.addTodo(QStringLiteral(" \n "), std::nullopt); }, 0, 0, false},
    {"addToUnknownGoal", [](S& s, const B&) { s.addTodo(x, unknown); }, 0, 0, false},
    {"updateBlank", [](S& s, const B& b) { s.updateTodo(b.u1.id, QStringLiteral("\t"), std::nullopt); }, 0, 0, false},
    {"updateInOtherList", [](S& s, const B& b) { s.updateTodo(b.g1.id, x, std::nullopt); }, 0, 0, false},
    {"updateInUnknownGoal", [](S& s, const B& b) { s.updateTodo(b.g1.id, x, unknown); }, 0, 0, false},
    {"toggleInOtherGoal", [](S& s, const B& b) { s.toggleTodo(b.g1.id, b.H); }, 0, 0, false},
    {"toggleUnknown", [](S& s, const B&) { s.toggleTodo(unknown, std::nullopt); }, 0, 0, false},
    {"deleteInOtherList", [](S& s, const B& b) { s.deleteTodo(b.u1.id, b.G); }, 0, 0, false},
    {"deleteInUnknownGoal", [](S& s, const B& b) { s.deleteTodo(b.g1.id, unknown); }, 0, 0, false},
    {"moveWithinSameGoal", [](S& s, const B& b) { s.moveTodo(b.g1.id, b.G, b.G); }, 0, 0, false},
    {"moveWithinUnassigned", [](S& s, const B& b) { s.moveTodo(b.u1.id, std::nullopt, std::nullopt); }, 0, 0, false},
    {"moveToUnknownGoal", [](S& s, const B& b) { s.moveTodo(b.g1.id, b.G, unknown); }, 0, 0, false},
    {"moveFromUnknownGoal", [](S& s, const B& b) { s.moveTodo(b.g1.id, unknown, std::nullopt); }, 0, 0, false},
    {"moveNotInSource", [](S& s, const B& b) { s.moveTodo(b.u1.id, b.G, b.H); }, 0, 0, false},
    {"reorderOntoItself", [](S& s, const B& b) { s.moveTodo(b.g1.id, b.g1.id); }, 0, 0, false},
    {"reorderUnknownTarget", [](S& s, const B& b) { s.moveTodo(b.g1.id, unknown); }, 0, 0, false},
    {"reorderUnknownTodo", [](S& s, const B& b) { s.moveTodo(unknown, b.g1.id); }, 0, 0, false},
};

TEST_P(TodoPublishingTest, PublishesAndSavesAsTheOperationRequires)
{
    // The pair holds copies of both lists, so the operation cannot alter what the result is
    // compared with.
    const auto before = std::make_pair(store->goals(), store->unassignedTodos());
    QSignalSpy goalsChanged(store.get(), &WindowStore::goalsChanged);
    QSignalSpy unassignedChanged(store.get(), &WindowStore::unassignedTodosChanged);

    GetParam().operation(*store, b);

    EXPECT_EQ(goalsChanged.count(), GetParam().goalsChanged);
    EXPECT_EQ(unassignedChanged.count(), GetParam().unassignedChanged);
    EXPECT_EQ(saved(), GetParam().saves) << fake.defaults.writes.join(QStringLiteral(", ")).toStdString();
    // For calls that should do nothing, this goes further than saved(): no key at all may be
    // written, and both lists must equal their copies.
    if (!GetParam().saves && goalsChanged.isEmpty() && unassignedChanged.isEmpty()) {
        EXPECT_TRUE(fake.defaults.writes.isEmpty());
        EXPECT_EQ(std::make_pair(store->goals(), store->unassignedTodos()), before);
    }
}

// The name field becomes part of the test name, so it must be unique in the table and consist of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Operations, TodoPublishingTest, ::testing::ValuesIn(publishCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TodoOperationsTest, AddTrimsAndTakesTheNextOrderOfTheWholeBoard)
{
    store->addTodo(QStringLiteral("  buy milk \n"), b.H);
    ASSERT_EQ(goal(b.H).todos.size(), 1);
    const TodoItem added = goal(b.H).todos[0];
    EXPECT_EQ(added.title, QStringLiteral("buy milk"));
    EXPECT_EQ(added.status, TodoStatus::todo);
    EXPECT_FALSE(added.completedAt);
    EXPECT_EQ(added.order, 3);

    // The gap a deletion leaves is not reused.
    store->deleteTodo(b.g2.id, b.G);
    store->addTodo(QStringLiteral("later"), std::nullopt);
    EXPECT_EQ(store->unassignedTodos().last().title, QStringLiteral("later"));
    EXPECT_EQ(store->unassignedTodos().last().order, 4);
}

TEST_F(TodoOperationsTest, FirstTodosOnAnEmptyBoardGetOrdersZeroAndOne)
{
    // SetUp has already built a store from the stored board, so emptying the values takes effect
    // only through the second createStore.
    fake.defaults.values.clear();
    createStore();
    store->addTodo(QStringLiteral("first"), std::nullopt);
    store->addTodo(QStringLiteral("second"), std::nullopt);
    ASSERT_EQ(store->unassignedTodos().size(), 2);
    EXPECT_EQ(store->unassignedTodos()[0].order, 0);
    EXPECT_EQ(store->unassignedTodos()[1].order, 1);
}

TEST_F(TodoOperationsTest, StatusCyclesWithTheCompletionMomentSetOnlyOnCompletion)
{
    const auto todo = [&] { return goal(b.G).todos[0]; };
    store->toggleTodo(b.g1.id, b.G);
    EXPECT_EQ(todo().status, TodoStatus::ing);
    EXPECT_FALSE(todo().completedAt);

    fake.scheduler.advance(90);
    // The fake clock stands still between this line and the toggle, so the completion moment can
    // be compared for exact equality. The advance before it sets this moment apart from the time
    // of the first toggle.
    const QDateTime completedAt = fake.scheduler.currentDateTime();
    store->toggleTodo(b.g1.id, b.G);
    EXPECT_EQ(todo().status, TodoStatus::completed);
    EXPECT_EQ(todo().completedAt, completedAt);

    fake.scheduler.advance(30);
    store->toggleTodo(b.g1.id, b.G);
    EXPECT_EQ(todo().status, TodoStatus::todo);
    EXPECT_FALSE(todo().completedAt);
}

TEST_F(TodoOperationsTest, CompletingTheLastOpenTodoOfTheSelectedGoalWhileFilteringClosesItsEditor)
{
    store->toggleTodo(b.g1.id, b.G);
    store->toggleTodo(b.g1.id, b.G); // g1 completed; g2 (ing) is the last open one
    store->setHidingGoalsWithoutOpenTodos(true);
    store->requestAddTodo(b.G);
    ASSERT_EQ(store->boardNavigation().target, TargetSelection::goal(b.G));
    // Taken after the editor has been requested, so the difference checked at the end belongs to
    // the toggle alone.
    const qint64 requests = store->todoEditorRequestID();

    store->toggleTodo(b.g2.id, b.G);

    EXPECT_TRUE(store->visibleGoals().isEmpty());
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
    EXPECT_FALSE(store->todoEditorGoalID());
    EXPECT_EQ(store->todoEditorRequestID(), requests + 1);
}

TEST_F(TodoOperationsTest, MovedTodoKeepsEveryFieldAndGoesToTheEndOfTheTarget)
{
    store->toggleTodo(b.g2.id, b.G); // completed, with a date
    // Copied after the toggle, so it carries the completed status and the completion date that the
    // move has to preserve.
    const TodoItem moving = goal(b.G).todos[1];
    // G becomes g1, g2, u1, with u1 at the end. Once g2 has moved to H, u1 is at index 1.
    store->moveTodo(b.u1.id, std::nullopt, b.G);
    store->moveTodo(moving.id, b.G, b.H);

    ASSERT_EQ(goal(b.H).todos.size(), 1);
    EXPECT_EQ(goal(b.H).todos[0], moving);
    ASSERT_EQ(goal(b.G).todos.size(), 2);
    EXPECT_EQ(goal(b.G).todos[1], b.u1);
    EXPECT_TRUE(store->unassignedTodos().isEmpty());
}

// The move publishes the source list first; a slot of that publish that deletes the target goal
// must not cost the todo: it stays where it was, in memory and in what is stored.
TEST_F(TodoOperationsTest, AMoveWhoseTargetIsDeletedMeanwhileLeavesTheTodoWhereItWas)
{
    struct Case {
        const char* name;
        TodoItem todo;
        std::optional<QUuid> from;
    };
    const Case cases[] = {{"from a goal", b.g1, b.G}, {"from the unassigned todos", b.u1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The goal is looked up by its title because its id is not known here. Each round deletes
        // its own target, so the next one finds a single goal of that title.
        store->createGoal(QStringLiteral("Target"));
        std::optional<Goal> target;
        for (const Goal& g : store->goals()) {
            if (g.title == QLatin1String("Target"))
                target = g;
        }
        ASSERT_TRUE(target);
        const QList<TodoItem> sourceBefore = c.from ? goal(*c.from).todos : store->unassignedTodos();
        ASSERT_TRUE(sourceBefore.contains(c.todo));

        bool deleted = false;
        auto deleteTarget = [&] {
            // Deleting the goal publishes the goals again, which would re-enter this slot. The
            // flag is set before the deletion, so the second call returns at once.
            if (std::exchange(deleted, true))
                return;
            store->deleteGoal(*target);
        };
        const QMetaObject::Connection connection = c.from
            ? QObject::connect(store.get(), &WindowStore::goalsChanged, deleteTarget)
            : QObject::connect(store.get(), &WindowStore::unassignedTodosChanged, deleteTarget);
        store->moveTodo(c.todo.id, c.from, target->id);
        // The slot refers to locals of this round, so it must be disconnected before they go out
        // of scope.
        QObject::disconnect(connection);
        // Without this check the test could pass although the deletion never interrupted the move.
        ASSERT_TRUE(deleted);

        EXPECT_EQ(c.from ? goal(*c.from).todos : store->unassignedTodos(), sourceBefore);
        const auto storedGoals = decodeGoals(*fake.defaults.data(WindowStore::goalsKey));
        const auto storedUnassigned = decodeTodos(*fake.defaults.data(WindowStore::unassignedTodosKey));
        ASSERT_TRUE(storedGoals && storedUnassigned);
        EXPECT_EQ(*storedGoals, store->goals());
        EXPECT_EQ(*storedUnassigned, store->unassignedTodos());
    }
}

TEST_F(TodoOperationsTest, ReorderPutsTheTodoBeforeTheTargetAndRenumbersTheBoard)
{
    const struct {
        const char* moved;
        const char* before;
        QMap<QString, qint64> expected;
    } cases[] = {
        {"d", "b", {{"a", 0}, {"d", 1}, {"b", 2}, {"c", 3}}},
        {"a", "c", {{"b", 0}, {"a", 1}, {"c", 2}, {"d", 3}}},
        {"b", "c", {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}}}, // already there: still renumbered and saved
    };
    // Each case starts from a fresh board. For d before b, the sequence a, b, c, d becomes a, d,
    // b, c and is numbered from 0, which gives d 1, b 2 and c 3.
    for (const auto& c : cases) {
        // Orders 0 to 3, spread so that the board list order differs from the todo order.
        QHash<QString, TodoItem> todo;
        qint64 order = 0;
        for (const char* name : {"a", "b", "c", "d"})
            todo.insert(QString::fromLatin1(name), makeTodo(QString::fromLatin1(name), order++));
        // With automatic sorting off the goals keep their stored places, which the index checks
        // below rely on.
        fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
        storeGoals(fake.defaults,
                   {makeGoal(QStringLiteral("First"), {todo["d"], todo["c"]}),
                    makeGoal(QStringLiteral("Second"), {todo["a"]})});
        storeUnassignedTodos(fake.defaults, {todo["b"]});
        createStore();

        store->moveTodo(todo[QString::fromLatin1(c.moved)].id, todo[QString::fromLatin1(c.before)].id);

        EXPECT_EQ(orders(), c.expected) << c.moved << " before " << c.before;
        // Only orders change: every todo stays in its list and in its place there.
        EXPECT_EQ(store->goals()[0].todos[0].id, todo["d"].id);
        EXPECT_EQ(store->goals()[0].todos[1].id, todo["c"].id);
        EXPECT_EQ(store->goals()[1].todos[0].id, todo["a"].id);
        EXPECT_EQ(store->unassignedTodos()[0].id, todo["b"].id);
        EXPECT_TRUE(saved());
    }
}

TEST_F(TodoOperationsTest, ReorderRenumbersTheUnassignedTodosAsTheyAreAfterTheGoalsPublish)
{
    const TodoItem a = makeTodo(QStringLiteral("a"), 0);
    const TodoItem bb = makeTodo(QStringLiteral("b"), 1);
    const TodoItem u = makeTodo(QStringLiteral("u"), 2);
    const TodoItem v = makeTodo(QStringLiteral("v"), 3);
    fake.defaults.values[WindowStore::autoSortingGoalsKey] = false;
    storeGoals(fake.defaults, {makeGoal(QStringLiteral("First"), {a, bb})});
    storeUnassignedTodos(fake.defaults, {u, v});
    createStore();
    // A handler of the goals' publish deletes an unassigned todo before that list is renumbered.
    bool deleted = false;
    QObject::connect(store.get(), &WindowStore::goalsChanged, store.get(), [&] {
        // The flag keeps a goals publish caused by the deletion itself from deleting a second
        // time.
        if (!std::exchange(deleted, true))
            store->deleteTodo(u.id, std::nullopt);
    });

    // The sequence a, b, u, v becomes v, a, b, u, and the goals are published with a at 1 and b at
    // 2. The slot then removes u, so only v is left to renumber. Writing back an unassigned list
    // taken before that publish would bring u back.
    store->moveTodo(v.id, a.id);

    EXPECT_TRUE(deleted);
    EXPECT_EQ(orders(), (QMap<QString, qint64>{{"v", 0}, {"a", 1}, {"b", 2}}));
}

TEST_F(TodoOperationsTest, ToastStaysTwoSecondsAfterTheLastCopy)
{
    // Fixes the language of the expected text. The record of writes is cleared afterwards, so the
    // last check sees only what copying might write.
    store->setLanguage(AppLanguage::english);
    fake.defaults.writes.clear();
    QSignalSpy toastChanged(store.get(), &WindowStore::toastMessageChanged);

    store->copyTodo(b.g1);
    fake.scheduler.advance(1.5);
    store->copyTodo(b.u1);
    EXPECT_EQ(fake.workspace.clipboard, (QStringList{"g1", "u1"}));
    EXPECT_EQ(store->toastMessage(), QStringLiteral("Todo copied to clipboard"));

    // The clock is now at 3.4 seconds. The first toast alone would have ended at 2, but the second
    // copy at 1.5 moved the end to 3.5.
    fake.scheduler.advance(1.9); // past two seconds after the first copy
    EXPECT_EQ(store->toastMessage(), QStringLiteral("Todo copied to clipboard"));
    EXPECT_EQ(toastChanged.count(), 2);

    // At 3.6 seconds the toast is gone. Its removal is the third signal, after one for each copy,
    // although both copies showed the same text.
    fake.scheduler.advance(0.2);
    EXPECT_FALSE(store->toastMessage());
    EXPECT_EQ(toastChanged.count(), 3);
    EXPECT_TRUE(fake.defaults.writes.isEmpty());
}

// The toast's clearing work runs after the store is gone. The store lives in memory the test
// keeps and poisons after the destructor; work that reached the store through a plain pointer
// would write to that memory (or crash on it).
TEST_F(TodoOperationsTest, PendingToastOutlivingTheStoreDoesNothing)
{
    // The fixture's store goes first, so the one pending item counted below belongs to the store
    // built here.
    store.reset();
    alignas(WindowStore) std::array<std::byte, sizeof(WindowStore)> memory{};
    // Timers are off, which leaves the toast's clearing as the only delayed work.
    auto* kept = new (memory.data()) WindowStore(fake.platform(), false);
    kept->copyTodo(b.g1);
    ASSERT_EQ(fake.scheduler.pendingDelayed(), 1);
    // The memory belongs to the test, so the destructor is called by hand and nothing is freed.
    // The fill has to come after it, or the destructor would run on overwritten members.
    kept->~WindowStore();
    constexpr std::byte poison{0xa5};
    memory.fill(poison);

    // Well past the toast's two seconds, so the clearing work falls due and runs. Any byte that
    // differs from the poison afterwards shows a write into the dead store.
    fake.scheduler.advance(5);
    EXPECT_EQ(fake.scheduler.pendingDelayed(), 0) << "the clearing work has run";
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [&](std::byte b) { return b == poison; }))
        << "the clearing work touched the destroyed store";
}

} // namespace
} // namespace tamso::test
