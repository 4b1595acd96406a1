#include "Board/ContentView.h"

#include "Board/AddGoalSheet.h"
#include "Board/BoardHeader.h"
#include "Board/BoardToast.h"
#include "Board/BoardView.h"
#include "Board/PermissionBanner.h"
#include "Board/WindowSelectionSheet.h"
#include "Columns/GoalColumn.h"
#include "Columns/PopupMenu.h"
#include "Columns/Symbols.h"
#include "Columns/WindowCard.h"
#include "Store/WindowStore.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace tamso {

ContentView::ContentView(WindowStore& store, Platform platform, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_platform(platform)
    , m_reduceMotion(reduceMotion)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColor::windowBackground());
    palette.setColor(QPalette::WindowText, SystemColor::primary());
    setPalette(palette);
    setAutoFillBackground(true);
    // The screen itself holds the keyboard focus at start, so no control (least of all the search
    // field, which would swallow the board keys) takes it by being first in the tab chain.
    setFocusPolicy(Qt::ClickFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new BoardHeader(store, this);
    m_header->setOnNewGoal([this] { setAddingGoal(true); });
    column->addWidget(m_header);

    m_banner = new PermissionBanner(this);
    column->addWidget(m_banner);

    m_divider = new QFrame(this);
    static_cast<QFrame*>(m_divider)->setFrameShape(QFrame::HLine);
    static_cast<QFrame*>(m_divider)->setFrameShadow(QFrame::Plain);
    m_divider->setFixedHeight(1);
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::WindowText, QColor(0, 0, 0, 28));
    m_divider->setPalette(dividerPalette);
    column->addWidget(m_divider);

    m_board = new BoardView(*this, store, platform, reduceMotion, this);
    column->addWidget(m_board, 1);

    m_toast = new BoardToast(reduceMotion ? 0 : toastFadeMilliseconds, this);

    m_addGoalSheet = new AddGoalSheet(this);
    m_addGoalSheet->onTitleEdited = [this](const QString& text) { m_newGoalTitle = text; };
    // Cancelling throws the draft title away, while a plain dismissal keeps it, so the next
    // opening shows the text again.
    m_addGoalSheet->onCancel = [this] {
        m_newGoalTitle.clear();
        setAddingGoal(false);
    };
    m_addGoalSheet->onSubmit = [this] { submitNewGoal(); };
    m_addGoalSheet->onDismiss = [this] { setAddingGoal(false); };

    // Every published value of the store redraws the screen, once per turn however many arrive.
    for (auto signal : {&WindowStore::windowsChanged, &WindowStore::goalsChanged, &WindowStore::unassignedTodosChanged,
                        &WindowStore::previewsChanged, &WindowStore::boardNavigationChanged,
                        &WindowStore::todoEditorGoalIDChanged, &WindowStore::toastMessageChanged,
                        &WindowStore::searchTextChanged, &WindowStore::isAccessibilityTrustedChanged,
                        &WindowStore::isScreenCaptureTrustedChanged, &WindowStore::languageChanged,
                        &WindowStore::isAutoSortingGoalsChanged, &WindowStore::isHidingGoalsWithoutOpenTodosChanged})
        connect(&store, signal, this, &ContentView::scheduleRedraw);
    // The counter is the signal, the goal the payload: a repeated request for one goal is seen again.
    connect(&store, &WindowStore::todoEditorRequestIDChanged, this, &ContentView::receiveTodoEditorRequest);

    redraw();
}

ContentView::~ContentView()
{
    // Nothing pending may reach a screen that is gone.
    cancelSelectionScroll();
    // The parts call back into the screen while they go (a sheet finishing, the board hiding), so
    // they go while the screen's own fields are still there.
    m_windowSheet = nullptr;
    // With m_windowSheet already null, a sheet finishing during its deletion no longer matches in
    // the finished handler and changes nothing. The list is a snapshot, so deleting children does
    // not disturb the loop.
    const QList<QWidget*> parts = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* part : parts)
        delete part;
    m_header = nullptr;
    m_banner = nullptr;
    m_divider = nullptr;
    m_board = nullptr;
    m_toast = nullptr;
    m_addGoalSheet = nullptr;
}

void ContentView::setAddingGoal(bool adding)
{
    if (m_isAddingGoal == adding)
        return;
    // The flag changes before the sheet is touched, so a call coming back from the sheet while it
    // hides finds nothing to do.
    m_isAddingGoal = adding;
    if (adding) {
        m_addGoalSheet->setTitleText(m_newGoalTitle);
        m_addGoalSheet->open();
        m_addGoalSheet->field()->setFocus();
    } else if (m_addGoalSheet->isVisible()) {
        m_addGoalSheet->hide();
    }
}

void ContentView::setNewGoalTitle(const QString& title)
{
    m_newGoalTitle = title;
    m_addGoalSheet->setTitleText(title);
}

void ContentView::submitNewGoal()
{
    // The store gets the title before the draft is cleared; an empty title is passed on as it is.
    m_store.createGoal(m_newGoalTitle);
    setNewGoalTitle(QString());
    setAddingGoal(false);
}

void ContentView::clearTodoEditingGoal()
{
    m_todoEditingGoalID.reset();
    scheduleRedraw();
}

void ContentView::setWindowPickerRequest(std::optional<GoalWindowPickerRequest> request)
{
    if (m_windowPickerRequest == request)
        return;
    m_windowPickerRequest = request;
    if (!request) {
        if (m_windowSheet) {
            WindowSelectionSheet* sheet = m_windowSheet;
            // The field is cleared before close(), because closing raises finished at once and its
            // handler acts only on the sheet still held here.
            m_windowSheet = nullptr;
            sheet->close();
            sheet->deleteLater();
        }
        return;
    }
    // Each presentation starts with an empty selection, search and message.
    if (m_windowSheet) {
        m_windowSheet->deleteLater();
        m_windowSheet = nullptr;
    }
    presentWindowSelectionSheet();
    // The goal may already be gone; then the call above withdraws the request and leaves no sheet
    // to open.
    if (m_windowSheet)
        m_windowSheet->open();
}

bool ContentView::isSearchFocused() const
{
    return m_header->searchField()->hasFocus();
}

void ContentView::setSearchFocused(bool focused)
{
    QLineEdit* field = m_header->searchField();
    if (focused)
        field->setFocus(Qt::OtherFocusReason);
    else if (field->hasFocus())
        field->clearFocus();
}

// Asks for both permissions and records both answers before opening the settings. The
// accessibility section opens only when screen capture was granted, so with both missing the user
// lands on screen recording.
void ContentView::openPermissionSettings()
{
    const bool accessibility = m_platform.accessibility.requestTrust();
    m_store.setAccessibilityTrusted(accessibility);
    const bool screenCapture = m_platform.windowServer.requestScreenCaptureAccess();
    m_store.setScreenCaptureTrusted(screenCapture);
    m_platform.workspace.openSettings(screenCapture ? SettingsSection::accessibility
                                                    : SettingsSection::screenRecording);
}

// Gives the identifiers BoardView::column() understands. Goal UUIDs are written without braces and
// in upper case; no selection has no column, hence nullopt.
std::optional<QString> ContentView::selectionScrollID(const TargetSelection& target)
{
    switch (target.kind) {
    case TargetSelection::Kind::goal: return target.goalID.toString(QUuid::WithoutBraces).toUpper();
    case TargetSelection::Kind::none: return std::nullopt;
    case TargetSelection::Kind::unifiedTodos: return QStringLiteral("unified-todos");
    case TargetSelection::Kind::unassigned: return QStringLiteral("unassigned");
    }
    return std::nullopt;
}

void ContentView::scheduleSelectionScroll(const TargetSelection& target)
{
    // Cancelled even if the new target has no column, so moving quickly through several targets
    // scrolls only to the last one, or nowhere after a deselection.
    cancelSelectionScroll();
    const std::optional<QString> scrollID = selectionScrollID(target);
    if (!scrollID)
        return;
    TaskHandle task = makeTaskHandle();
    m_selectionScrollTask = task;
    QPointer<ContentView> self(this);
    m_platform.scheduler.after(selectionScrollDelay, [self, task, id = *scrollID] {
        // Cancelling only marks the handle and the scheduled call still arrives, so it has to
        // check: the screen may be gone, or a newer target may have replaced this task.
        if (!self || task->isCancelled())
            return;
        self->m_board->scrollTo(id, BoardView::Anchor::center, 120, true);
    });
}

void ContentView::cancelSelectionScroll()
{
    if (m_selectionScrollTask)
        m_selectionScrollTask->cancel();
}

void ContentView::navigateToTodo(const QUuid& goalID, const QUuid& todoID)
{
    setSearchFocused(false);
    // The column's top does not move when it expands, so the scroll need not wait for the redraw
    // (which would also run inside the click of the column that called here).
    m_store.activateTarget(TargetSelection::goal(goalID), false);
    m_board->scrollTo(*selectionScrollID(TargetSelection::goal(goalID)), BoardView::Anchor::top, 200, false);
    m_highlightedTodoID = todoID;
    scheduleRedraw();
    QPointer<ContentView> self(this);
    m_platform.scheduler.after(todoHighlightDuration, [self, todoID] {
        if (!self || self->m_highlightedTodoID != todoID)
            return;
        self->m_highlightedTodoID.reset();
        self->scheduleRedraw();
    });
}

void ContentView::selectRailGoal(const Goal& goal)
{
    setSearchFocused(false);
    // If this changes the target, the next board redraw also schedules the delayed centring
    // scroll, which then follows the scroll to the top started here.
    m_store.activateTarget(TargetSelection::goal(goal.id), false);
    m_board->scrollTo(*selectionScrollID(TargetSelection::goal(goal.id)), BoardView::Anchor::top, 200, false);
}

QList<UnifiedTodoEntry> ContentView::unifiedTodoEntries(const QList<TodoItem>& unassignedTodos,
                                                        const QList<Goal>& goals, const TamsoCopy& copy)
{
    // The todos are sorted as places (order, goal, todo), cheap to move, and copied once in the end.
    struct Place {
        qint64 order;
        qsizetype goal; // -1: unassigned
        qsizetype todo;
    };
    std::vector<Place> places;
    places.reserve(size_t(unassignedTodos.size()));
    for (qsizetype t = 0; t < unassignedTodos.size(); ++t)
        places.push_back({unassignedTodos[t].order, -1, t});
    for (qsizetype g = 0; g < goals.size(); ++g) {
        const QList<TodoItem>& todos = goals[g].todos;
        for (qsizetype t = 0; t < todos.size(); ++t)
            if (todos[t].isOpen())
                places.push_back({todos[t].order, g, t});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.order < b.order; });
    QList<UnifiedTodoEntry> entries;
    entries.reserve(qsizetype(places.size()));
    const QString unsorted = copy.unsorted();
    for (const Place& place : places) {
        if (place.goal < 0) {
            entries.append(UnifiedTodoEntry{unassignedTodos[place.todo], std::nullopt, unsorted});
        } else {
            const Goal& goal = goals[place.goal];
            entries.append(UnifiedTodoEntry{goal.todos[place.todo], goal.id, goal.title});
        }
    }
    return entries;
}

std::vector<WindowMoveTarget> ContentView::windowMoveTargets(const QList<Goal>& goals, const TamsoCopy& copy)
{
    std::vector<WindowMoveTarget> targets;
    targets.reserve(size_t(goals.size()) + 1);
    targets.push_back(WindowMoveTarget{std::nullopt, copy.unsorted()});
    for (const Goal& goal : goals)
        targets.push_back(WindowMoveTarget{goal.id, goal.title});
    return targets;
}

// Runs a waiting redraw at once. The timer set for it later finds the flag off and does nothing,
// unless something new was scheduled meanwhile.
void ContentView::flushRedraw()
{
    if (m_redrawPending)
        redraw();
}

void ContentView::keyPressEvent(QKeyEvent* event)
{
    // Qt widgets have no keyboard trigger for context menus; the board gives its selection one.
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && openSelectionMenu()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ContentView::openSelectionMenu()
{
    const BoardNavigationState& navigation = m_store.boardNavigation();
    std::unique_ptr<QMenu> menu;
    QPoint at;
    if (navigation.layer == BoardNavigationLayer::windows && navigation.selectedWindowID) {
        for (WindowCard* card : m_board->findChildren<WindowCard*>()) {
            if (card->isVisible() && card->value().window.id == *navigation.selectedWindowID) {
                menu = card->makeContextMenu();
                at = card->mapToGlobal(card->rect().center());
                break;
            }
        }
    } else if (navigation.layer == BoardNavigationLayer::targets && navigation.target.isGoal()) {
        if (GoalColumn* column = m_board->goalColumn(navigation.target.goalID); column && column->isVisible()) {
            menu = column->makeHeaderContextMenu();
            at = column->mapToGlobal(QPoint(column->width() / 4, 32)); // over its header
        }
    }
    return popupMenu(std::move(menu), at);
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeToast();
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Previews are kept at the pixels the cards draw, so a sharper screen asks for more.
    m_store.setPreviewDevicePixelRatio(devicePixelRatioF());
    // The rest is for the first show only; repeating it would connect screenChanged again each
    // time.
    if (m_wasShown)
        return;
    m_wasShown = true;
    if (QWindow* handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this,
                [this] { m_store.setPreviewDevicePixelRatio(devicePixelRatioF()); });
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void ContentView::scheduleRedraw()
{
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QTimer::singleShot(0, this, [this] { flushRedraw(); });
}

void ContentView::redraw()
{
    m_redrawPending = false;
    const TamsoCopy copy = m_store.copy();

    m_header->redraw();

    PermissionBanner::Values banner;
    banner.isAccessibilityTrusted = m_store.isAccessibilityTrusted();
    banner.isScreenCaptureTrusted = m_store.isScreenCaptureTrusted();
    banner.screenRecordingNeeded = copy.screenRecordingNeeded();
    banner.screenRecordingDetail = copy.screenRecordingDetail();
    banner.accessibilityNeeded = copy.accessibilityNeeded();
    banner.accessibilityDetail = copy.accessibilityDetail();
    banner.buttonTitle = copy.openSystemSettings();
    banner.onRequest = [this] { openPermissionSettings(); };
    m_banner->setValues(std::move(banner));

    m_addGoalSheet->setTexts(
        {copy.createGoalTitle(), copy.createGoalPrompt(), copy.createGoalPlaceholder(), copy.cancel(), copy.create()});

    m_board->redraw();
    presentWindowSelectionSheet();

    m_toast->setMessage(m_store.toastMessage());
    placeToast();
    settleLayouts();

    ++m_redrawCount;
    emit redrawn();
}

void ContentView::settleLayouts()
{
    // A new value asks its parents for a new layout one level per pass of the event loop, and a child
    // shown asks for its paint on the next pass too. The repaint that the key or click behind the
    // redraw already asked for would come in between: the board would be painted half laid out and
    // then again. Sent now, they leave one paint of the finished board.
    constexpr int levels = 8; // the window area, its column's face, the column, the grid and above
    for (int level = 0; level < levels; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
}

void ContentView::receiveTodoEditorRequest()
{
    // Copied because the board's editor follows the screen's value; a repeated request for the
    // same goal brings the editor back after that value was cleared.
    m_todoEditingGoalID = m_store.todoEditorGoalID();
    scheduleRedraw();
}

void ContentView::presentWindowSelectionSheet()
{
    if (!m_windowPickerRequest)
        return;
    const QUuid goalID = m_windowPickerRequest->goalID;
    const auto goal = std::find_if(m_store.goals().cbegin(), m_store.goals().cend(),
                                   [&goalID](const Goal& g) { return g.id == goalID; });
    if (goal == m_store.goals().cend()) {
        // The goal went away while the sheet was open: nothing is left to add windows to.
        setWindowPickerRequest(std::nullopt);
        return;
    }
    if (!m_windowSheet) {
        m_windowSheet = new WindowSelectionSheet(this);
        WindowSelectionSheet* sheet = m_windowSheet;
        connect(sheet, &QDialog::finished, this, [this, sheet] {
            // A sheet that was replaced may finish late; only the current one may withdraw the
            // request.
            if (m_windowSheet == sheet)
                setWindowPickerRequest(std::nullopt);
        });
    }
    WindowSelectionSheetValues values;
    values.goal = *goal;
    values.goals = m_store.goals();
    values.windows = m_store.windows();
    values.previews = m_store.previews();
    values.copy = m_store.copy();
    WindowStore& store = m_store;
    // The goal's ID is captured by value because the sheet keeps the callback after this call
    // ends; the result of assign() goes back to the sheet.
    values.onConfirm = [&store, goalID](const QSet<quint32>& windowIDs) { return store.assign(windowIDs, goalID); };
    Workspace& workspace = m_platform.workspace;
    values.applicationIcon = [&workspace](qint32 pid) { return workspace.icon(pid); };
    m_windowSheet->setValues(std::move(values));
}

void ContentView::placeToast()
{
    m_toast->place(rect());
}

} // namespace tamso
