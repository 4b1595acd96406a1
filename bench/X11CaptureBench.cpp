// Capture of one 1280 by 800 window on a private Xvfb display, scaled on the server to the
// preview size and, for comparison, read whole: time and bytes read from the server.

#include "../tests/Platform/X11/support/XServer.cpp" // the tests' display helper, built in here

#include "Platform/X11/X11Platform.h"

#include <benchmark/benchmark.h>

using namespace tamso;

namespace {

struct Scene {
    std::unique_ptr<testing::XServer> server;
    quint32 window = 0;
    QString error;
};

Scene& scene()
{
    static Scene instance = [] {
        Scene s;
        s.server = testing::XServer::start(&s.error);
        if (s.server) {
            s.window = s.server->createWindow(0, 0, 1280, 800, 0x336699);
            testing::waitUntil(
                [&] { return s.server->isViewable(s.window) && s.server->clientList().contains(s.window); });
        }
        return s;
    }();
    return instance;
}

void capture(benchmark::State& state, int maxLongerSide)
{
    Scene& s = scene();
    if (!s.server) {
        state.SkipWithError(s.error.isEmpty() ? "Xvfb is not installed" : qPrintable(s.error));
        return;
    }
    X11Platform platform(X11PlatformOptions{s.server->display(), 0.1, {}});
    platform.windowServer().windowList(WindowListOption::allWindows); // gives the window its number
    const auto number = s.server->cardinal(s.window, "_TAMSO_WINDOW_SERIAL");
    if (!number || !platform.windowServer().captureWindow(*number, maxLongerSide)) { // the first one redirects
        state.SkipWithError("the window cannot be captured");
        return;
    }
    const quint64 before = platform.counters().imageBytes;
    QSize size;
    for (auto _ : state) {
        const auto image = platform.windowServer().captureWindow(*number, maxLongerSide);
        size = image ? image->size() : QSize();
    }
    state.counters["bytesRead"] = double(platform.counters().imageBytes - before) / double(state.iterations());
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}

void scaledCaptureOf1280x800(benchmark::State& state)
{
    capture(state, 720);
}
BENCHMARK(scaledCaptureOf1280x800)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void fullCaptureOf1280x800(benchmark::State& state)
{
    capture(state, 0);
}
BENCHMARK(fullCaptureOf1280x800)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
