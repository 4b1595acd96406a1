// One window discovery over 60 xterm windows on a private Xvfb display: the median time and
// the blocking round trips it takes.

#include "../tests/Platform/X11/support/XServer.cpp" // the tests' display helper, built in here

#include "Model/WindowDiscovery.h"
#include "Platform/X11/X11Platform.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace tamso;

namespace {

constexpr int windowCount = 60;

testing::XServer* display(QString* error)
{
    static QString startError;
    static std::unique_ptr<testing::XServer> server = [] {
        auto started = testing::XServer::start(&startError);
        for (int i = 0; started && i < windowCount; ++i) {
            if (!started->startXterm(QStringLiteral("Bench %1").arg(i))) {
                startError = QStringLiteral("xterm %1 did not appear").arg(i);
                return std::unique_ptr<testing::XServer>();
            }
        }
        return started;
    }();
    *error = startError;
    return server.get();
}

int discover(X11Platform& platform)
{
    platform.forgetSnapshot();
    const QList<WindowItem> windows = WindowDiscovery::visibleWindows(qint32(getpid()), platform.windowServer(),
                                                                      platform.accessibility(), platform.workspace());
    return int(windows.size());
}

void discoveryOf60Windows(benchmark::State& state)
{
    QString error;
    testing::XServer* server = display(&error);
    if (!server) {
        state.SkipWithError(error.isEmpty() ? "Xvfb is not installed" : qPrintable(error));
        return;
    }
    X11Platform platform(X11PlatformOptions{server->display(), 0.1, {}});
    int windows = 0;
    const quint64 before = platform.counters().roundTrips;
    for (auto _ : state)
        windows = discover(platform);
    state.counters["windows"] = windows;
    state.counters["roundTrips"] = double(platform.counters().roundTrips - before) / double(state.iterations());
}
BENCHMARK(discoveryOf60Windows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
