// One discovery's platform calls over 60 xterm windows on a private Xvfb display: the median
// time and the blocking round trips it takes.

#include "../tests/Platform/X11/support/XServer.cpp" // the tests' display helper, built in here

#include "Platform/X11/X11Platform.h"

#include <benchmark/benchmark.h>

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

// The calls window discovery makes: both lists, then each owner and its windows' attributes.
int discover(X11Platform& platform)
{
    platform.forgetSnapshot();
    platform.windowServer().windowList(WindowListOption::allWindows);
    const auto list = platform.windowServer().windowList(WindowListOption::onScreenOnly);
    for (const QVariant& value : *list) {
        const qint32 pid = value.toMap().value(WindowListKey::ownerPID).toInt();
        benchmark::DoNotOptimize(platform.workspace().runningApplication(pid));
        benchmark::DoNotOptimize(platform.accessibility().isProcessTrusted());
        for (const AccessibilityElement& element : platform.accessibility().windows(pid).value_or(QList<AccessibilityElement>{})) {
            benchmark::DoNotOptimize(platform.accessibility().position(element));
            benchmark::DoNotOptimize(platform.accessibility().size(element));
            benchmark::DoNotOptimize(platform.accessibility().isMinimized(element));
            benchmark::DoNotOptimize(platform.accessibility().title(element));
        }
    }
    return int(list->size());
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
