// The running application on a large board: 100 goals of 30 todos, 500 unassigned todos and
// 200 windows, each with a preview of the size a capture delivers. The desktop is the fake
// platform (the X server's own cost is measured by the X11 benchmarks); the application
// object, the store and the board screen are the real ones, on the offscreen Qt platform.
//
// BM_startUpToFirstPaint: from creating the application object (which loads the saved board)
// to the end of the board screen's first paint. BM_floorFirstPaint: the same for a window with
// one label, the floor of this machine and run. BM_startUpStoreOnly: the store's share of the
// start-up (loading the board and the first discovery). BM_residentMemory: the process's resident set
// with that board shown, with and without every preview held, beside the resident set before it
// was built (run it alone, --benchmark_filter=resident, for a clean "before").

#include "App/TamsoApp.h"
#include "Board/ContentView.h"
#include "Model/StoredForm.h"
#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"
#include "support/LargeBoard.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <QLabel>

#include <memory>

using namespace tamso;

namespace {

using namespace tamso::bench;

// A capture of every window at the size the store asks for, each its own pixels.
void giveEveryWindowAPreview(FakePlatform& fake)
{
    for (quint32 n = 1; n <= windowCount; ++n) {
        QImage image(720, 450, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(n * 7 % 360), 120, 200));
        fake.windowServer.images.insert(n, image);
    }
}

std::unique_ptr<TamsoApp> makeApp(FakePlatform& fake)
{
    const Platform platform = fake.platform();
    return std::make_unique<TamsoApp>(
        platform, [platform](WindowStore& store) { return new ContentView(store, platform, true); },
        AppDelegate::ActivationRequest{});
}

// Runs the event loop until the widget has finished a paint.
class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void runUntilPainted(QWidget* widget)
{
    PaintWatch watch;
    widget->installEventFilter(&watch);
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    widget->removeEventFilter(&watch);
}

void BM_startUpToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fake = largeDesktop();
        state.ResumeTiming();
        auto app = makeApp(*fake);
        app->start();
        runUntilPainted(app->window()->findChild<ContentView*>());
        state.PauseTiming();
        app.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_startUpToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the start-up that is the store's: loading the saved board and the first discovery.
void BM_startUpStoreOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fake = largeDesktop();
        state.ResumeTiming();
        WindowStore store(fake->platform(), false);
        store.startObserving();
        benchmark::DoNotOptimize(store.windows().size());
        state.PauseTiming();
        store.stopObserving();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_startUpStoreOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_floorFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->setMinimumSize(900, 620);
        auto* label = new QLabel(QStringLiteral("Tamso"), window.get());
        label->move(20, 20);
        window->show();
        runUntilPainted(window.get());
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_floorFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_residentMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto fake = largeDesktop();
        if (state.range(0))
            giveEveryWindowAPreview(*fake);
        auto app = makeApp(*fake);
        app->start();
        ContentView* content = app->window()->findChild<ContentView*>();
        runUntilPainted(content);
        for (quint32 i = 0; i < windowCount; ++i) {
            app->store().refreshPreviews(fake->scheduler.now());
            fake->executor.runAll();
        }
        // The desktop's own copies are not the application's memory; hand their pages back, or
        // the freed heap would count as ours.
        fake->windowServer.images.clear();
        malloc_trim(0);
        content->flushRedraw();
        content->repaint();
        QCoreApplication::processEvents();
        state.counters["previews"] = double(app->store().previews().size());
        state.counters["resident_MB"] = residentMegabytes();
        state.counters["before_MB"] = before;
        app.reset();
        QCoreApplication::processEvents();
    }
}
// Arg 1: every window has a preview; 0: none, to tell the board from the previews it holds.
BENCHMARK(BM_residentMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
