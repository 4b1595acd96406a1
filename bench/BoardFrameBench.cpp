// The board as the user meets it: the real application window on a private Xvfb display through
// the xcb platform plugin, on the large board (100 goals of 30 todos, 500 unassigned todos and
// 200 windows with previews) in a 1440 by 900 window. The desktop behind the store is the fake
// platform; the display, the window, its backing store and the flush are real.
//
// Every case sends its input through Qt's event dispatch to the real widgets (a click on a
// status button, a key press on the window or the search field), then runs the event loop until
// the frame is on the X server: the board's redraw, the layouts it asked for, Qt's own partial
// repaint of what changed and the backing store's flush, closed by a round trip to the server.
// The floors are the same path for a repaint of the whole unchanged window and of one todo row.
//
// Without Xvfb the benchmark prints why and ends successfully.

#include "../tests/Platform/X11/support/XServer.cpp" // the tests' display helper, built in here

#include "App/TamsoApp.h"
#include "Board/BoardHeader.h"
#include "Board/BoardView.h"
#include "Board/ContentView.h"
#include "Columns/GoalColumn.h"
#include "Columns/TodoRow.h"
#include "Store/WindowStore.h"
#include "support/LargeBoard.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <memory>

using namespace tamso;
using namespace tamso::bench;

namespace {

constexpr QSize windowSize(1440, 900);

// Counts the events that belong to a frame: deferred calls (the coalesced redraw), layout and
// update requests and paints. A turn of the loop that delivers none of them ends the frame.
class FrameEventCounter final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Paint: ++count; break;
        default: break;
        }
        return false;
    }
};

// One round trip on Qt's own connection: the server has handled every request before it,
// the flushed image included.
void syncWithServer()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The board screen the cases drive; its coalesced redraw is part of every frame.
QPointer<ContentView>& drivenBoard()
{
    static QPointer<ContentView> board;
    return board;
}

// Runs the loop until the frame is on the server: the turns the input's own work takes (the
// board's coalesced redraw comes on a zero timer), then the posted work (layouts, update
// requests, the repaint and its flush) until a pass delivers none, and a round trip. Timers run
// only in those first turns: the rail's scrolling titles tick on their own, and on a slow build
// (the sanitizers') a loop that waited for a quiet turn would never end.
void finishFrame()
{
    FrameEventCounter counter;
    qApp->installEventFilter(&counter);
    QCoreApplication::processEvents();
    for (int turn = 0; turn < 20 && drivenBoard() && drivenBoard()->isRedrawPending(); ++turn)
        QCoreApplication::processEvents();
    for (int pass = 0; pass < 20; ++pass) {
        counter.count = 0;
        QCoreApplication::sendPostedEvents();
        if (counter.count == 0)
            break;
    }
    qApp->removeEventFilter(&counter);
    syncWithServer();
}

// Three captures of the size a window delivers, shared by every window. The store captures
// one window per round, in turn; giving round i the image i mod 3 changes the preview of the
// window it captures every time (200 windows are not a multiple of 3).
std::array<QImage, 3> captures()
{
    std::array<QImage, 3> images;
    for (int i = 0; i < 3; ++i) {
        images[size_t(i)] = QImage(720, 450, QImage::Format_RGB32);
        images[size_t(i)].fill(QColor::fromHsv(40 + i * 100, 120, 200));
    }
    return images;
}

// The running application on the large board, made on first use, gone before the application
// object (its widgets need it).
struct LargeApp {
    std::unique_ptr<FakePlatform> fake;
    std::array<QImage, 3> images = captures();
    std::unique_ptr<TamsoApp> app;
    ContentView* content = nullptr;
    quint64 previewRound = 0;
    QString error;

    LargeApp()
    {
        fake = largeDesktop();
        setCaptures(0);
        const Platform platform = fake->platform();
        // Reduced motion: a selection's frame is its final state; one frame of the expansion is
        // a case of its own.
        app = std::make_unique<TamsoApp>(
            platform, [platform](WindowStore& store) { return new ContentView(store, platform, true); },
            AppDelegate::ActivationRequest{});
        app->start();
        content = app->window()->findChild<ContentView*>();
        drivenBoard() = content;
        testing::waitUntil([&] {
            fake->executor.runAll();
            return app->window()->isVisible() && !store().windows().isEmpty();
        });
        // The shell first fits the window to the screen once the window manager has framed it.
        QWidget* window = app->window();
        testing::waitUntil([&] { return window->frameGeometry() != window->geometry(); });
        testing::waitUntil([] { return false; }, 300);
        window->resize(windowSize);
        window->activateWindow();
        testing::waitUntil([&] {
            return app->window()->size() == windowSize && QGuiApplication::applicationState() == Qt::ApplicationActive;
        });
        // A hand-ordered board: a toggle must not move its goal to another cell.
        store().setAutoSortingGoals(false);
        for (quint32 i = 0; i < windowCount; ++i)
            newPreviewRound(true);
        finishFrame();
        if (app->window()->size() != windowSize)
            error = QStringLiteral("the window manager kept the window at %1 by %2")
                        .arg(app->window()->width())
                        .arg(app->window()->height());
        else if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            error = QStringLiteral("the window did not become active");
        else if (store().previews().size() != qsizetype(windowCount))
            error = QStringLiteral("not every window has a preview");
    }

    WindowStore& store() { return app->store(); }
    BoardView& board() { return *content->board(); }

    void setCaptures(quint64 round)
    {
        for (quint32 n = 1; n <= windowCount; ++n)
            fake->windowServer.images.insert(n, images[size_t(round % 3)]);
    }

    // One capture round of the store: the next window in turn gets a new preview. Only the
    // first rounds move the clock (past any pause for scrolling), so no other timer of the store
    // runs within a measured round.
    void newPreviewRound(bool advanceClock = false)
    {
        setCaptures(++previewRound);
        if (advanceClock)
            fake->scheduler.advance(1.0);
        store().refreshPreviews(fake->scheduler.now());
        fake->executor.runAll();
    }

    const Goal& goal(int index) { return store().goals().at(index); }
    GoalColumn* column(int goalIndex) { return board().goalColumn(goal(goalIndex).id); }

    TodoRow* row(GoalColumn* column, const QUuid& todoID)
    {
        if (!column)
            return nullptr;
        const QList<TodoRow*> rows = column->findChildren<TodoRow*>();
        for (TodoRow* row : rows)
            if (row->todoID() == todoID && row->isVisible())
                return row;
        return nullptr;
    }

    static std::unique_ptr<LargeApp>& instance()
    {
        static std::unique_ptr<LargeApp> app;
        return app;
    }
    // Null (and the case skipped with the reason) when the board cannot be set up.
    static LargeApp* shared(benchmark::State& state)
    {
        if (!instance())
            instance() = std::make_unique<LargeApp>();
        if (!instance()->error.isEmpty()) {
            state.SkipWithError(qPrintable(instance()->error));
            return nullptr;
        }
        return instance().get();
    }
};

// Input arrives at the window, as the platform delivers it: Qt finds the widget under the pointer
// or with the focus, and the application's monitors see it on the way.
void click(QWidget* widget, QPoint at)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, at));
}

void press(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// Every shown widget of the window, the window first: what a full repaint paints.
QList<QWidget*> shownWidgets(QWidget* window)
{
    QList<QWidget*> shown{window};
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (QObject* child : shown.at(i)->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow() && widget->isVisible())
                shown.append(widget);
    shown.removeIf([](QWidget* widget) { return widget->visibleRegion().isEmpty(); });
    return shown;
}

// --- memory

// The resident set of the process with the large board shown and every window's preview held,
// at device pixel ratio 1 (Xvfb's), beside the figure before the board was built. It runs first,
// so no other case's freed heap counts.
void residentMemory(benchmark::State& state)
{
    const double before = residentMegabytes();
    const bool fresh = !LargeApp::instance();
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    double resident = 0;
    for (auto _ : state) {
        // The desktop's own captures are not the application's memory: they go while it is read
        // (the store keeps its own scaled previews), and their pages go back to the system.
        large->fake->windowServer.images.clear();
        large->images = {};
        malloc_trim(0);
        finishFrame();
        resident = residentMegabytes();
        large->images = captures();
        large->setCaptures(large->previewRound);
    }
    state.counters["resident_MB"] = resident;
    if (fresh)
        state.counters["before_MB"] = before;
    state.counters["previews"] = double(large->store().previews().size());
    state.counters["devicePixelRatio"] = large->store().previewDevicePixelRatio();
}
BENCHMARK(residentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- floors

void floorFullRepaint(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    // A widget repaints only what was marked dirty in it; opaque children hide their parent.
    const QList<QWidget*> widgets = shownWidgets(large->app->window());
    for (auto _ : state) {
        for (QWidget* widget : widgets)
            widget->update();
        finishFrame();
    }
    state.counters["widgets"] = double(widgets.size());
}
BENCHMARK(floorFullRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void floorRowRepaint(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    TodoRow* row = large->row(large->column(0), large->goal(0).todos.at(0).id);
    if (!row) {
        state.SkipWithError("no row for the first todo of the first goal");
        return;
    }
    for (auto _ : state) {
        row->update();
        finishFrame();
    }
}
BENCHMARK(floorRowRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- changes

// A click on the status button of the first todo of the goal column in the first grid row.
void toggleTodo(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    const QUuid goalID = large->goal(0).id;
    const QUuid todoID = large->goal(0).todos.at(0).id;
    const auto status = [&] {
        for (const TodoItem& todo : large->store().goals().at(0).todos)
            if (todo.id == todoID)
                return todo.status;
        return TodoStatus::todo;
    };
    for (auto _ : state) {
        TodoRow* row = large->row(large->board().goalColumn(goalID), todoID);
        if (!row) {
            state.SkipWithError("the todo's row is not on the board");
            return;
        }
        const TodoStatus was = status();
        click(row->statusButton(), row->statusButton()->rect().center());
        finishFrame();
        if (status() == was) {
            state.SkipWithError("the click did not toggle the todo");
            return;
        }
    }
}
BENCHMARK(toggleTodo)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on the card of a goal column, alternately the first and second goal: one column
// collapses, another expands.
void selectGoal(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    bool second = false;
    for (auto _ : state) {
        second = !second;
        GoalColumn* column = large->column(second ? 1 : 0);
        click(column, QPoint(column->width() / 2, 6));
        finishFrame();
        if (!(large->store().boardNavigation().target == TargetSelection::goal(large->goal(second ? 1 : 0).id))) {
            state.SkipWithError("the click did not select the goal");
            return;
        }
    }
    large->store().clearTargetSelection();
    finishFrame();
}
BENCHMARK(selectGoal)->Unit(benchmark::kMillisecond)->UseRealTime();

// The arrow keys in the Unsorted column's windows: right and left in turn, pressed on the window.
void arrowInWindows(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    large->store().activateTarget(TargetSelection::unassigned(), true);
    // Into the left column of the two-column window grid, so right and left both move.
    press(large->app->window(), Qt::Key_Left);
    finishFrame();
    bool right = false;
    for (auto _ : state) {
        const auto before = large->store().boardNavigation().selectedWindowID;
        right = !right;
        press(large->app->window(), right ? Qt::Key_Right : Qt::Key_Left);
        finishFrame();
        if (large->store().boardNavigation().selectedWindowID == before) {
            state.SkipWithError("the arrow did not move the window selection");
            return;
        }
    }
    large->store().clearTargetSelection();
    finishFrame();
}
BENCHMARK(arrowInWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke in the search field after "Window 1": a "0" typed, then taken back.
void searchKeystroke(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    QLineEdit* field = large->content->header()->searchField();
    field->setFocus();
    field->clear();
    for (const QChar c : QStringLiteral("Window 1"))
        QTest::keyClick(large->app->window()->windowHandle(), c.toLatin1());
    finishFrame();
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        press(large->app->window(), typed ? Qt::Key_0 : Qt::Key_Backspace);
        finishFrame();
    }
    if (large->store().searchText() != QStringLiteral("Window 1") && large->store().searchText() != "Window 10")
        state.SkipWithError("the keystrokes did not reach the store's search");
    field->clear();
    large->content->setFocus();
    finishFrame();
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// One capture round: one window's preview changes (the store captures the windows in turn,
// so most rounds change a card out of view, as on a user's board).
void newPreview(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    for (auto _ : state) {
        large->newPreviewRound();
        finishFrame();
    }
}
BENCHMARK(newPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the first goal's card growing: the animated progress set to the next value, as
// the card's animation does at each tick, through the flushed frame.
void expansionFrame(benchmark::State& state)
{
    LargeApp* large = LargeApp::shared(state);
    if (!large)
        return;
    large->store().activateTarget(TargetSelection::goal(large->goal(0).id), false);
    finishFrame();
    GoalColumn* column = large->column(0);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        column->setExpansionProgress(0.2 + 0.1 * step);
        finishFrame();
    }
    column->setExpansionProgress(1);
    large->store().clearTargetSelection();
    finishFrame();
}
BENCHMARK(expansionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- start-up

// From an empty process state to the first painted board: the store loads the saved board, the
// window is made at 1440 by 900 and shown, the first discovery lands, and the painted frame is
// on the server. The start-up of the application object itself is the shell's (AppBench).
void startUpToFirstPaint(benchmark::State& state)
{
    // The shared board's window, when the other cases made it, stays out of the way.
    if (LargeApp::instance())
        LargeApp::instance()->app->window()->hide();
    for (auto _ : state) {
        state.PauseTiming();
        auto fake = largeDesktop();
        state.ResumeTiming();
        auto store = std::make_unique<WindowStore>(fake->platform(), false);
        auto* content = new ContentView(*store, fake->platform(), true);
        auto window = std::make_unique<MainWindow>(content);
        window->resize(windowSize);
        bool painted = false;
        struct PaintWatch final : QObject {
            bool* painted;
            explicit PaintWatch(bool* p) : painted(p) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    *painted = true;
                return false;
            }
        } watch(&painted);
        content->installEventFilter(&watch);
        const QPointer<ContentView> shared = drivenBoard();
        drivenBoard() = content;
        window->show();
        store->startObserving();
        while (!painted || store->windows().isEmpty()) {
            fake->executor.runAll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        finishFrame();
        content->removeEventFilter(&watch);
        drivenBoard() = shared;
        state.PauseTiming();
        window.reset();
        store.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(startUpToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::fprintf(stderr, "BoardFrameBench skipped: Xvfb is not installed; it needs a real X server\n");
        return 0;
    }
    QString error;
    std::unique_ptr<testing::XServer> server = testing::XServer::start(&error);
    if (!server) {
        std::fprintf(stderr, "BoardFrameBench skipped: no display (%s)\n", qPrintable(error));
        return 0;
    }
    qputenv("DISPLAY", server->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    return runQtBenchmarks(argc, argv, [] { LargeApp::instance().reset(); });
}
