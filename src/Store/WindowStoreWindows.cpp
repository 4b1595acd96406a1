/*
 * Ties desktop windows to goals, and raises, opens and closes those windows. Assigning edits a
 * copy of the window list, records the goal in m_assignments under the window number written as
 * text, publishes the copy and then saves. Raising turns a stored WindowItem into a matching
 * accessibility element and hands that to the platform, which needs accessibility trust. Creating
 * a window launches an application, then refreshes on a timer until an unknown window with the
 * same bundle identifier appears and can be assigned. The delayed callbacks hold the store through
 * a QPointer, so they do nothing once it is destroyed.
 */
#include "Store/WindowStore.h"

#include "Store/StoreLookup.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamso {

namespace {

// Largest difference accepted in x, y, width and height alike, bounds included: a stored x of 100
// matches an element at 92 or 108 but not at 109.
constexpr double frameTolerance = 8.0;
// Seconds between asking a process to quit and reading the windows again, since the process may
// need a moment to go.
constexpr double quitRefreshDelay = 0.4;
// Together with the round limit this bounds the wait: 20 rounds of 0.25 seconds give up about 5
// seconds after the launch.
constexpr double newWindowPollInterval = 0.25;
constexpr int newWindowPollRounds = 20;

// A pass counts only when exactly one element passes it.
template <class Predicate>
std::optional<AccessibilityElement> onlyMatch(const QList<AccessibilityElement>& elements, Predicate passes)
{
    std::optional<AccessibilityElement> match;
    for (const AccessibilityElement& element : elements) {
        if (!passes(element))
            continue;
        // A second passing element makes the test ambiguous, so it counts as no match and the
        // caller can try its next criterion.
        if (match)
            return std::nullopt;
        match = element;
    }
    return match;
}

} // namespace

// Without a goal the window becomes unassigned. An unknown window or goal changes nothing and
// saves nothing.
void WindowStore::assign(quint32 windowID, std::optional<QUuid> goalID)
{
    const auto it = std::find_if(m_windows.cbegin(), m_windows.cend(),
                                 [windowID](const WindowItem& window) { return window.id == windowID; });
    if (it == m_windows.cend())
        return;
    if (goalID && !containsGoal(m_goals, *goalID))
        return;
    // The iterator belongs to the current list, so its position is kept as an index for use in the
    // copy below.
    const qsizetype index = it - m_windows.cbegin();
    const QString key = QString::number(windowID);
    if (goalID)
        m_assignments.insert(key, *goalID);
    else
        m_assignments.remove(key);
    // The assignment is recorded before the list is published, so code that reacts to the publish
    // finds it in place.
    QList<WindowItem> windows = m_windows;
    windows[index].goalID = goalID;
    publishWindows(std::move(windows));
    saveState();
}

// Moves several windows to one goal, or none of them: with windows 1, 2 and 3 known, a request for
// 2 and 9 returns false and leaves 2 where it was. An empty request is refused too.
bool WindowStore::assign(const QSet<quint32>& windowIDs, const QUuid& goalID)
{
    if (windowIDs.isEmpty() || !containsGoal(m_goals, goalID))
        return false;
    QSet<quint32> known;
    known.reserve(m_windows.size());
    for (const WindowItem& window : m_windows)
        known.insert(window.id);
    // Given a set, contains is true when that whole set is included, so one unknown number is
    // enough to refuse.
    if (!known.contains(windowIDs))
        return false;
    QList<WindowItem> windows = m_windows;
    for (WindowItem& window : windows) {
        if (!windowIDs.contains(window.id))
            continue;
        m_assignments.insert(QString::number(window.id), goalID);
        window.goalID = goalID;
    }
    publishWindows(std::move(windows));
    saveState();
    return true;
}

// Selects the window's column on the board first, then tries to bring the window forward. The
// selection therefore moves even when trust is absent or the process has ended.
void WindowStore::focus(const WindowItem& window)
{
    const TargetSelection target =
        window.goalID ? TargetSelection::goal(*window.goalID) : TargetSelection::unassigned();
    // The comparison covers the target alone: if the board is already inside this column's
    // windows, its layer and selected window stay as they are. A different target starts again in
    // the targets layer.
    if (m_boardNavigation.target != target)
        publishBoardNavigation({target, BoardNavigationLayer::targets, std::nullopt});
    if (!m_isAccessibilityTrusted)
        return;
    if (!m_platform.workspace.runningApplication(window.processIdentifier))
        return;
    const auto elements = m_platform.accessibility.windows(window.processIdentifier);
    if (!elements)
        return;
    if (const auto element = accessibilityWindow(window, *elements))
        raiseWindowElement(*element, window.processIdentifier);
}

void WindowStore::showAllWindows(const QUuid& goalID)
{
    if (!containsGoal(m_goals, goalID))
        return;
    // Copies are collected before the navigation changes, so the loop below does not depend on
    // what a reaction to that change does to m_windows.
    QList<WindowItem> goalWindows;
    for (const WindowItem& window : m_windows) {
        if (window.goalID == goalID)
            goalWindows.append(window);
    }
    setBoardNavigationIfChanged({TargetSelection::goal(goalID), BoardNavigationLayer::targets, std::nullopt});
    if (!m_isAccessibilityTrusted || goalWindows.isEmpty())
        return;

    // Last to first, so the goal's first window ends frontmost. A failed read is not cached, so
    // the process's next window asks again.
    QHash<qint32, QList<AccessibilityElement>> elementsByProcess;
    for (auto it = goalWindows.crbegin(); it != goalWindows.crend(); ++it) {
        const WindowItem& window = *it;
        if (!m_platform.workspace.runningApplication(window.processIdentifier))
            continue;
        // One successful read serves the whole process: three windows of the same process cost one
        // query rather than three.
        auto cached = elementsByProcess.constFind(window.processIdentifier);
        if (cached == elementsByProcess.constEnd()) {
            const auto elements = m_platform.accessibility.windows(window.processIdentifier);
            if (!elements)
                continue;
            cached = elementsByProcess.insert(window.processIdentifier, *elements);
        }
        if (const auto element = accessibilityWindow(window, *cached))
            raiseWindowElement(*element, window.processIdentifier);
    }
}

void WindowStore::activateSelection()
{
    // Worked on as a copy, because the calls below can publish a new navigation state while this
    // one is still in use.
    const BoardNavigationState state = m_boardNavigation;
    if (state.layer == BoardNavigationLayer::targets) {
        if (state.target.kind == TargetSelection::Kind::none)
            return;
        activateTarget(state.target, true);
        return;
    }
    if (!state.selectedWindowID)
        return;
    // The selected number is looked up in the target's present windows, so a window that has gone
    // since it was selected is ignored.
    const QList<WindowItem> list = windows(state.target);
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&state](const WindowItem& window) { return window.id == *state.selectedWindowID; });
    if (it != list.cend())
        focus(*it);
}

// Ends the whole process, so its other windows are affected as well. This application's own
// process is refused.
void WindowStore::closeProcess(const WindowItem& window)
{
    Workspace& workspace = m_platform.workspace;
    if (window.processIdentifier == workspace.currentProcessIdentifier())
        return;
    if (!workspace.runningApplication(window.processIdentifier))
        return;
    // The window list is not edited here; the delayed refresh shows what is really left.
    workspace.terminate(window.processIdentifier);
    QPointer<WindowStore> self(this);
    m_platform.scheduler.after(quitRefreshDelay, [self] {
        if (self)
            self->refresh();
    });
}

void WindowStore::createTerminal(const QUuid& goalID)
{
    createWindow(LaunchableApplication::terminal, goalID);
}

void WindowStore::createChrome(const QUuid& goalID)
{
    createWindow(LaunchableApplication::chrome, goalID);
}

void WindowStore::createWindow(LaunchableApplication application, const QUuid& goalID)
{
    if (!containsGoal(m_goals, goalID))
        return;
    const QString bundleIdentifier = m_platform.workspace.bundleIdentifier(application);
    // The numbers listed before the launch are the baseline: a later window with this bundle
    // identifier and another number is taken for the new one.
    QSet<quint32> known;
    for (const WindowItem& window : m_windows) {
        if (window.bundleIdentifier && *window.bundleIdentifier == bundleIdentifier)
            known.insert(window.id);
    }
    if (!m_platform.workspace.launchNewWindow(application))
        return;
    pollForNewWindow(application, goalID, std::move(known), bundleIdentifier, 0);
}

// Waits one interval, then runs the given round of the new-window poll.
void WindowStore::pollForNewWindow(LaunchableApplication application, QUuid goalID, QSet<quint32> known,
                                   QString bundleIdentifier, int round)
{
    QPointer<WindowStore> self(this);
    // The lambda is mutable so that the last step can move the captured set and string into the
    // following round.
    m_platform.scheduler.after(
        newWindowPollInterval,
        [self, application, goalID, known = std::move(known), bundleIdentifier = std::move(bundleIdentifier),
         round]() mutable {
            if (!self)
                return;
            self->refresh();
            // A refresh can run code that destroys the store, so the pointer is tested again
            // before its members are read.
            if (!self)
                return;
            // The number is taken before assigning, since assign replaces the list being searched.
            const QList<WindowItem>& listed = std::as_const(self->m_windows);
            const auto candidate = std::find_if(listed.cbegin(), listed.cend(), [&](const WindowItem& window) {
                return window.bundleIdentifier && *window.bundleIdentifier == bundleIdentifier
                    && !known.contains(window.id);
            });
            if (candidate != listed.cend()) {
                const quint32 number = candidate->id;
                // The goal may have been deleted during the wait; assign checks it again and then
                // changes nothing.
                self->assign(number, goalID);
                if (self)
                    self->activateTarget(TargetSelection::goal(goalID), false);
                return;
            }
            // Rounds count from 0, so round 19 is the last one and no further timer is started
            // after it.
            if (round + 1 >= newWindowPollRounds)
                return;
            self->pollForNewWindow(application, goalID, std::move(known), std::move(bundleIdentifier), round + 1);
        });
}

// Finds the element for a stored window by trying the strongest evidence first: identity,
// document, frame, then title. The last three must single out one element, otherwise the next is
// tried. Two windows showing the same document are thus told apart by their frames, and if nothing
// decides, no window is raised.
std::optional<AccessibilityElement> WindowStore::accessibilityWindow(const WindowItem& window,
                                                                     const QList<AccessibilityElement>& elements)
{
    Accessibility& accessibility = m_platform.accessibility;
    // Where the platform names the window's own element, no look-alike can be raised instead.
    if (const auto own = accessibility.windowElement(window.processIdentifier, window.id);
        own && elements.contains(*own))
        return own;
    // An empty document says nothing about which window is meant, so this criterion is skipped.
    if (window.accessibilityDocument && !window.accessibilityDocument->isEmpty()) {
        const QString& document = *window.accessibilityDocument;
        if (auto match = onlyMatch(elements, [&](const AccessibilityElement& element) {
                return accessibility.document(element) == document;
            }))
            return match;
    }
    if (auto match = onlyMatch(elements, [&](const AccessibilityElement& element) {
            const auto frame = accessibilityFrame(element);
            return frame && std::abs(frame->x() - window.bounds.x()) <= frameTolerance
                && std::abs(frame->y() - window.bounds.y()) <= frameTolerance
                && std::abs(frame->width() - window.bounds.width()) <= frameTolerance
                && std::abs(frame->height() - window.bounds.height()) <= frameTolerance;
        }))
        return match;
    if (!window.title.isEmpty()) {
        if (auto match = onlyMatch(elements, [&](const AccessibilityElement& element) {
                return accessibility.title(element) == window.title;
            }))
            return match;
    }
    return std::nullopt;
}

// Both reads must succeed; an element with a position but no size has no frame and cannot match by
// it.
std::optional<QRectF> WindowStore::accessibilityFrame(const AccessibilityElement& element)
{
    const auto position = m_platform.accessibility.position(element);
    if (!position)
        return std::nullopt;
    const auto size = m_platform.accessibility.size(element);
    if (!size)
        return std::nullopt;
    return QRectF(*position, *size);
}

// The window is restored before its process is activated, since a minimised window cannot come to
// the front, and raising it comes last.
void WindowStore::raiseWindowElement(const AccessibilityElement& element, qint32 processIdentifier)
{
    // Each step is tried whatever the one before it reported.
    Accessibility& accessibility = m_platform.accessibility;
    accessibility.setMinimized(element, false);
    m_platform.workspace.activate(processIdentifier);
    accessibility.setMain(element, true);
    accessibility.setFocused(element, true);
    accessibility.raise(element);
}

} // namespace tamso
