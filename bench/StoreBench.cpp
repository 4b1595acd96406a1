// The store's everyday operations on a large board: 100 goals of 30 todos, 500 unassigned todos
// and 200 windows of which half have previews. The ...ToFile variants save to a real settings
// file in a temporary folder (TMPDIR decides where: put it on a real disk, since a tmpfs makes
// every sync free), everything else to the in-memory fake. The background write is measured
// beside a plain write, sync and rename of the same bytes, and the previews' memory beside
// their pixel bytes.

#include "Model/StoredForm.h"
#include "Platform/Fake/FakePlatform.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Store/WindowStore.h"
#include "support/LargeBoard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <memory>

using namespace tamso;

namespace {

using namespace tamso::bench;

struct LargeBoard {
    FakePlatform fake;
    DefaultsStore& defaults;
    std::unique_ptr<WindowStore> store;

    // Saves to the fake's defaults unless given other ones.
    explicit LargeBoard(DefaultsStore* otherDefaults = nullptr)
        : defaults(otherDefaults ? *otherDefaults : fake.defaults)
    {
        saveLargeBoard(
            fake, defaults,
            {[](quint32 n) { return QRectF(n * 3, n * 2, 800 + n, 600); }, [](quint32 n) { return n % 7 != 0; }});
        for (quint32 n = 2; n <= windowCount; n += 2) {
            QImage image(64, 40, QImage::Format_ARGB32);
            image.fill(Qt::darkGray);
            fake.windowServer.images.insert(n, image);
        }

        store = std::make_unique<WindowStore>(Platform{fake.windowServer, fake.accessibility, fake.workspace, defaults,
                                                       fake.scheduler, fake.executor, nullptr},
                                              false);
        store->refresh();
        for (quint32 i = 0; i < windowCount; ++i) {
            store->refreshPreviews(fake.scheduler.now());
            fake.executor.runAll();
        }
    }

    const Goal& middleGoal() const { return store->goals().at(goalCount / 2); }

    static LargeBoard& shared()
    {
        static LargeBoard board;
        return board;
    }
};

// The same board on a settings file of its own.
struct FileBoard {
    QTemporaryDir folder;
    QtDefaultsStore defaults{folder.filePath(QStringLiteral("Tamso.json"))};
    LargeBoard board{&defaults};

    qint64 fileSize() const { return QFileInfo(defaults.filePath()).size(); }

    static FileBoard& shared()
    {
        static FileBoard fileBoard;
        return fileBoard;
    }
};

void BM_addTodo(benchmark::State& state)
{
    LargeBoard& board = LargeBoard::shared();
    WindowStore& store = *board.store;
    const QUuid goalID = board.middleGoal().id;
    for (auto _ : state) {
        store.addTodo(QStringLiteral("Write the report"), goalID);
        state.PauseTiming();
        for (const Goal& goal : store.goals()) {
            if (goal.id == goalID) {
                store.deleteTodo(goal.todos.last().id, goalID);
                break;
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_addTodo)->Unit(benchmark::kMicrosecond);

void toggleTodo(benchmark::State& state, LargeBoard& board)
{
    WindowStore& store = *board.store;
    const QUuid goalID = board.middleGoal().id;
    const QUuid todoID = board.middleGoal().todos.at(todosPerGoal / 2).id;
    for (auto _ : state)
        store.toggleTodo(todoID, goalID);
}

void BM_toggleTodo(benchmark::State& state)
{
    toggleTodo(state, LargeBoard::shared());
}
BENCHMARK(BM_toggleTodo)->Unit(benchmark::kMicrosecond);

void BM_toggleTodoToFile(benchmark::State& state)
{
    FileBoard& file = FileBoard::shared();
    toggleTodo(state, file.board);
    state.counters["fileBytes"] = double(file.fileSize());
}
BENCHMARK(BM_toggleTodoToFile)->Unit(benchmark::kMicrosecond);

// What the background writer costs for one change: the values handed over, encoded, written,
// synced and renamed into place, until flush() sees the file hold them. Beside it the floor: the
// same bytes written, synced and renamed by hand.
void BM_backgroundWrite(benchmark::State& state)
{
    FileBoard& file = FileBoard::shared();
    QtDefaultsStore& defaults = file.defaults;
    // Two versions of the goals, so that every write carries a change.
    QList<Goal> goals = file.board.store->goals();
    const QByteArray before = encodeGoals(goals);
    goals[goalCount / 2].todos[todosPerGoal / 2].status = TodoStatus::completed;
    const QByteArray after = encodeGoals(goals);
    defaults.flush();
    bool toggled = false;
    for (auto _ : state) {
        defaults.setValue(WindowStore::goalsKey, (toggled = !toggled) ? after : before);
        if (!defaults.flush())
            state.SkipWithError("the settings file could not be written");
    }
    defaults.setValue(WindowStore::goalsKey, before);
    defaults.flush();
    state.counters["fileBytes"] = double(file.fileSize());
}
BENCHMARK(BM_backgroundWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_plainWriteSyncRename(benchmark::State& state)
{
    FileBoard& file = FileBoard::shared();
    file.defaults.flush();
    QFile settings(file.defaults.filePath());
    if (!settings.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no settings file");
        return;
    }
    const QByteArray bytes = settings.readAll();
    const QByteArray target = QFile::encodeName(file.folder.filePath(QStringLiteral("plain.json")));
    const QByteArray temporary = target + ".new";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written =
            fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written || ::rename(temporary.constData(), target.constData()) != 0)
            state.SkipWithError("the plain write failed");
    }
    state.counters["fileBytes"] = double(bytes.size());
}
BENCHMARK(BM_plainWriteSyncRename)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_moveTodoBefore(benchmark::State& state)
{
    LargeBoard& board = LargeBoard::shared();
    WindowStore& store = *board.store;
    // Back and forth between the first goal and the unassigned todos.
    const QUuid moving = board.middleGoal().todos.at(3).id;
    const QUuid inFirstGoal = store.goals().first().todos.first().id;
    const QUuid inUnassigned = store.unassignedTodos().at(unassignedCount / 2).id;
    bool toUnassigned = true;
    for (auto _ : state) {
        store.moveTodo(moving, toUnassigned ? inUnassigned : inFirstGoal);
        toUnassigned = !toUnassigned;
    }
}
BENCHMARK(BM_moveTodoBefore)->Unit(benchmark::kMicrosecond);

void BM_mergeUnchangedDiscovery(benchmark::State& state)
{
    WindowStore& store = *LargeBoard::shared().store;
    for (auto _ : state)
        store.refresh();
}
BENCHMARK(BM_mergeUnchangedDiscovery)->Unit(benchmark::kMicrosecond);

void BM_mergeChangedDiscovery(benchmark::State& state)
{
    LargeBoard& board = LargeBoard::shared();
    WindowStore& store = *board.store;
    // One window's title changes on every discovery.
    QVariantMap entry = board.fake.windowServer.allWindows->at(10).toMap();
    const QString title = entry.value(WindowListKey::name).toString();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        entry.insert(WindowListKey::name, title + QString::number(++round % 2));
        (*board.fake.windowServer.allWindows)[10] = entry;
        state.ResumeTiming();
        store.refresh();
    }
}
BENCHMARK(BM_mergeChangedDiscovery)->Unit(benchmark::kMicrosecond);

void BM_windowsForColumn(benchmark::State& state)
{
    LargeBoard& board = LargeBoard::shared();
    WindowStore& store = *board.store;
    const bool searching = state.range(0) != 0;
    store.setSearchText(searching ? QStringLiteral(" window 1 ") : QString());
    const std::optional<QUuid> goalID =
        state.range(1) != 0 ? std::optional<QUuid>(store.goals().at(3).id) : std::nullopt;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.windows(goalID));
    state.SetLabel(std::string(goalID ? "goal" : "unsorted") + (searching ? ", search" : ""));
    store.setSearchText(QString());
}
BENCHMARK(BM_windowsForColumn)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void save(benchmark::State& state, LargeBoard& board)
{
    WindowStore& store = *board.store;
    // Assigning a window to the goal it already has changes nothing but still saves in full.
    const WindowItem window = store.windows().at(3);
    for (auto _ : state)
        store.assign(window.id, window.goalID);
    qint64 bytes = 0;
    for (const QString& key : {WindowStore::goalsKey, WindowStore::unassignedTodosKey, WindowStore::assignmentsKey})
        bytes += board.defaults.data(key).value_or(QByteArray()).size();
    state.counters["bytesWritten"] = double(bytes);
}

void BM_save(benchmark::State& state)
{
    save(state, LargeBoard::shared());
}
BENCHMARK(BM_save)->Unit(benchmark::kMicrosecond);

void BM_saveToFile(benchmark::State& state)
{
    FileBoard& file = FileBoard::shared();
    save(state, file.board);
    state.counters["fileBytes"] = double(file.fileSize());
}
BENCHMARK(BM_saveToFile)->Unit(benchmark::kMicrosecond);

// The encoding that every save does, on its own, to tell it apart from the store's own work.
void BM_encodeBoard(benchmark::State& state)
{
    const WindowStore& store = *LargeBoard::shared().store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeGoals(store.goals()));
        benchmark::DoNotOptimize(encodeTodos(store.unassignedTodos()));
        benchmark::DoNotOptimize(encodeAssignments(store.assignments()));
    }
}
BENCHMARK(BM_encodeBoard)->Unit(benchmark::kMicrosecond);

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Heap memory in use: unlike the resident size, it falls when memory is freed, so a run after
// other benchmarks measures the same as a run on its own.
qint64 heapBytesInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Memory that 100 previews of full-HD windows add, at the device pixel ratio given in
// hundredths: the heap they hold (all of it written, so resident) and the growth of the resident
// size (meaningful when this benchmark runs first in its process); the floor is the previews'
// own pixel bytes.
void BM_previewMemory(benchmark::State& state)
{
    constexpr quint32 previewCount = 100;
    const qreal ratio = qreal(state.range(0)) / 100;
    double grown = 0;
    double held = 0;
    double pixels = 0;
    for (auto _ : state) {
        FakePlatform fake;
        // One capture shared by every window, so the fake's own images cost one window's worth.
        QImage capture(1920, 1080, QImage::Format_ARGB32);
        capture.fill(Qt::darkGray);
        for (quint32 n = 1; n <= previewCount; ++n) {
            fake.windowServer.addWindow(FakeWindowServer::entry(n, 1000, QStringLiteral("App"),
                                                                QStringLiteral("Window %1").arg(n),
                                                                QRectF(0, 0, 1920, 1080)),
                                        true);
            fake.windowServer.images.insert(n, capture);
        }
        fake.workspace.addApplication(1000, ActivationPolicy::regular, QStringLiteral("org.app"));
        WindowStore store(Platform{fake.windowServer, fake.accessibility, fake.workspace, fake.defaults, fake.scheduler,
                                   fake.executor, nullptr},
                          false);
        store.setPreviewDevicePixelRatio(ratio);
        store.refresh();
        const qint64 residentBefore = residentBytes();
        const qint64 heapBefore = heapBytesInUse();
        for (quint32 n = 0; n < previewCount; ++n) {
            store.refreshPreviews(fake.scheduler.now());
            fake.executor.runAll();
        }
        grown = double(residentBytes() - residentBefore);
        held = double(heapBytesInUse() - heapBefore);
        pixels = 0;
        for (const QImage& preview : store.previews())
            pixels += double(preview.sizeInBytes());
        if (store.previews().size() != qsizetype(previewCount))
            state.SkipWithError("not every window got a preview");
    }
    constexpr double mebibyte = 1024.0 * 1024.0;
    state.counters["residentMiB"] = grown / mebibyte;
    state.counters["heapMiB"] = held / mebibyte;
    state.counters["pixelMiB"] = pixels / mebibyte;
}
BENCHMARK(BM_previewMemory)->Arg(100)->Arg(200)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
