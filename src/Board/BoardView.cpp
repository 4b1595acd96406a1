/*
 * Draws the board from the store: two fixed columns, one column for each visible goal, the add
 * tile and the rail of goal chips. redraw() first renews derived lists, then compares each
 * column's inputs with those it was last given, and passes a new value only to columns whose
 * inputs differ. User actions run the other way, through callbacks in those values, to the store
 * or the screen. Changes in the store's lists are detected by whether they still share data with a
 * kept copy. A changed selection schedules a scroll with the screen; scrollTo() moves the board to
 * a column.
 */
#include "Board/BoardView.h"

#include "Board/AddGoalSheet.h"
#include "Board/AppIconCache.h"
#include "Board/ContentView.h"
#include "Board/GoalBreadcrumbRail.h"
#include "Board/GoalBreadcrumbRailChip.h"
#include "Board/GridOrderAccessible.h"
#include "Columns/AccessibleRole.h"
#include "Columns/ExpandableGoalCard.h"
#include "Columns/GoalColumn.h"
#include "Columns/Symbols.h"
#include "Columns/UnifiedTodoColumn.h"
#include "Columns/WaterfallLayout.h"
#include "Store/WindowStore.h"

#include <QAccessible>
#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamso {

// The scroll area's content: the grid, and the empty space around the columns, whose click clears
// the selection. A click that a column did not take arrives here too, so only a click on no child counts.
class BoardContent : public QWidget {
public:
    BoardContent(BoardView& board, QWidget* parent) : QWidget(parent), m_board(board) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
            m_board.backgroundClicked();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    // The grid gets this width (the viewport's, less the scroll bar when there is one), so the
    // column count the arrow keys move by is taken from it.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_board.writeColumnCount(false);
    }

private:
    BoardView& m_board;
};

namespace {

const QString unifiedID = QStringLiteral("unified-todos");
const QString unassignedID = QStringLiteral("unassigned");
} // namespace

BoardView::BoardView(ContentView& screen, WindowStore& store, Platform platform, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_store(store)
    , m_platform(platform)
    , m_reduceMotion(reduceMotion)
    , m_appIcons(new AppIconCache(platform.workspace, platform.executor, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized along with the viewport, so BoardContent::resizeEvent() learns of
    // each change of width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Screen readers meet the columns, and every column's window cards, in the order shown.
    GridOrderAccessible::install();
    m_content = new BoardContent(*this, m_scroll);
    m_content->setAutoFillBackground(false);
    m_layout = new WaterfallLayout(WaterfallSpec::board(), m_content);
    // drawnColumnCount() subtracts these margins again, so both must use the same contentPadding.
    m_layout->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    m_scroll->setWidget(m_content);
    row->addWidget(m_scroll, 1);

    // Live scrolling of any scroll area of the application (the board, a column's window list, a
    // sheet's list) pauses preview capture: the wheel over one and any drag of a scroll bar reach
    // the application's filter; the board's own bar also reports its steps and pages.
    qApp->installEventFilter(this);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // actionTriggered comes from actions on the bar and not from setValue(), so the animation in
    // scrollTo() does not count as live scrolling.
    connect(bar, &QScrollBar::actionTriggered, this, &BoardView::noteScrollActivity);

    // The fixed columns are added first and hold layout positions 0 and 1. redrawColumns() relies
    // on this when it moves the goals to position 2 and onwards.
    m_unified = new UnifiedTodoColumn(m_content);
    m_unified->setReduceMotion(reduceMotion);
    m_layout->addWidget(m_unified);
    m_unsorted = new GoalColumn(m_content);
    m_unsorted->setReduceMotion(reduceMotion);
    m_layout->addWidget(m_unsorted);

    // The tile keeps its own size and sits at the top leading corner of its grid cell.
    m_tileCell = new QWidget(m_content);
    auto* tileLayout = new QVBoxLayout(m_tileCell);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tile = new AddGoalTile(m_tileCell);
    tileLayout->addWidget(m_tile, 0, Qt::AlignLeft | Qt::AlignTop);
    tileLayout->addStretch(1);
    connect(m_tile, &QAbstractButton::clicked, this, [this] { m_screen.setAddingGoal(true); });
    m_layout->addWidget(m_tileCell);

    // The rail lies in a scroll area of its own: with many goals it is taller than the board, and
    // its height must not become the window's minimum. The wheel scrolls it; the bars stay hidden.
    m_railScroll = new QScrollArea(this);
    m_railScroll->setObjectName(QStringLiteral("railScroll"));
    m_railScroll->setFrameShape(QFrame::NoFrame);
    m_railScroll->setFixedWidth(int(ContentView::railWidthWithGoals));
    m_railScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_railScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_railScroll->setWidgetResizable(true);
    m_railScroll->viewport()->setAutoFillBackground(false);
    m_railCell = new QWidget(m_railScroll);
    m_railCell->setAutoFillBackground(false);
    auto* railLayout = new QVBoxLayout(m_railCell);
    // The bottom margin shows only when the rail is scrolled to its end: its rounded foot then
    // stands clear of the window's edge, as its head does at the top.
    railLayout->setContentsMargins(GoalBreadcrumbRail::padding, 16, GoalBreadcrumbRail::padding, 16);
    m_rail = new GoalBreadcrumbRail(m_railCell);
    railLayout->addWidget(m_rail, 0, Qt::AlignTop | Qt::AlignRight);
    railLayout->addStretch(1);
    m_railScroll->setWidget(m_railCell);
    row->addWidget(m_railScroll, 0);
    m_railScroll->hide();

    m_scrollAnimation = new QPropertyAnimation(bar, "value", this);
}

BoardView::~BoardView() = default;

// Maps a scroll identifier to its widget: the two fixed names first, then a goal's identifier in
// text form. Returns null for text that is no identifier and for a goal without a column, which
// scrollTo() turns into false.
QWidget* BoardView::column(const QString& scrollID) const
{
    if (scrollID == unifiedID)
        return m_unified;
    if (scrollID == unassignedID)
        return m_unsorted;
    const QUuid id = QUuid::fromString(scrollID);
    return id.isNull() ? nullptr : m_goalColumns.value(id);
}

QList<QWidget*> BoardView::gridItems() const
{
    QList<QWidget*> items;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget* widget = m_layout->itemAt(i)->widget())
            items.append(widget);
    return items;
}

void BoardView::noteScrollActivity()
{
    m_store.noteScrollActivity(m_platform.scheduler.now());
}

// Sits on the whole application and sees events before their receivers do. It only notes the time
// and returns the base class's result, false, so no event is swallowed. Keep it cheap, as events
// of every kind pass through here.
bool BoardView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // The wheel event may be aimed at a card or label deep inside a list, so its parents are
        // searched. The nearest scroll area is enough: one note for each delivery.
        for (QObject* object = watched; object; object = object->parent()) {
            if (qobject_cast<QAbstractScrollArea*>(object)) {
                noteScrollActivity();
                break;
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        if (qobject_cast<QScrollBar*>(watched)
            && (event->type() == QEvent::MouseButtonPress
                || static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton))
            noteScrollActivity();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void BoardView::backgroundClicked()
{
    m_store.clearTargetSelection();
}

void BoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchCoverage();
    writeColumnCount(true);
}

void BoardView::watchCoverage()
{
    if (!m_platform.occlusion)
        return;
    // The window is shown after its children's show events, so the first report comes with its
    // mapping. A new native window (a new id) is watched afresh.
    const quint64 windowId = window()->winId();
    if (windowId == m_watchedWindow)
        return;
    // The old watch is dropped before a new one is made. The rail is set to uncovered before
    // watch() is called, so a report made during that call would not be overwritten.
    m_coverageWatch.reset();
    m_watchedWindow = windowId;
    m_rail->setWindowCovered(false);
    m_coverageWatch =
        m_platform.occlusion->watch(windowId, [this](bool covered) { m_rail->setWindowCovered(covered); });
}

void BoardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Both stages of a scroll are stopped: the one the screen has scheduled and the one already
    // animating. A hidden board therefore does not go on moving.
    m_screen.cancelSelectionScroll();
    cancelScrollAnimation();
}

void BoardView::writeColumnCount(bool always)
{
    // The width of a hidden board may not be the one it will be shown with; showEvent() writes the
    // count when the time comes.
    if (!isVisible())
        return;
    const int count = drawnColumnCount();
    if (!always && m_writtenColumnCount == count)
        return;
    m_writtenColumnCount = count;
    m_store.setTargetGridColumnCount(count);
}

// Takes the margins off both sides: if contentPadding were 20, a content 1000 wide would leave 960
// for the columns.
int BoardView::drawnColumnCount() const
{
    // The layout's own arithmetic on the width it lays out in.
    return waterfallColumnCount(m_layout->spec(), m_content->width() - 2 * contentPadding);
}

void BoardView::redraw()
{
    // Columns come first, so the column of a newly selected goal exists by the time the scroll to
    // it is scheduled.
    redrawColumns();

    const TargetSelection target = m_store.boardNavigation().target;
    // m_lastTarget is empty at the first redraw, so the board does not scroll for the target it
    // starts with. Later redraws with the same target schedule nothing and leave the user's own
    // scrolling alone.
    const bool changed = m_lastTarget && !(*m_lastTarget == target);
    m_lastTarget = target;
    writeColumnCount(false);
    if (changed) {
        m_screen.scheduleSelectionScroll(target);
        if (target.isGoal())
            revealRailChip(target.goalID);
    }
}

// The goal is captured by identifier and its chip is looked up when the call runs, since a redraw
// in between may change the chips. A goal that has no chip by then is ignored, and the call is
// dropped if the board is destroyed first.
void BoardView::revealRailChip(const QUuid& goalID)
{
    // After the rail's new height has reached its scroll area, which happens later in this turn.
    QMetaObject::invokeMethod(
        this,
        [this, goalID] {
            for (GoalBreadcrumbRailChip* chip : m_rail->chips()) {
                if (chip->goal().id == goalID) {
                    m_railScroll->ensureWidgetVisible(chip, 0, GoalBreadcrumbRail::padding);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

// Renews cached lists only when their sources changed. isSharedWith() merely tests for the same
// data block, and the kept copies make this work: while a copy holds the block, a write to the
// store's list must detach to a new one, so the change shows as no longer shared. Without the
// copy, an edit in place would go unseen. Equal lists in different blocks only cost a
// recomputation.
void BoardView::refreshDerivedValues(const TamsoCopy& copy)
{
    const QList<Goal>& goals = m_store.goals();
    const QList<TodoItem>& unassigned = m_store.unassignedTodos();
    if (!goals.isSharedWith(m_goalsSource) || !unassigned.isSharedWith(m_unassignedSource)
        || m_languageSource != copy.language()) {
        const bool goalsChanged = !goals.isSharedWith(m_goalsSource) || m_languageSource != copy.language();
        m_entries = ContentView::unifiedTodoEntries(unassigned, goals, copy);
        if (goalsChanged) {
            std::vector<WindowMoveTarget> targets = ContentView::windowMoveTargets(goals, copy);
            // The revision rises only if the targets really differ, so a goal edit that leaves
            // them equal does not renew every column. Columns compare this number instead of the
            // whole list.
            if (targets != m_moveTargets) {
                m_moveTargets = std::move(targets);
                ++m_moveTargetsRevision;
            }
        }
        m_goalsSource = goals;
        m_unassignedSource = unassigned;
        m_languageSource = copy.language();
    }

    const QList<WindowItem>& windows = m_store.windows();
    // The search text counts as well, because it can change filteredWindows() while the windows
    // themselves stay the same.
    const bool windowsChanged = !windows.isSharedWith(m_windowsSource) || m_searchSource != m_store.searchText();
    if (windowsChanged) {
        // A goal whose windows stayed the same keeps its list, so its column sees the same value.
        QHash<QUuid, QList<WindowItem>> byGoal;
        for (const WindowItem& window : m_store.filteredWindows()) {
            if (window.goalID)
                byGoal[*window.goalID].append(window);
        }
        for (auto it = byGoal.begin(); it != byGoal.end(); ++it) {
            const auto kept = m_goalWindows.constFind(it.key());
            // An equal list is replaced by the kept one; the shared data lets the later comparison
            // in inputsChanged() finish at once.
            if (kept != m_goalWindows.cend() && *kept == *it)
                *it = *kept;
        }
        m_goalWindows = std::move(byGoal);
        m_goalsWithWindows.clear();
        // Built from the unfiltered windows, so a search that hides a goal's windows does not take
        // away its offer to show them all.
        for (const WindowItem& window : windows) {
            if (window.goalID)
                m_goalsWithWindows.insert(*window.goalID);
        }
    }
    // The Unsorted column puts windows with a preview first, so new previews may reorder it.
    if (windowsChanged || !m_store.previews().isSharedWith(m_previewsSource)) {
        QList<WindowItem> unsorted = m_store.windows(std::nullopt);
        if (unsorted != m_unsortedWindows)
            m_unsortedWindows = std::move(unsorted);
        m_previewsSource = m_store.previews();
    }
    m_windowsSource = windows;
    m_searchSource = m_store.searchText();
}

const BoardView::GoalTodos& BoardView::goalTodos(const Goal& goal)
{
    GoalTodos& kept = m_goalTodos[goal.id];
    if (!kept.source.isSharedWith(goal.todos)) {
        kept.source = goal.todos;
        kept.visible = goal.visibleTodos();
        kept.openCount = int(std::count_if(goal.todos.cbegin(), goal.todos.cend(),
                                           [](const TodoItem& todo) { return todo.isOpen(); }));
    }
    return kept;
}

// Stores the new inputs as well as comparing them, so a true result obliges the caller to pass a
// new value; otherwise the column stays out of date until another input changes. An empty `kept`
// marks a column that has had no value yet and counts as changed. Whatever a column shows must be
// covered by ColumnInputs, or handed over separately as previews are, or its changes will not
// reach the screen.
bool BoardView::inputsChanged(std::optional<ColumnInputs>& kept, ColumnInputs inputs)
{
    if (kept && *kept == inputs)
        return false;
    kept = std::move(inputs);
    return true;
}

void BoardView::redrawColumns()
{
    const TamsoCopy copy = m_store.copy();
    // Must run first: the lists and the revision compared below are renewed here.
    refreshDerivedValues(copy);
    const QList<Goal> visibleGoals = m_store.visibleGoals();
    const BoardNavigationState& navigation = m_store.boardNavigation();
    const std::vector<WindowMoveTarget>& moveTargets = m_moveTargets;
    const std::optional<quint32> selectedWindowID =
        navigation.layer == BoardNavigationLayer::windows ? navigation.selectedWindowID : std::nullopt;
    // The callbacks below outlive this call. They capture these references, which stand for the
    // store and the screen themselves, while goal identifiers are captured by value because those
    // locals do not last.
    WindowStore& store = m_store;
    ContentView& screen = m_screen;
    // Looks the image up when called, so a column that keeps its old value can still get the
    // current preview after refreshPreviews().
    const auto preview = [&store](quint32 windowID) -> std::optional<QImage> {
        const auto found = store.previews().constFind(windowID);
        if (found == store.previews().constEnd())
            return std::nullopt;
        return *found;
    };
    const auto previewMessage = [&store](const WindowItem& window) { return store.previewMessage(window); };
    const auto onScroll = [this] { noteScrollActivity(); };

    // Previews and their placeholder messages reach the cards through functions, not the value.
    const bool previewsChanged =
        !m_store.previews().isSharedWith(m_previewsHanded) || m_captureTrustHanded != m_store.isScreenCaptureTrusted();
    m_previewsHanded = m_store.previews();
    m_captureTrustHanded = m_store.isScreenCaptureTrusted();
    // Narrows the selection to the column that holds the window, so that moving it renews few
    // columns. From window 5 in goal A to window 7 in goal B, A's input goes from 5 to none and
    // B's from none to 7, while the others stay at none.
    const auto shownSelection = [&](const QList<WindowItem>& windows) -> std::optional<quint32> {
        if (!selectedWindowID)
            return std::nullopt;
        for (const WindowItem& window : windows)
            if (window.id == *selectedWindowID)
                return selectedWindowID;
        return std::nullopt;
    };

    // The All-todos column.
    if (inputsChanged(m_unifiedInputs,
                      {.entries = m_entries,
                       .language = copy.language(),
                       .selected = navigation.target == TargetSelection::unifiedTodos(),
                       .moveTargetsRevision = m_moveTargetsRevision})) {
        UnifiedTodoColumnValue value;
        value.entries = m_entries;
        value.copy = copy;
        value.onToggleTodo = [&store](QUuid todoID, std::optional<QUuid> goalID) { store.toggleTodo(todoID, goalID); };
        value.onCopyTodo = [&store](const TodoItem& todo) { store.copyTodo(todo); };
        value.onMoveTodo = [&store](QUuid moved, QUuid before) { store.moveTodo(moved, before); };
        value.onUpdateTodo = [&store](QUuid todoID, QString title, std::optional<QUuid> goalID) {
            store.updateTodo(todoID, title, goalID);
        };
        value.onAddTodo = [&store](QString title) { store.addTodo(title, std::nullopt); };
        value.moveTargets = moveTargets;
        value.onDeleteTodo = [&store](QUuid todoID, std::optional<QUuid> goalID) { store.deleteTodo(todoID, goalID); };
        value.onMoveTodoToTarget = [&store](QUuid todoID, std::optional<QUuid> from, std::optional<QUuid> to) {
            store.moveTodo(todoID, from, to);
        };
        value.onNavigate = [&screen](QUuid goalID, QUuid todoID) { screen.navigateToTodo(goalID, todoID); };
        value.isSelected = value.isExpanded = navigation.target == TargetSelection::unifiedTodos();
        value.onSelect = [&screen, &store] {
            screen.setSearchFocused(false);
            store.activateTarget(TargetSelection::unifiedTodos(), false);
        };
        m_unified->setValue(std::move(value));
    }

    // What the Unsorted column and every goal column share.
    const auto commonValue = [&](std::optional<QUuid> goalID) {
        GoalColumnValue value;
        value.copy = copy;
        // No goal means the Unsorted column. A goal without windows has no entry, and value() then
        // gives an empty list.
        value.windows = goalID ? m_goalWindows.value(*goalID) : m_unsortedWindows;
        value.onAssign = [&store, goalID](quint32 windowID) { store.assign(windowID, goalID); };
        value.onFocus = [&store](const WindowItem& window) { store.focus(window); };
        value.onCloseProcess = [&store](const WindowItem& window) { store.closeProcess(window); };
        value.windowMoveTargets = moveTargets;
        value.onMoveWindow = [&store](quint32 windowID, std::optional<QUuid> to) { store.assign(windowID, to); };
        value.preview = preview;
        value.previewMessage = previewMessage;
        value.goalID = goalID;
        value.onToggleTodo = [](QUuid) {};
        value.onCopyTodo = [](const TodoItem&) {};
        value.onMoveTodo = [](QUuid, QUuid) {};
        value.onUpdateTodo = [](QUuid, QString) {};
        value.onAddTodo = [](QString) {};
        value.moveTargets = moveTargets;
        value.onDeleteTodo = [](QUuid, std::optional<QUuid>) {};
        value.onMoveTodoToTarget = [](QUuid, std::optional<QUuid>, std::optional<QUuid>) {};
        value.selectedWindowID = selectedWindowID;
        value.onCreateGoal = [&screen] { screen.setAddingGoal(true); };
        value.appIcons = m_appIcons;
        value.onScrollActivity = onScroll;
        return value;
    };

    if (inputsChanged(m_unsortedInputs,
                      {.windows = m_unsortedWindows,
                       .language = copy.language(),
                       .selected = navigation.target == TargetSelection::unassigned(),
                       .shownSelectedWindow = shownSelection(m_unsortedWindows),
                       .moveTargetsRevision = m_moveTargetsRevision})) {
        GoalColumnValue value = commonValue(std::nullopt);
        value.title = copy.unsorted();
        value.subtitle = copy.unsortedSubtitle();
        value.accent = SystemColor::gray();
        value.isSelected = value.isExpanded = navigation.target == TargetSelection::unassigned();
        value.onSelect = [&screen, &store] {
            screen.setSearchFocused(false);
            store.activateTarget(TargetSelection::unassigned(), false);
        };
        m_unsorted->setValue(std::move(value));
    } else {
        // Without a new value the column still needs these two: the selection may have moved in
        // another column, and new previews are not part of the inputs.
        m_unsorted->setSelectedWindowID(selectedWindowID);
        if (previewsChanged)
            m_unsorted->refreshPreviews();
    }

    // Goal columns, kept by goal identifier so a column keeps its drafts and sheets while it moves.
    QSet<QUuid> present;
    QList<QUuid> order;
    for (const Goal& goal : visibleGoals) {
        const QUuid id = goal.id;
        present.insert(id);
        order.append(id);
        // A reference into m_goalColumns: a new goal gets a null entry, which the block below
        // fills. The loop body must not add to or erase from that container while the reference is
        // in use.
        GoalColumn*& column = m_goalColumns[id];
        if (!column) {
            column = new GoalColumn(m_content);
            column->setReduceMotion(m_reduceMotion);
            // The column goes in behind the tile for now. A new goal also changes `order`, so the
            // moves after the loop put it in its place.
            m_layout->addWidget(column);
            column->show();
        }
        const QList<WindowItem> windows = m_goalWindows.value(id);
        if (!inputsChanged(m_goalInputs[id],
                           {.goal = goal,
                            .windows = windows,
                            .language = copy.language(),
                            .selected = navigation.target == TargetSelection::goal(id),
                            .shownSelectedWindow = shownSelection(windows),
                            .reorderingGoals = !m_store.isAutoSortingGoals(),
                            .addingTodo = m_screen.todoEditingGoalID() == id,
                            .highlightedTodo = m_screen.highlightedTodoID(),
                            .moveTargetsRevision = m_moveTargetsRevision,
                            .canShowAllWindows = m_goalsWithWindows.contains(id)})) {
            column->setSelectedWindowID(selectedWindowID);
            if (previewsChanged)
                column->refreshPreviews();
            continue;
        }
        GoalColumnValue value = commonValue(id);
        value.title = goal.title;
        value.subtitle = copy.goalSubtitle();
        value.accent = color(goal.accent);
        const GoalTodos& todos = goalTodos(goal);
        value.todoCount = todos.openCount;
        value.priority = goal.priority;
        value.onChangePriority = [&store, id](GoalPriority priority) { store.setGoalPriority(priority, id); };
        value.isGoalReorderingEnabled = !m_store.isAutoSortingGoals();
        value.onMoveGoal = [&store](QUuid source, QUuid target) { store.moveGoal(source, target); };
        value.todos = todos.visible;
        value.onToggleTodo = [&store, id](QUuid todoID) { store.toggleTodo(todoID, id); };
        value.onCopyTodo = [&store](const TodoItem& todo) { store.copyTodo(todo); };
        value.onMoveTodo = [&store](QUuid moved, QUuid before) { store.moveTodo(moved, before); };
        value.onUpdateTodo = [&store, id](QUuid todoID, QString title) { store.updateTodo(todoID, title, id); };
        value.onAddTodo = [&store, id](QString title) { store.addTodo(title, id); };
        value.onDeleteTodo = [&store](QUuid todoID, std::optional<QUuid> goalID) { store.deleteTodo(todoID, goalID); };
        value.onMoveTodoToTarget = [&store](QUuid todoID, std::optional<QUuid> from, std::optional<QUuid> to) {
            store.moveTodo(todoID, from, to);
        };
        value.isAddingTodo = m_screen.todoEditingGoalID() == id;
        value.onRequestAddTodo = [&store, id] { store.requestAddTodo(id); };
        value.onCancelAddTodo = [&screen, &store] {
            screen.clearTodoEditingGoal();
            store.cancelTodoEditor();
        };
        value.isSelected = value.isExpanded = navigation.target == TargetSelection::goal(id);
        value.onSelect = [&screen, &store, id] {
            screen.setSearchFocused(false);
            store.activateTarget(TargetSelection::goal(id), false);
        };
        value.onAddTerminal = [&store, id] { store.createTerminal(id); };
        value.onAddChrome = [&store, id] { store.createChrome(id); };
        value.onAddExistingWindows = [&screen, id] { screen.setWindowPickerRequest(GoalWindowPickerRequest{id}); };
        value.canShowAllWindows = m_goalsWithWindows.contains(id);
        value.onShowAllWindows = [&store, id] { store.showAllWindows(id); };
        value.onRename = [&store, id](QString title) { store.renameGoal(id, title); };
        // Keeps a copy of the goal as it was drawn. The goal is one of the compared inputs, so a
        // change to it renews this callback too.
        value.onDelete = [&store, goal] { store.deleteGoal(goal); };
        value.highlightedTodoID = m_screen.highlightedTodoID();
        column->setValue(std::move(value));
    }
    for (auto it = m_goalColumns.begin(); it != m_goalColumns.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // deleteLater() lets a callback still running in the column return first, while hide()
        // takes it off the screen at once.
        m_layout->removeWidget(it.value());
        it.value()->deleteLater();
        it.value()->hide();
        m_goalTodos.remove(it.key());
        // The inputs must go with the column: if the goal came back with equal inputs, its new
        // column would otherwise count as unchanged and stay without a value.
        m_goalInputs.remove(it.key());
        it = m_goalColumns.erase(it);
    }
    // With three goals, the moves put them at positions 2, 3 and 4 and the tile at 5. Working
    // upwards leaves the places already filled untouched.
    if (order != m_goalOrder) {
        // Grid order is value order: the two fixed columns, the goals, then the tile.
        for (qsizetype i = 0; i < order.size(); ++i)
            m_layout->moveWidget(m_goalColumns.value(order[i]), int(i) + 2);
        m_layout->moveWidget(m_tileCell, int(order.size()) + 2);
        m_goalOrder = order;
        QAccessibleEvent reordered(m_content, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }

    if (m_tile->text() != copy.addGoal())
        m_tile->setText(copy.addGoal());
    setAccessibleNameIfChanged(m_tile, copy.addGoal());

    m_hasVisibleGoals = !visibleGoals.isEmpty();
    m_railScroll->setVisible(m_hasVisibleGoals);
    // The rail's chips follow the goals and the target only; the same ones leave it alone.
    const bool railChanged = !m_railGoals || !(m_railTarget == navigation.target) || *m_railGoals != visibleGoals
        || m_railLanguage != copy.language();
    if (m_hasVisibleGoals && railChanged) {
        m_railGoals = visibleGoals;
        m_railTarget = navigation.target;
        m_railLanguage = copy.language();
        GoalBreadcrumbRailValues railValues;
        railValues.goals = visibleGoals;
        railValues.selectedTarget = navigation.target;
        railValues.onSelect = [&screen](const Goal& goal) { screen.selectRailGoal(goal); };
        m_rail->setValues(std::move(railValues));
    }
}

void BoardView::cancelScrollAnimation()
{
    m_scrollAnimation->stop();
}

// Brings the column's top to just below the padding, or its middle to the middle of the viewport,
// and returns false if the identifier has no column. scrollStarted is emitted once for each
// accepted call, before the bar moves, even if the position turns out to be the same.
bool BoardView::scrollTo(const QString& scrollID, Anchor anchor, int milliseconds, bool selectionCurve)
{
    QWidget* target = column(scrollID);
    if (!target)
        return false;
    // Applies layout changes still pending, since a redraw may just have added or moved columns
    // and geometry() would otherwise be old.
    m_layout->activate();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int viewport = m_scroll->viewport()->height();
    QRect frame = target->geometry();
    // A card that is still growing or shrinking is centred by the height it is heading for.
    if (auto* card = qobject_cast<ExpandableGoalCard*>(target))
        frame.setHeight(card->isExpanded()
                            ? std::max(card->naturalHeight(frame.width()), int(ExpandableGoalCard::collapsedHeight))
                            : int(ExpandableGoalCard::collapsedHeight));
    // When centring, a frame with its middle at 1100 in a viewport 600 high gives 800. One with
    // its middle at 150 gives -150, which the clamp raises to the bar's minimum.
    int value = anchor == Anchor::top ? frame.top() - contentPadding : frame.center().y() - viewport / 2;
    value = std::clamp(value, bar->minimum(), bar->maximum());
    // A running animation would overwrite a value set directly, so it stops first in both cases. A
    // new animation then starts from wherever the bar has got to.
    m_scrollAnimation->stop();
    emit scrollStarted(scrollID, anchor);
    if (m_reduceMotion || milliseconds <= 0) {
        bar->setValue(value);
        return true;
    }
    // Each segment takes two control points and the end point (1, 1). Both curves slow down
    // towards the end; the selection curve covers more of its way early, because both its control
    // points are already at height 1.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    if (selectionCurve)
        curve.addCubicBezierSegment(QPointF(0.16, 1.0), QPointF(0.3, 1.0), QPointF(1, 1));
    else
        curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_scrollAnimation->setEasingCurve(curve);
    m_scrollAnimation->setDuration(milliseconds);
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(value);
    m_scrollAnimation->start();
    return true;
}

} // namespace tamso
