// The board screen on a large board: 100 goals of 30 todos, 500 unassigned todos and 200 windows
// with previews, on the fake platform. Each case makes one store change and runs the board until
// its redraw is finished: values handed to every column, layouts settled, the window repainted.
// The floor is the repaint alone, measured in the same run.

#include "Board/ContentView.h"
#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"

// The tests' board builder serves the benchmark too, so both measure the same kind of board.
#include "../tests/Board/support/BoardSamples.h"

#include "../tests/Board/support/BoardSamples.cpp"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

using namespace tamso;

namespace {

struct LargeScreen {
    FakePlatform fake;
    test::SampleBoard board;
    std::unique_ptr<WindowStore> store;
    std::unique_ptr<ContentView> screen;

    LargeScreen()
    {
        board = test::makeLargeBoard(fake, 100, 30, 500, 200);
        store = std::make_unique<WindowStore>(fake.platform(), false);
        screen = std::make_unique<ContentView>(*store, fake.platform(), true);
        screen->resize(1440, 900);
        screen->show();
        test::discoverAll(fake, *store);
        test::assignSampleWindows(*store, board);
        store->setAutoSortingGoals(false);
        finish();
    }

    // Runs the queued redraw, the layouts it asked for and a synchronous repaint.
    void finish()
    {
        QCoreApplication::processEvents();
        screen->flushRedraw();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen->repaint();
    }

    const Goal& middleGoal() const { return store->goals().at(50); }

    // Made on first use and gone before the application object, which its widgets need.
    static std::unique_ptr<LargeScreen>& instance()
    {
        static std::unique_ptr<LargeScreen> screen;
        return screen;
    }
    static LargeScreen& shared()
    {
        if (!instance())
            instance() = std::make_unique<LargeScreen>();
        return *instance();
    }
};

void BM_floorRepaintOnly(benchmark::State& state)
{
    LargeScreen& large = LargeScreen::shared();
    for (auto _ : state)
        large.finish();
}
BENCHMARK(BM_floorRepaintOnly)->Unit(benchmark::kMillisecond);

void BM_toggleTodoToRedraw(benchmark::State& state)
{
    LargeScreen& large = LargeScreen::shared();
    const QUuid goalID = large.middleGoal().id;
    const QUuid todoID = large.middleGoal().todos.at(2).id;
    for (auto _ : state) {
        large.store->toggleTodo(todoID, goalID);
        large.finish();
    }
}
BENCHMARK(BM_toggleTodoToRedraw)->Unit(benchmark::kMillisecond);

void BM_selectGoalToRedraw(benchmark::State& state)
{
    LargeScreen& large = LargeScreen::shared();
    const QUuid first = large.store->goals().at(1).id;
    const QUuid second = large.store->goals().at(2).id;
    bool flip = false;
    for (auto _ : state) {
        large.store->activateTarget(TargetSelection::goal((flip = !flip) ? first : second), false);
        large.finish();
    }
    large.store->clearTargetSelection();
    large.finish();
}
BENCHMARK(BM_selectGoalToRedraw)->Unit(benchmark::kMillisecond);

void BM_searchTextToRedraw(benchmark::State& state)
{
    LargeScreen& large = LargeScreen::shared();
    bool flip = false;
    for (auto _ : state) {
        large.store->setSearchText((flip = !flip) ? QStringLiteral("Window 1") : QString());
        large.finish();
    }
    large.store->setSearchText(QString());
    large.finish();
}
BENCHMARK(BM_searchTextToRedraw)->Unit(benchmark::kMillisecond);

void BM_previewCaptureToRedraw(benchmark::State& state)
{
    LargeScreen& large = LargeScreen::shared();
    for (auto _ : state) {
        // One capture round: new images for a batch of windows, published as the new previews.
        large.fake.scheduler.advance(1.0);
        large.store->refreshPreviews(large.fake.scheduler.now());
        large.fake.executor.runAll();
        large.finish();
    }
}
BENCHMARK(BM_previewCaptureToRedraw)->Unit(benchmark::kMillisecond);

// The board's own share of a redraw: the values it derives from the store for its columns.
void BM_boardValuesOnly(benchmark::State& state)
{
    LargeScreen& large = LargeScreen::shared();
    WindowStore& store = *large.store;
    for (auto _ : state) {
        const TamsoCopy copy = store.copy();
        const QList<Goal> visible = store.visibleGoals();
        benchmark::DoNotOptimize(ContentView::unifiedTodoEntries(store.unassignedTodos(), store.goals(), copy));
        benchmark::DoNotOptimize(ContentView::windowMoveTargets(store.goals(), copy));
        benchmark::DoNotOptimize(store.windows(std::nullopt));
        for (const Goal& goal : visible) {
            benchmark::DoNotOptimize(store.windows(goal.id));
            benchmark::DoNotOptimize(goal.visibleTodos());
        }
    }
}
BENCHMARK(BM_boardValuesOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LargeScreen::instance().reset();
    return 0;
}
