/*
 * Answers platform requests from fields that a test fills in, and records many of them before the
 * outcome is decided, so refused requests can be counted too. Time and background work stand still
 * until the test moves them: the scheduler fires timers and delayed work from advance(), and the
 * executor splits each job into the work and the delivery of its continuation. Timers and delayed
 * work draw on one clock and one sequence counter, which makes the firing order repeatable. The
 * handles given out for timers and occlusion watches refer weakly to the fake's state, so either
 * side may be destroyed first.
 */
#include "Platform/Fake/FakePlatform.h"

#include <algorithm>

namespace tamso {

// --- window server

QVariantMap FakeWindowServer::entry(quint32 number, qint32 pid, const QString& owner, const QString& title,
                                    QRectF bounds)
{
    // The bounds are a map nested under their own key, not four keys of the entry itself.
    QVariantMap rect{{BoundsKey::x, bounds.x()},
                     {BoundsKey::y, bounds.y()},
                     {BoundsKey::width, bounds.width()},
                     {BoundsKey::height, bounds.height()}};
    return QVariantMap{{WindowListKey::number, number},   {WindowListKey::ownerPID, pid},
                       {WindowListKey::ownerName, owner}, {WindowListKey::name, title},
                       {WindowListKey::bounds, rect},     {WindowListKey::layer, 0}};
}

void FakeWindowServer::addWindow(const QVariantMap& entry, bool onScreen)
{
    // An empty optional stands for a list that cannot be read. Adding a window turns it into a
    // readable list, so a test that wants the read to fail must reset the field after its last
    // addWindow().
    if (!allWindows)
        allWindows = QVariantList{};
    allWindows->append(entry);
    if (onScreen) {
        if (!onScreenWindows)
            onScreenWindows = QVariantList{};
        onScreenWindows->append(entry);
    }
}

std::optional<QVariantList> FakeWindowServer::windowList(WindowListOption option)
{
    ++windowListCalls;
    return option == WindowListOption::allWindows ? allWindows : onScreenWindows;
}

std::optional<QImage> FakeWindowServer::captureWindow(quint32 windowNumber, int maxLongerSide)
{
    // Recorded before the lookup, so a window without an image still counts as a capture attempt.
    // The size limit is only recorded: the image comes back at its scripted size.
    captureCalls.append(windowNumber);
    captureMaxSides.append(maxLongerSide);
    auto it = images.constFind(windowNumber);
    if (it == images.constEnd())
        return std::nullopt;
    return *it;
}

bool FakeWindowServer::requestScreenCaptureAccess()
{
    ++requestCalls;
    if (grantOnRequest)
        screenCaptureAccess = true;
    return screenCaptureAccess;
}

// --- accessibility

quint64 FakeAccessibility::addElement(qint32 pid, const Element& element)
{
    // Handles come from one counter for all processes, starting at 1, so a handle alone identifies
    // an element and the reads below can ignore the process.
    const quint64 handle = m_nextHandle++;
    windowsByProcess[pid].append(handle);
    elements.insert(handle, element);
    return handle;
}

bool FakeAccessibility::requestTrust()
{
    calls.append(QStringLiteral("requestTrust"));
    if (grantOnRequest)
        trusted = true;
    return trusted;
}

std::optional<QList<AccessibilityElement>> FakeAccessibility::windows(qint32 processIdentifier)
{
    calls.append(QStringLiteral("windows %1").arg(processIdentifier));
    ++windowReads[processIdentifier];
    // A process without an entry gives nothing, a failed read, while an entry with an empty list
    // gives an empty list, an application without windows.
    auto it = windowsByProcess.constFind(processIdentifier);
    if (it == windowsByProcess.constEnd())
        return std::nullopt;
    QList<AccessibilityElement> result;
    for (quint64 handle : *it)
        result.append(AccessibilityElement{processIdentifier, handle});
    return result;
}

// The macro argument names both the method and the Element field it reads, so it fits only where
// the two match; isMinimized reads the field minimized and is written out below. An unknown handle
// and an unset field both give nothing.
#define TAMSO_FAKE_READ(member, type)                                                 \
    std::optional<type> FakeAccessibility::member(const AccessibilityElement& window) \
    {                                                                                 \
        auto it = elements.constFind(window.handle);                                  \
        return it == elements.constEnd() ? std::nullopt : it->member;                 \
    }
TAMSO_FAKE_READ(position, QPointF)
TAMSO_FAKE_READ(size, QSizeF)
TAMSO_FAKE_READ(title, QString)
TAMSO_FAKE_READ(document, QString)
#undef TAMSO_FAKE_READ

std::optional<AccessibilityElement> FakeAccessibility::windowElement(qint32 processIdentifier, quint32 windowNumber)
{
    // The number must be mapped and its handle must also be among this process's windows, so a
    // number asked for under the wrong process gives nothing.
    const auto it = windowElements.constFind(windowNumber);
    if (it == windowElements.constEnd() || !windowsByProcess.value(processIdentifier).contains(*it))
        return std::nullopt;
    return AccessibilityElement{processIdentifier, *it};
}

std::optional<bool> FakeAccessibility::isMinimized(const AccessibilityElement& window)
{
    auto it = elements.constFind(window.handle);
    return it == elements.constEnd() ? std::nullopt : it->minimized;
}

bool FakeAccessibility::setMinimized(const AccessibilityElement& window, bool minimized)
{
    // Recorded even when the action then fails. On success the element changes, so a later
    // isMinimized() read sees the new state; setMain, setFocused and raise leave the elements as
    // they are.
    calls.append(QStringLiteral("setMinimized %1 %2").arg(window.handle).arg(int(minimized)));
    auto it = elements.find(window.handle);
    if (failActions || it == elements.end())
        return false;
    it->minimized = minimized;
    return true;
}

bool FakeAccessibility::setMain(const AccessibilityElement& window, bool main)
{
    calls.append(QStringLiteral("setMain %1 %2").arg(window.handle).arg(int(main)));
    return !failActions && elements.contains(window.handle);
}

bool FakeAccessibility::setFocused(const AccessibilityElement& window, bool focused)
{
    calls.append(QStringLiteral("setFocused %1 %2").arg(window.handle).arg(int(focused)));
    return !failActions && elements.contains(window.handle);
}

bool FakeAccessibility::raise(const AccessibilityElement& window)
{
    calls.append(QStringLiteral("raise %1").arg(window.handle));
    return !failActions && elements.contains(window.handle);
}

// --- workspace

void FakeWorkspace::addApplication(qint32 pid, ActivationPolicy policy, std::optional<QString> bundleIdentifier)
{
    // A second call with the same process identifier replaces the earlier application.
    applications.insert(pid, RunningApplication{pid, policy, std::move(bundleIdentifier)});
}

std::optional<RunningApplication> FakeWorkspace::runningApplication(qint32 processIdentifier)
{
    ++applicationLookups[processIdentifier];
    auto it = applications.constFind(processIdentifier);
    if (it == applications.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QImage> FakeWorkspace::icon(qint32 processIdentifier)
{
    if (!applications.contains(processIdentifier))
        return std::nullopt;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return image;
}

bool FakeWorkspace::activate(qint32 processIdentifier)
{
    calls.append(QStringLiteral("activate %1").arg(processIdentifier));
    return applications.contains(processIdentifier);
}

bool FakeWorkspace::terminate(qint32 processIdentifier)
{
    calls.append(QStringLiteral("terminate %1").arg(processIdentifier));
    // The application stays in the table, so later lookups still find it until the test removes
    // it.
    return applications.contains(processIdentifier);
}

bool FakeWorkspace::launchNewWindow(LaunchableApplication application)
{
    calls.append(application == LaunchableApplication::terminal ? QStringLiteral("launch terminal")
                                                                : QStringLiteral("launch chrome"));
    if (!launchSucceeds)
        return false;
    // Runs before this call returns, so windows the hook adds are already there when the caller
    // goes on.
    if (onLaunch)
        onLaunch(application);
    return true;
}

QString FakeWorkspace::bundleIdentifier(LaunchableApplication application)
{
    ++bundleIdentifierCalls;
    return application == LaunchableApplication::terminal ? terminalIdentifier : chromeIdentifier;
}

void FakeWorkspace::openSettings(SettingsSection section)
{
    calls.append(section == SettingsSection::screenRecording ? QStringLiteral("settings screenRecording")
                                                             : QStringLiteral("settings accessibility"));
}

// --- defaults

std::optional<DefaultsValue> FakeDefaultsStore::value(const QString& key) const
{
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

bool FakeDefaultsStore::setValue(const QString& key, const DefaultsValue& value)
{
    writes.append(key);
    // Stored before failure is reported, so a later read sees the value even with failWrites set.
    values[key] = value;
    return !failWrites;
}

bool FakeDefaultsStore::setValues(const DefaultsEntries& values)
{
    // The parameter hides the member of the same name here. The base method then calls setValue
    // for each entry, so writing keys a and b adds one batch of two keys and two entries to
    // writes.
    QStringList keys;
    for (const auto& entry : values)
        keys.append(entry.first);
    batches.append(keys);
    return DefaultsStore::setValues(values);
}

bool FakeDefaultsStore::remove(const QString& key)
{
    writes.append(key);
    values.erase(key);
    return !failWrites;
}

// --- scheduler

struct FakeScheduler::Timer {
    // Seconds between ticks, already raised to the minimum.
    double interval;
    double nextDue;
    // Creation order, shared with delayed work; decides between items due at the same time.
    quint64 sequence;
    std::function<void()> tick;
    // Cleared through the handle. The timer itself stays in the list until advance() next sweeps
    // it.
    bool valid = true;
};

namespace {

// A tick never comes more often than this, so that advance() ends whatever interval it is given.
constexpr double minimumInterval = 0.001;

// The handle the caller owns; destroying it stops the timer just as invalidate() does.
class FakeRepeatingTimer : public RepeatingTimer {
public:
    // Holds the timer's valid flag weakly: the scheduler may be gone first.
    explicit FakeRepeatingTimer(std::weak_ptr<bool> valid) : m_valid(std::move(valid)) {}
    ~FakeRepeatingTimer() override { invalidate(); }
    void invalidate() override
    {
        if (const auto valid = m_valid.lock())
            *valid = false;
    }

private:
    std::weak_ptr<bool> m_valid;
};

} // namespace

std::unique_ptr<RepeatingTimer> FakeScheduler::scheduleRepeating(double intervalSeconds, std::function<void()> tick)
{
    // Written so that not-a-number, which fails every comparison, falls to the minimum as well.
    const double interval = intervalSeconds >= minimumInterval ? intervalSeconds : minimumInterval;
    // The first tick comes one full interval from now, not at once.
    auto timer = std::make_shared<Timer>(Timer{interval, m_now + interval, m_sequence++, std::move(tick)});
    m_timers.push_back(timer);
    // This pointer aims at the flag but shares ownership of the whole Timer. The handle keeps only
    // a weak form of it, so it expires when the scheduler drops the timer.
    return std::make_unique<FakeRepeatingTimer>(std::shared_ptr<bool>(timer, &timer->valid));
}

void FakeScheduler::after(double seconds, std::function<void()> work)
{
    // Negative delays count as zero. Even then the work waits for advance(); advance(0) is enough
    // to run it.
    m_delayed.push_back(Delayed{m_now + std::max(0.0, seconds), m_sequence++, std::move(work)});
}

void FakeScheduler::post(std::function<void()> work)
{
    m_posted.push_back(std::move(work));
}

QDateTime FakeScheduler::currentDateTime() const
{
    // The clock starts at 1000 seconds, which corresponds to wallClockStart: at 1002.5 the result
    // is 2500 milliseconds later.
    return wallClockStart.addMSecs(qint64((m_now - 1000.0) * 1000.0));
}

int FakeScheduler::activeRepeatingTimers() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return t->valid; }));
}

void FakeScheduler::runPosted()
{
    while (!m_posted.empty()) {
        // Taken out of the queue before it runs, since the work may post more; that is run in this
        // same loop.
        auto work = std::move(m_posted.front());
        m_posted.pop_front();
        work();
    }
}

void FakeScheduler::advance(double seconds)
{
    // Fixed before anything runs. Work posted earlier runs first, at the old time, so delays it
    // asks for count from there and may fall due in this call.
    const double end = m_now + seconds;
    runPosted();
    // One item fires per turn, and the search starts over because it may have added or stopped
    // others. With a 0.5 second timer made at 1000, advance(1.2) ticks at 1000.5 and 1001.0, then
    // leaves the clock at 1001.2 with the next tick due at 1001.5.
    for (;;) {
        std::erase_if(m_timers, [](const auto& t) { return !t->valid; });
        // The earliest due item, timers and delayed work alike; ties by creation order.
        double due = end + 1;
        quint64 sequence = ~quint64(0);
        std::shared_ptr<Timer> timer;
        // The size serves as "no delayed work chosen".
        std::size_t delayedIndex = m_delayed.size();
        for (const auto& t : m_timers) {
            if (t->nextDue <= end && (t->nextDue < due || (t->nextDue == due && t->sequence < sequence))) {
                due = t->nextDue;
                sequence = t->sequence;
                timer = t;
            }
        }
        for (std::size_t i = 0; i < m_delayed.size(); ++i) {
            const auto& d = m_delayed[i];
            if (d.due <= end && (d.due < due || (d.due == due && d.sequence < sequence))) {
                due = d.due;
                sequence = d.sequence;
                delayedIndex = i;
                // Delayed work beat the timer found so far; at most one of the two stays chosen.
                timer.reset();
            }
        }
        if (!timer && delayedIndex == m_delayed.size())
            break;
        // Set before the item runs, so now() inside it reads its due time.
        m_now = std::max(m_now, due);
        if (timer) {
            // Counted from the due time, so ticks keep to their grid.
            timer->nextDue += timer->interval;
            auto tick = timer->tick; // the tick may invalidate its own timer
            tick();
        } else {
            // Moved out and erased first, because the work may call after() and change the list.
            auto work = std::move(m_delayed[delayedIndex].work);
            m_delayed.erase(m_delayed.begin() + std::ptrdiff_t(delayedIndex));
            work();
        }
        runPosted();
    }
    m_now = end;
}

// --- background executor

void FakeBackgroundExecutor::run(std::function<std::function<void()>()> work)
{
    m_pending.push_back(std::move(work));
}

void FakeBackgroundExecutor::runNextWork()
{
    if (m_pending.empty())
        return;
    auto work = std::move(m_pending.front());
    m_pending.pop_front();
    // The continuation is only stored, so a test can change state between the work and its
    // delivery.
    m_deliveries.push_back(work());
}

void FakeBackgroundExecutor::deliverNext()
{
    if (m_deliveries.empty())
        return;
    auto delivery = std::move(m_deliveries.front());
    m_deliveries.pop_front();
    // Work may return an empty continuation; it takes up a delivery but does nothing.
    if (delivery)
        delivery();
}

void FakeBackgroundExecutor::runNext()
{
    // Delivery takes the oldest waiting continuation. If job A was run with runNextWork() and not
    // delivered, runNext() runs job B but delivers A.
    runNextWork();
    deliverNext();
}

void FakeBackgroundExecutor::runAll()
{
    // Checks both queues each turn, so continuations left from earlier and work queued by a
    // continuation are handled too.
    while (!m_pending.empty() || !m_deliveries.empty()) {
        if (!m_pending.empty())
            runNextWork();
        deliverNext();
    }
}

class FakeOcclusionMonitor::Watch : public OcclusionWatch {
public:
    Watch(const std::shared_ptr<Watchers>& watchers, std::shared_ptr<Watcher> watcher)
        : m_watchers(watchers)
        , m_watcher(std::move(watcher))
    {}
    ~Watch() override
    {
        // Entries are compared by pointer, so ending one watch leaves others on the same window in
        // place.
        if (const auto watchers = m_watchers.lock())
            std::erase(*watchers, m_watcher);
    }

private:
    std::weak_ptr<Watchers> m_watchers;
    std::shared_ptr<Watcher> m_watcher;
};

std::unique_ptr<OcclusionWatch> FakeOcclusionMonitor::watch(quint64 windowId, std::function<void(bool)> onChange)
{
    watchedWindows.append(windowId);
    auto watcher = std::make_shared<Watcher>(Watcher{windowId, std::move(onChange)});
    m_watchers->push_back(watcher);
    return std::make_unique<Watch>(m_watchers, std::move(watcher));
}

void FakeOcclusionMonitor::setCovered(quint64 windowId, bool covered)
{
    // A copy: a report may end watches or start new ones.
    const Watchers watchers = *m_watchers;
    for (const auto& watcher : watchers) {
        // The copy keeps an ended watch's entry alive, so the current list decides whether it may
        // still be told. Watches started during the loop are not in the copy and miss this report.
        const bool live = std::find(m_watchers->begin(), m_watchers->end(), watcher) != m_watchers->end();
        if (live && watcher->window == windowId && watcher->onChange)
            watcher->onChange(covered);
    }
}

int FakeOcclusionMonitor::watchCount(quint64 windowId) const
{
    return int(std::count_if(m_watchers->begin(), m_watchers->end(),
                             [windowId](const auto& watcher) { return watcher->window == windowId; }));
}

} // namespace tamso
