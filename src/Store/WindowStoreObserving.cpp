/*
 * Keeps the store's window list in step with the desktop by polling, and answers which windows
 * each board column shows. Discovery runs either at once in refresh or on the executor in
 * refreshInBackground, and both hand their result to applyDiscoveredWindows. That step attaches
 * goals from the stored assignments, publishes the list if it differs and then repairs the
 * selection. m_windowRefreshTask lets one background discovery run at a time, and cancelling its
 * handle is what makes a late result disappear.
 */
#include "Model/WindowDiscovery.h"
#include "Store/WindowStore.h"

#include <QPointer>

#include <algorithm>

namespace tamso {

void WindowStore::startObserving()
{
    // The timer doubles as the running flag: a second start does nothing until stopObserving has
    // reset it.
    if (m_refreshTimer)
        return;
    refresh();

    // The timers hold the store weakly and hand their work to the next turn of the main loop.
    QPointer<WindowStore> self(this);
    Scheduler* scheduler = &m_platform.scheduler;
    m_refreshTimer = scheduler->scheduleRepeating(2.0, [self, scheduler] {
        if (!self)
            return;
        scheduler->post([self] {
            if (self)
                self->refreshInBackground();
        });
    });
    // Each tick captures at most one window, so a round over 10 windows takes about 6 s.
    m_previewTimer = scheduler->scheduleRepeating(0.6, [self, scheduler] {
        if (!self)
            return;
        scheduler->post([self, scheduler] {
            // The time is read when the posted work runs, so the scroll pause is judged by the
            // current moment and not by when the timer fired.
            if (self)
                self->refreshPreviews(scheduler->now());
        });
    });
    // Comes after refresh, which fills the window list the first capture picks from.
    refreshPreviews(scheduler->now());
}

void WindowStore::stopObserving()
{
    m_refreshTimer.reset();
    m_previewTimer.reset();
    // The merge clears its own fields when it sees the cancellation.
    cancelTask(m_previewCaptureTask);
    cancelTask(m_previewRefreshTask);
    // Cleared as well as cancelled: the cancelled delivery does not reset this field, and a handle
    // left here would block later background refreshes.
    abandonTask(m_windowRefreshTask);
    publishWindows({});
    publishPreviews({});
}

void WindowStore::refresh()
{
    // A background discovery still running finishes, but its result is dropped.
    abandonTask(m_windowRefreshTask);
    updatePermissionState();
    QList<WindowItem> discovered;
    // Without the permission the list stays empty, and applying it removes the windows from the
    // board.
    if (m_isScreenCaptureTrusted) {
        discovered =
            WindowDiscovery::visibleWindows(m_platform.workspace.currentProcessIdentifier(), m_platform.windowServer,
                                            m_platform.accessibility, m_platform.workspace);
    }
    applyDiscoveredWindows(discovered);
}

void WindowStore::refreshInBackground()
{
    // A discovery that takes longer than the 2 s interval makes ticks skip instead of piling up.
    if (m_windowRefreshTask)
        return;
    updatePermissionState();
    // Read before the job starts, so the work on the executor uses copies and platform pointers
    // and does not touch the store.
    const bool trusted = m_isScreenCaptureTrusted;
    const qint32 ownProcessIdentifier = m_platform.workspace.currentProcessIdentifier();

    const TaskHandle task = makeTaskHandle();
    m_windowRefreshTask = task;
    QPointer<WindowStore> self(this);
    WindowServer* windowServer = &m_platform.windowServer;
    Accessibility* accessibility = &m_platform.accessibility;
    Workspace* workspace = &m_platform.workspace;
    m_platform.executor.run<WindowDiscoveryBatch>(
        [task, trusted, ownProcessIdentifier, windowServer, accessibility, workspace] {
            WindowDiscoveryBatch batch;
            // Abandoned before it started: its delivery drops the result anyway.
            if (trusted && !task->isCancelled())
                batch.windows =
                    WindowDiscovery::visibleWindows(ownProcessIdentifier, *windowServer, *accessibility, *workspace);
            return batch;
        },
        [self, task](WindowDiscoveryBatch batch) {
            // A cancelled task leaves the field alone: its canceller cleared it already.
            if (!self || task->isCancelled())
                return;
            self->applyDiscoveredWindows(batch.windows);
            // Applying the windows publishes, and a handler may destroy the store or start another
            // refresh. Hence the second look at self, and the comparison that keeps a newer task's
            // handle in place.
            if (self && self->m_windowRefreshTask == task)
                self->m_windowRefreshTask.reset();
        });
}

void WindowStore::updatePermissionState()
{
    // Both are asked before either is assigned; an unchanged answer publishes nothing, so the
    // 2 s poll does not redraw the board.
    const bool accessibilityTrusted = m_platform.accessibility.isProcessTrusted();
    const bool screenCaptureTrusted = m_platform.windowServer.hasScreenCaptureAccess();
    if (accessibilityTrusted != m_isAccessibilityTrusted)
        setAccessibilityTrusted(accessibilityTrusted);
    if (screenCaptureTrusted != m_isScreenCaptureTrusted)
        setScreenCaptureTrusted(screenCaptureTrusted);
}

void WindowStore::applyDiscoveredWindows(const QList<WindowItem>& discoveredWindows)
{
    migrateLegacyTerminalAssignments(discoveredWindows);

    QSet<QUuid> goalIDs;
    goalIDs.reserve(m_goals.size());
    for (const Goal& goal : m_goals)
        goalIDs.insert(goal.id);

    QList<WindowItem> merged;
    merged.reserve(discoveredWindows.size());
    for (const WindowItem& discovered : discoveredWindows) {
        WindowItem window = discovered;
        // Assignments are keyed by the identifier as decimal text, so window 42 is found under
        // "42". An entry naming a goal that no longer exists counts as unassigned.
        const auto entry = m_assignments.constFind(QString::number(window.id));
        if (entry != m_assignments.constEnd() && goalIDs.contains(*entry))
            window.goalID = *entry;
        else
            window.goalID.reset();
        merged.append(std::move(window));
    }
    // An unchanged poll publishes nothing.
    if (merged != m_windows)
        publishWindows(std::move(merged));

    // Must precede the layer check, which would otherwise look for windows of a goal that is gone.
    if (m_boardNavigation.target.isGoal() && !goalIDs.contains(m_boardNavigation.target.goalID))
        setBoardNavigationIfChanged(BoardNavigationState::idle());

    // The list honours the search text, so a selected window that no longer matches is treated
    // like a closed one: the first listed window takes its place, or the targets layer if none is
    // left.
    if (m_boardNavigation.layer == BoardNavigationLayer::windows) {
        const TargetSelection target = m_boardNavigation.target;
        const QList<WindowItem> list = windows(target);
        if (list.isEmpty()) {
            setBoardNavigationIfChanged({target, BoardNavigationLayer::targets, std::nullopt});
            return;
        }
        const auto selected = m_boardNavigation.selectedWindowID;
        const bool stillListed = selected
            && std::any_of(list.cbegin(), list.cend(), [&selected](const WindowItem& w) { return w.id == *selected; });
        if (!stillListed)
            setBoardNavigationIfChanged({target, BoardNavigationLayer::windows, list.first().id});
    }
}

QList<WindowItem> WindowStore::filteredWindows() const
{
    const QString needle = m_searchText.trimmed();
    if (needle.isEmpty())
        return m_windows;
    QList<WindowItem> result;
    for (const WindowItem& window : m_windows) {
        const QString trimmedTitle = window.title.trimmed();
        // A window with a blank title is matched by its owner name. The owner name is also
        // searched when there is a title, so either can produce the hit.
        const QString& displayTitle = trimmedTitle.isEmpty() ? window.ownerName : trimmedTitle;
        if (displayTitle.contains(needle, Qt::CaseInsensitive)
            || window.ownerName.contains(needle, Qt::CaseInsensitive))
            result.append(window);
    }
    return result;
}

QList<WindowItem> WindowStore::windows(std::optional<QUuid> goalID) const
{
    QList<WindowItem> result;
    for (const WindowItem& window : filteredWindows()) {
        // Two empty optionals compare equal, so passing no goal selects exactly the windows
        // without one.
        if (window.goalID != goalID)
            continue;
        // The Unsorted column shows only what the user can see now; a goal shows all its windows.
        if (!goalID && (!window.isOnScreen || window.isMinimized))
            continue;
        result.append(window);
    }
    if (!goalID) {
        // Windows with a preview come first, and both groups keep their order: 1, 2, 3, 4 with
        // previews for 2 and 4 become 2, 4, 1, 3. A position can therefore shift as previews
        // arrive, while the identifier stays valid.
        std::stable_partition(result.begin(), result.end(),
                              [this](const WindowItem& window) { return m_previews.contains(window.id); });
    }
    return result;
}

QList<WindowItem> WindowStore::windows(const TargetSelection& target) const
{
    switch (target.kind) {
    case TargetSelection::Kind::goal: return windows(std::optional<QUuid>(target.goalID));
    case TargetSelection::Kind::unassigned: return windows(std::optional<QUuid>());
    case TargetSelection::Kind::none:
    case TargetSelection::Kind::unifiedTodos: break;
    }
    return {};
}

} // namespace tamso
