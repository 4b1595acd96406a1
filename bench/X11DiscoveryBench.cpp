// Window discovery over 60, 200 and 500 xterm windows on a private Xvfb display: cold (every
// window read), unchanged (what changed since the last poll: nothing) and after one window
// changed its title, beside a floor measured in the same run: a plain C reader that sends every
// request of the same properties before it awaits any reply.
//
// TAMSO_BENCH_WINDOWS=60,200 picks other window counts (ascending).

#include "../tests/Platform/X11/support/XServer.cpp" // the tests' display helper, built in here

#include "Model/WindowDiscovery.h"
#include "Platform/X11/X11Platform.h"

#include <benchmark/benchmark.h>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <unistd.h>

using namespace tamso;

namespace {

// One display serves every benchmark of the run: its xterms stay open from one count to the next.
struct Display {
    std::unique_ptr<testing::XServer> server;
    QString error;
    int windows = 0;
    std::vector<quint32> clients; // the xterms' client windows
};

Display& display()
{
    // The initialiser runs once, on the first call. A failed start is kept as well, so later
    // benchmarks report the same error instead of trying again.
    static Display instance = [] {
        Display d;
        d.server = testing::XServer::start(&d.error);
        return d;
    }();
    return instance;
}

// Grows the display to the count (benchmarks run in ascending order of it).
testing::XServer* displayWith(int count, QString* error)
{
    Display& d = display();
    if (!d.server) {
        *error = d.error;
        return nullptr;
    }
    // Only the shortfall is started: going from 60 to 200 windows adds 140 xterms. A count below
    // the present one leaves the display as it is, so a smaller count asked for later would
    // measure too many windows.
    if (d.windows < count) {
        const int added = d.server->startXterms(count - d.windows, QStringLiteral("Bench %1.").arg(d.windows));
        if (added < count - d.windows) {
            *error = QStringLiteral("only %1 of %2 xterms appeared").arg(d.windows + added).arg(count);
            return nullptr;
        }
        d.windows = count;
        d.clients.clear();
        for (quint32 window : d.server->clientList())
            d.clients.push_back(window);
    }
    return d.server.get();
}

int discover(X11Platform& platform)
{
    const QList<WindowItem> windows = WindowDiscovery::visibleWindows(qint32(getpid()), platform.windowServer(),
                                                                      platform.accessibility(), platform.workspace());
    return int(windows.size());
}

// Creates the atom if the server has none of that name (the 0 argument) and waits for the answer,
// one round trip per call. A failed request gives XCB_NONE.
xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

// The floor: the root's list, then every window's properties, geometry, position, attributes
// and owner in one batch, as a minimal C reader would.
struct PlainReader {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    std::vector<xcb_atom_t> atoms;
    xcb_atom_t stacking = XCB_NONE;

    explicit PlainReader(const QString& name)
    {
        c = xcb_connect(name.toLocal8Bit().constData(), nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // All atoms are interned here, once, so that read() spends no round trips on them.
        stacking = intern(c, "_NET_CLIENT_LIST_STACKING");
        for (const char* atom :
             {"_NET_WM_PID", "WM_CLASS", "_NET_WM_NAME", "WM_NAME", "_NET_FRAME_EXTENTS", "_NET_WM_WINDOW_TYPE",
              "_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_WINDOW_OPACITY", "WM_CLIENT_MACHINE", "_GTK_APPLICATION_ID",
              "_KDE_NET_WM_DESKTOP_FILE", "_TAMSO_WINDOW_SERIAL", "WM_STATE"})
            atoms.push_back(intern(c, atom));
    }
    ~PlainReader() { xcb_disconnect(c); }

    int read()
    {
        // This reply has to be awaited before the batch, because the ids in it name the windows to
        // ask about. The length is in 4-byte units, so up to 65536 windows fit.
        auto* list =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 65536), nullptr);
        if (!list)
            return 0;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        // The length is in bytes and an id takes 4 of them: 240 bytes are 60 windows.
        const int count = xcb_get_property_value_length(list) / 4;
        // The requests sent for one window whose replies are still to be collected.
        struct Cookies {
            std::vector<xcb_get_property_cookie_t> properties;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t position;
            xcb_get_window_attributes_cookie_t attributes;
            xcb_res_query_client_ids_cookie_t owner;
        };
        std::vector<Cookies> cookies(static_cast<std::size_t>(count));
        // Only sends: 14 properties and 4 other requests per window, so 1080 requests for 60
        // windows. Awaiting a reply in this loop would cost a round trip per window and the floor
        // would no longer be one.
        for (int i = 0; i < count; ++i) {
            Cookies& k = cookies[std::size_t(i)];
            for (xcb_atom_t atom : atoms)
                k.properties.push_back(xcb_get_property(c, 0, ids[i], atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024));
            k.geometry = xcb_get_geometry(c, ids[i]);
            // Geometry is relative to the parent, which may be a window manager's frame;
            // translating the window's origin gives its place on the root.
            k.position = xcb_translate_coordinates(c, ids[i], root, 0, 0);
            k.attributes = xcb_get_window_attributes(c, ids[i]);
            xcb_res_client_id_spec_t spec{ids[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            k.owner = xcb_res_query_client_ids(c, 1, &spec);
        }
        int read = 0;
        // Replies are collected in the order the requests were sent. A window closed in the
        // meantime yields null replies, which free accepts.
        for (Cookies& k : cookies) {
            for (auto cookie : k.properties)
                free(xcb_get_property_reply(c, cookie, nullptr));
            free(xcb_get_geometry_reply(c, k.geometry, nullptr));
            free(xcb_translate_coordinates_reply(c, k.position, nullptr));
            auto* attributes = xcb_get_window_attributes_reply(c, k.attributes, nullptr);
            // Counts the windows that still answered, which can be fewer than the list named.
            read += attributes != nullptr;
            free(attributes);
            free(xcb_res_query_client_ids_reply(c, k.owner, nullptr));
        }
        free(list);
        return read;
    }
};

// What precedes each timed pass: floor bypasses the platform, cold forgets the windows, unchanged
// forgets just the snapshot, and titleChanged does the same after renaming one window.
enum class Kind { floor, cold, unchanged, titleChanged };

void discovery(benchmark::State& state, Kind kind, int count)
{
    QString error;
    testing::XServer* server = displayWith(count, &error);
    if (!server) {
        state.SkipWithError(error.isEmpty() ? "Xvfb is not installed" : qPrintable(error));
        return;
    }
    int windows = 0;
    if (kind == Kind::floor) {
        PlainReader reader(server->display());
        for (auto _ : state)
            windows = reader.read();
        state.counters["windows"] = windows;
        return;
    }
    X11Platform platform(X11PlatformOptions{server->display(), 0.1, {}});
    discover(platform); // every window numbered and watched, as after the first poll
    // Used for its connection alone: the title changes reach the platform as those of another
    // client.
    PlainReader writer(server->display());
    const xcb_atom_t name = intern(writer.c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = intern(writer.c, "UTF8_STRING");
    const std::vector<quint32>& clients = display().clients;
    int changes = 0;
    // Taken after the first discovery, so its round trips stay out of the average.
    const quint64 before = platform.counters().roundTrips;
    for (auto _ : state) {
        if (kind == Kind::titleChanged) {
            state.PauseTiming();
            // The counter rises first, so the first change writes "Renamed 1" to clients[1]; with
            // 60 clients, change 60 wraps round to clients[0]. Every title is new, so no pass
            // finds the old text again.
            const QByteArray title = QByteArray("Renamed ") + QByteArray::number(++changes);
            xcb_change_property(writer.c, XCB_PROP_MODE_REPLACE, clients[std::size_t(changes) % clients.size()], name,
                                utf8, 8, uint32_t(title.size()), title.constData());
            // The server handles one connection's requests in order, so this reply proves that the
            // rename is done. Without the wait it could still be under way when the timed part
            // begins.
            free(xcb_get_input_focus_reply(writer.c, xcb_get_input_focus(writer.c), nullptr));
            state.ResumeTiming();
        }
        if (kind == Kind::cold)
            platform.forgetWindows();
        else
            platform.forgetSnapshot();
        windows = discover(platform);
    }
    state.counters["windows"] = windows;
    // Mean round trips per pass. The writer's own waits are on another connection and do not
    // count.
    state.counters["roundTrips"] = double(platform.counters().roundTrips - before) / double(state.iterations());
}

// Entries that are not positive integers are dropped: "60, x,0,200" gives 60 and 200. An unset or
// empty variable gives the default counts.
std::vector<int> windowCounts()
{
    std::vector<int> counts;
    const QByteArray chosen = qgetenv("TAMSO_BENCH_WINDOWS");
    for (const QByteArray& part : (chosen.isEmpty() ? QByteArray("60,200,500") : chosen).split(',')) {
        bool ok = false;
        const int count = part.trimmed().toInt(&ok);
        if (ok && count > 0)
            counts.push_back(count);
    }
    // displayWith can add windows but not remove them, so the counts must ascend.
    std::sort(counts.begin(), counts.end());
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    const std::pair<const char*, Kind> kinds[] = {
        {"plainBatchedRead", Kind::floor},
        {"discoveryCold", Kind::cold},
        {"discoveryUnchanged", Kind::unchanged},
        {"discoveryAfterOneTitleChange", Kind::titleChanged},
    };
    // The count is the outer loop, so all four kinds run at one size before the display grows.
    for (int count : windowCounts()) {
        for (const auto& [name, kind] : kinds) {
            benchmark::RegisterBenchmark(
                (std::string(name) + "/" + std::to_string(count)).c_str(),
                [kind = kind, count](benchmark::State& state) { discovery(state, kind, count); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The display is held by a static; releasing it here ends it while main still runs, not during
    // static destruction.
    display().server.reset();
    return 0;
}
