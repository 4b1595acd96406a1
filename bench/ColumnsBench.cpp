// The board's columns on a large board, offscreen: 100 goals of 30 todos, 500 todos in no goal and
// 200 windows with previews (180 in goals, 20 unsorted). The board is built as values, the way the
// board screen hands them to the columns. Aims: every column built and laid out once under 200 ms; a
// new value for one column after a todo toggle, through its repaint, under 4 ms; one frame of the card
// expansion under 8 ms. The floor is a plain widget of one card's size painted the same way, measured
// in the same run, so a noisy machine shows in both. Repaints are forced with repaint(), which paints
// the dirty region into the window's backing store at once.

#include "Columns/ExpandableGoalCard.h"
#include "Columns/GoalColumn.h"
#include "Columns/UnifiedTodoColumn.h"
#include "Columns/WaterfallLayout.h"
#include "support/LargeBoard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWindow>

#include <memory>
#include <vector>

using namespace tamso;

namespace {

using namespace tamso::bench;

constexpr quint32 windowsInGoals = 180;
constexpr int boardWidth = 1346; // four columns

// Every process has the one icon, as a filled icon cache answers.
class FixedAppIcons : public AppIconSource {
public:
    std::optional<QImage> icon(const WindowItem&, bool) override { return image; }
    QImage image;
};

struct BoardValues {
    QList<Goal> goals;
    QList<TodoItem> unassigned;
    QList<WindowItem> windows;
    QHash<quint32, QImage> previews;
    mutable FixedAppIcons appIcons; // handed to the columns, which may ask it

    BoardValues()
    {
        qint64 order = 0;
        goals = largeBoardGoals(order);
        unassigned = largeBoardUnassignedTodos(order);
        for (quint32 n = 1; n <= windowCount; ++n) {
            WindowItem window;
            window.id = n;
            window.processIdentifier = ownerOfWindow(n);
            window.ownerName = QStringLiteral("App %1").arg(window.processIdentifier);
            window.title = QStringLiteral("Window %1 — document").arg(n);
            window.isOnScreen = true;
            if (n <= windowsInGoals)
                window.goalID = goals[int((n - 1) % goalCount)].id;
            windows.append(window);
            // Captures are small images; each its own, so none shares a scaled pixmap.
            QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(int(n * 7) % 360, 60, 230));
            previews.insert(n, image);
        }
        appIcons.image = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
        appIcons.image.fill(Qt::blue);
    }

    std::vector<WindowMoveTarget> moveTargets() const
    {
        std::vector<WindowMoveTarget> targets{{std::nullopt, QStringLiteral("Unsorted")}};
        for (const Goal& goal : goals)
            targets.push_back({goal.id, goal.title});
        return targets;
    }

    GoalColumnValue goalValue(int index, const std::vector<WindowMoveTarget>& targets) const
    {
        GoalColumnValue value;
        const bool unsorted = index < 0;
        const Goal* goal = unsorted ? nullptr : &goals[index];
        value.title = unsorted ? QStringLiteral("Unsorted") : goal->title;
        value.subtitle = unsorted ? QStringLiteral("Windows in no goal") : QStringLiteral("Goal");
        value.copy = TamsoCopy(AppLanguage::english);
        value.accent = unsorted ? QColor(0x8E, 0x8E, 0x93) : color(goal->accent);
        for (const WindowItem& window : windows) {
            if (unsorted ? !window.goalID.has_value() : window.goalID == goal->id)
                value.windows.append(window);
        }
        value.windowMoveTargets = targets;
        value.moveTargets = targets;
        value.preview = [this](quint32 id) -> std::optional<QImage> {
            auto it = previews.constFind(id);
            return it == previews.constEnd() ? std::nullopt : std::optional<QImage>(*it);
        };
        value.previewMessage = [](const WindowItem&) -> std::optional<QString> { return std::nullopt; };
        value.appIcons = &appIcons;
        value.onAssign = [](quint32) {};
        value.onFocus = [](const WindowItem&) {};
        value.onCloseProcess = [](const WindowItem&) {};
        value.onMoveWindow = [](quint32, std::optional<QUuid>) {};
        value.onCreateGoal = [] {};
        value.onSelect = [] {};
        if (goal) {
            value.goalID = goal->id;
            value.todoCount = goal->todos.size();
            value.priority = goal->priority;
            value.todos = goal->visibleTodos();
            value.isGoalReorderingEnabled = true;
            value.onChangePriority = [](GoalPriority) {};
            value.onMoveGoal = [](QUuid, QUuid) {};
            value.onToggleTodo = [](QUuid) {};
            value.onCopyTodo = [](const TodoItem&) {};
            value.onMoveTodo = [](QUuid, QUuid) {};
            value.onUpdateTodo = [](QUuid, QString) {};
            value.onAddTodo = [](QString) {};
            value.onDeleteTodo = [](QUuid, std::optional<QUuid>) {};
            value.onMoveTodoToTarget = [](QUuid, std::optional<QUuid>, std::optional<QUuid>) {};
            value.onRequestAddTodo = [] {};
            value.onCancelAddTodo = [] {};
            value.onAddTerminal = [] {};
            value.onAddChrome = [] {};
            value.onAddExistingWindows = [] {};
            value.canShowAllWindows = true;
            value.onShowAllWindows = [] {};
            value.onRename = [](QString) {};
            value.onDelete = [] {};
        }
        return value;
    }

    UnifiedTodoColumnValue unifiedValue(const std::vector<WindowMoveTarget>& targets) const
    {
        UnifiedTodoColumnValue value;
        value.copy = TamsoCopy(AppLanguage::english);
        for (const TodoItem& todo : unassigned)
            value.entries.append({todo, std::nullopt, QStringLiteral("Unsorted")});
        for (const Goal& goal : goals) {
            for (const TodoItem& todo : goal.todos) {
                if (todo.isOpen())
                    value.entries.append({todo, goal.id, goal.title});
            }
        }
        value.moveTargets = targets;
        value.onToggleTodo = [](QUuid, std::optional<QUuid>) {};
        value.onCopyTodo = [](const TodoItem&) {};
        value.onMoveTodo = [](QUuid, QUuid) {};
        value.onUpdateTodo = [](QUuid, QString, std::optional<QUuid>) {};
        value.onAddTodo = [](QString) {};
        value.onDeleteTodo = [](QUuid, std::optional<QUuid>) {};
        value.onMoveTodoToTarget = [](QUuid, std::optional<QUuid>, std::optional<QUuid>) {};
        value.onNavigate = [](QUuid, QUuid) {};
        value.onSelect = [] {};
        return value;
    }
};

const BoardValues& board()
{
    static const BoardValues values;
    return values;
}

// A shown window paints only once the platform has exposed it.
void waitForExposure(QWidget* window)
{
    for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The board's grid with every column in it: the All-todos column, the Unsorted column, then the goals.
struct Board {
    std::unique_ptr<QWidget> widget;
    UnifiedTodoColumn* unified = nullptr;
    std::vector<GoalColumn*> goals; // index 0 is the Unsorted column

    // Builds the columns and lays them out; `expose` also waits for the window's first paint, which the
    // repaint benchmarks need.
    // The values of one redraw, made before the columns are: the store's work, not the columns'.
    struct Values {
        UnifiedTodoColumnValue unified;
        std::vector<GoalColumnValue> goals; // index 0 is the Unsorted column
    };
    static Values makeValues()
    {
        const BoardValues& values = board();
        const std::vector<WindowMoveTarget> targets = values.moveTargets();
        Values made{values.unifiedValue(targets), {}};
        for (int g = -1; g < goalCount; ++g)
            made.goals.push_back(values.goalValue(g, targets));
        return made;
    }

    void build(bool expose = true) { build(makeValues(), expose); }
    void build(Values values, bool expose)
    {
        // A real top-level window of the offscreen platform: repaints go through its backing store,
        // the way the board's do on screen.
        widget = std::make_unique<QWidget>();
        auto* layout = new WaterfallLayout(WaterfallSpec::board(), widget.get());
        unified = new UnifiedTodoColumn;
        unified->setReduceMotion(true);
        unified->setValue(std::move(values.unified));
        layout->addWidget(unified);
        for (GoalColumnValue& value : values.goals) {
            auto* column = new GoalColumn;
            column->setReduceMotion(true);
            column->setValue(std::move(value));
            layout->addWidget(column);
            goals.push_back(column);
        }
        widget->resize(boardWidth, layout->heightForWidth(boardWidth));
        widget->show();
        layout->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (expose)
            waitForExposure(widget.get());
    }
};

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Whether repainting `widget` over `area` really paints `target` (a window never exposed paints nothing,
// and a benchmark of that would measure nothing).
bool paints(QWidget* widget, QWidget* target, const QRect& area)
{
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    target->installEventFilter(&counter);
    widget->repaint(area);
    target->removeEventFilter(&counter);
    return counter.paints > 0;
}

void BM_Floor_PaintPlainCard(benchmark::State& state)
{
    // The same repaint as the benchmarks below, of a plain widget of one card's size.
    QWidget plain;
    plain.resize(320, 292);
    plain.setAutoFillBackground(true);
    plain.show();
    waitForExposure(&plain);
    if (!paints(&plain, &plain, plain.rect())) {
        state.SkipWithError("the repaint painted nothing");
        return;
    }
    for (auto _ : state)
        plain.repaint();
}
BENCHMARK(BM_Floor_PaintPlainCard)->Unit(benchmark::kMillisecond);

void BM_BuildAndLayOutEveryColumn(benchmark::State& state)
{
    board();
    for (auto _ : state) {
        state.PauseTiming();
        Board::Values values = Board::makeValues();
        state.ResumeTiming();
        Board built;
        built.build(std::move(values), false);
        state.PauseTiming();
        built.widget.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndLayOutEveryColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ToggleTodoThroughRepaint(benchmark::State& state)
{
    Board built;
    built.build();
    const std::vector<WindowMoveTarget> targets = board().moveTargets();
    GoalColumn* column = built.goals[1 + 40];
    GoalColumnValue value = board().goalValue(40, targets);
    if (!paints(column, column, column->rect())) {
        state.SkipWithError("the repaint painted nothing");
        return;
    }
    for (auto _ : state) {
        // The value the board would hand over after toggleTodo: the first todo changes state.
        state.PauseTiming();
        GoalColumnValue next = value;
        next.todos[0].status = next.todos[0].status == TodoStatus::todo ? TodoStatus::ing : TodoStatus::todo;
        value = next;
        state.ResumeTiming();
        column->setValue(std::move(next));
        settle();
        column->repaint();
    }
}
BENCHMARK(BM_ToggleTodoThroughRepaint)->Unit(benchmark::kMillisecond);

void BM_ToggleTodoInTheAllTodosColumn(benchmark::State& state)
{
    Board built;
    built.build();
    const std::vector<WindowMoveTarget> targets = board().moveTargets();
    UnifiedTodoColumnValue value = board().unifiedValue(targets);
    if (!paints(built.unified, built.unified, built.unified->rect())) {
        state.SkipWithError("the repaint painted nothing");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        UnifiedTodoColumnValue next = value;
        TodoItem& todo = next.entries[0].todo;
        todo.status = todo.status == TodoStatus::todo ? TodoStatus::ing : TodoStatus::todo;
        value = next;
        state.ResumeTiming();
        built.unified->setValue(std::move(next));
        settle();
        built.unified->repaint();
    }
}
BENCHMARK(BM_ToggleTodoInTheAllTodosColumn)->Unit(benchmark::kMillisecond);

void BM_CardExpansionFrame(benchmark::State& state)
{
    Board built;
    built.build();
    // The goal with the most windows and todos, in the first row so it grows over three rows below.
    GoalColumn* column = built.goals[1];
    column->setReduceMotion(false);
    column->setExpanded(true);
    QPropertyAnimation* animation = column->animation();
    if (!animation) {
        state.SkipWithError("the card did not animate");
        return;
    }
    animation->pause();
    if (!paints(built.widget.get(), column, column->geometry())) {
        state.SkipWithError("the repaint painted nothing");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // One frame: the animation steps, the grid lays the card out again, the area it covers repaints.
        animation->setCurrentTime(1 + (frame++ % 150));
        settle();
        const QRect area = column->geometry().adjusted(-12, -12, 12, 16);
        built.widget->repaint(area);
    }
}
BENCHMARK(BM_CardExpansionFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
