// The window-selection sheet while the store publishes: 200 windows with previews, 100 goals.
// Each iteration hands the sheet fresh values, as the board does at every redraw, and repaints
// it; BM_sheetNewPreviews gives every window a new image, as a capture round does. The floor is
// the repaint alone, measured in the same run.

#include "Board/WindowSelectionSheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

using namespace tamso;

namespace {

struct LargeSheet {
    QList<Goal> goals;
    QList<WindowItem> windows;
    QHash<quint32, QImage> previews;
    std::unique_ptr<WindowSelectionSheet> sheet;

    LargeSheet()
    {
        for (int index = 0; index < 100; ++index) {
            Goal goal;
            goal.id = QUuid::createUuid();
            goal.title = QStringLiteral("Goal %1").arg(index);
            goals.append(goal);
        }
        for (quint32 number = 1; number <= 200; ++number) {
            WindowItem window;
            window.id = number;
            window.ownerName = QStringLiteral("App %1").arg(number % 17);
            window.title = QStringLiteral("Window %1 of a rather long title").arg(number);
            window.processIdentifier = qint32(1000 + number % 17);
            if (number % 3 != 0)
                window.goalID = goals.at(int(number % 100)).id;
            windows.append(window);
        }
        previews = images(Qt::darkCyan);
        sheet = std::make_unique<WindowSelectionSheet>();
        sheet->setValues(values());
        sheet->show();
        finish();
    }

    QHash<quint32, QImage> images(Qt::GlobalColor fill) const
    {
        QHash<quint32, QImage> made;
        for (const WindowItem& window : windows) {
            QImage image(480, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(fill);
            made.insert(window.id, image);
        }
        return made;
    }

    WindowSelectionSheetValues values() const
    {
        WindowSelectionSheetValues v;
        v.goal = goals.first();
        v.goals = goals;
        v.windows = windows;
        v.previews = previews;
        v.copy = TamsoCopy(AppLanguage::english);
        v.onConfirm = [](const QSet<quint32>&) { return true; };
        return v;
    }

    void finish()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Rendered into an image: the offscreen window may not be exposed, and then repaint() draws nothing.
        benchmark::DoNotOptimize(sheet->grab());
    }

    // Made on first use and gone before the application object, which its widgets need.
    static std::unique_ptr<LargeSheet>& instance()
    {
        static std::unique_ptr<LargeSheet> large;
        return large;
    }
    static LargeSheet& shared()
    {
        if (!instance())
            instance() = std::make_unique<LargeSheet>();
        return *instance();
    }
};

void BM_floorRepaintOnly(benchmark::State& state)
{
    LargeSheet& large = LargeSheet::shared();
    for (auto _ : state)
        large.finish();
}
BENCHMARK(BM_floorRepaintOnly)->Unit(benchmark::kMillisecond);

void BM_sheetRedraw(benchmark::State& state)
{
    LargeSheet& large = LargeSheet::shared();
    for (auto _ : state) {
        large.sheet->setValues(large.values());
        large.finish();
    }
}
BENCHMARK(BM_sheetRedraw)->Unit(benchmark::kMillisecond);

void BM_sheetNewPreviews(benchmark::State& state)
{
    LargeSheet& large = LargeSheet::shared();
    const QHash<quint32, QImage> first = large.images(Qt::darkCyan);
    const QHash<quint32, QImage> second = large.images(Qt::darkMagenta);
    bool flip = false;
    for (auto _ : state) {
        large.previews = flip ? first : second;
        flip = !flip;
        large.sheet->setValues(large.values());
        large.finish();
    }
}
BENCHMARK(BM_sheetNewPreviews)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LargeSheet::instance().reset();
    return 0;
}
