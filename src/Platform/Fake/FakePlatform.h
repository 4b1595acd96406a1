#pragma once

// Test doubles of the platform seam: scripted answers, recorded calls, a manual clock and a
// background queue that the test runs when it chooses.

#include "Platform/Platform.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tamso {

class FakeWindowServer : public WindowServer {
public:
    std::optional<QVariantList> allWindows = QVariantList{};
    std::optional<QVariantList> onScreenWindows = QVariantList{};
    QHash<quint32, QImage> images; // a window without an entry cannot be captured
    bool screenCaptureAccess = true;
    bool grantOnRequest = false;

    int windowListCalls = 0;
    QList<quint32> captureCalls;
    QList<int> captureMaxSides;
    int requestCalls = 0;
    int accessChecks = 0; // calls of hasScreenCaptureAccess

    // A well-formed entry; tests change or remove keys to make it malformed.
    static QVariantMap entry(quint32 number, qint32 pid, const QString& owner, const QString& title,
                             QRectF bounds = QRectF(0, 0, 800, 600));
    // Puts the entry in the list of all windows and, when onScreen, in the on-screen list.
    void addWindow(const QVariantMap& entry, bool onScreen = true);

    std::optional<QVariantList> windowList(WindowListOption option) override;
    std::optional<QImage> captureWindow(quint32 windowNumber, int maxLongerSide) override;
    bool hasScreenCaptureAccess() override
    {
        ++accessChecks;
        return screenCaptureAccess;
    }
    bool requestScreenCaptureAccess() override;
};

class FakeAccessibility : public Accessibility {
public:
    struct Element {
        std::optional<QPointF> position;
        std::optional<QSizeF> size;
        std::optional<bool> minimized;
        std::optional<QString> title;
        std::optional<QString> document;
    };
    bool trusted = true;
    bool grantOnRequest = false;
    // The writes and the raise action still record their call but report failure.
    bool failActions = false;
    int trustChecks = 0; // calls of isProcessTrusted
    // Windows by process; a process without an entry fails the read.
    QHash<qint32, QList<quint64>> windowsByProcess;
    QHash<quint64, Element> elements;
    // Window numbers whose very element the fake names (windowElement); others it cannot tell.
    QHash<quint32, quint64> windowElements;

    // One recorded call: "windows <pid>", "setMinimized <handle> 0", "setMain <handle> 1",
    // "setFocused <handle> 1", "raise <handle>".
    QStringList calls;
    QHash<qint32, int> windowReads;

    // Adds an element to the process's windows and returns its handle.
    quint64 addElement(qint32 pid, const Element& element);

    bool isProcessTrusted() override
    {
        ++trustChecks;
        return trusted;
    }
    bool requestTrust() override;
    std::optional<QList<AccessibilityElement>> windows(qint32 processIdentifier) override;
    std::optional<QPointF> position(const AccessibilityElement& window) override;
    std::optional<QSizeF> size(const AccessibilityElement& window) override;
    std::optional<bool> isMinimized(const AccessibilityElement& window) override;
    std::optional<QString> title(const AccessibilityElement& window) override;
    std::optional<QString> document(const AccessibilityElement& window) override;
    std::optional<AccessibilityElement> windowElement(qint32 processIdentifier, quint32 windowNumber) override;
    bool setMinimized(const AccessibilityElement& window, bool minimized) override;
    bool setMain(const AccessibilityElement& window, bool main) override;
    bool setFocused(const AccessibilityElement& window, bool focused) override;
    bool raise(const AccessibilityElement& window) override;

private:
    quint64 m_nextHandle = 1;
};

class FakeWorkspace : public Workspace {
public:
    QHash<qint32, RunningApplication> applications;
    qint32 ownProcessIdentifier = 4242;
    bool launchSucceeds = true;
    bool reducedMotion = false;
    QString terminalIdentifier = QStringLiteral("xterm");
    QString chromeIdentifier = QStringLiteral("chromium");

    // Recorded calls: "activate <pid>", "terminate <pid>", "launch terminal", "launch chrome",
    // "settings screenRecording", "settings accessibility".
    QStringList calls;
    QStringList clipboard; // every text put on the clipboard, in order
    int bundleIdentifierCalls = 0;
    QHash<qint32, int> applicationLookups; // calls of runningApplication by process
    // Runs after a successful launch, so a test can make the new window appear.
    std::function<void(LaunchableApplication)> onLaunch;

    void addApplication(qint32 pid, ActivationPolicy policy = ActivationPolicy::regular,
                        std::optional<QString> bundleIdentifier = std::nullopt);

    std::optional<RunningApplication> runningApplication(qint32 processIdentifier) override;
    std::optional<QImage> icon(qint32 processIdentifier) override;
    bool activate(qint32 processIdentifier) override;
    bool terminate(qint32 processIdentifier) override;
    qint32 currentProcessIdentifier() override { return ownProcessIdentifier; }
    bool launchNewWindow(LaunchableApplication application) override;
    QString bundleIdentifier(LaunchableApplication application) override;
    void openSettings(SettingsSection section) override;
    void setClipboardText(const QString& text) override { clipboard.append(text); }
    bool prefersReducedMotion() override { return reducedMotion; }
};

class FakeDefaultsStore : public DefaultsStore {
public:
    std::map<QString, DefaultsValue> values;
    QStringList writes; // keys in the order they were written or removed
    QList<QStringList> batches; // the keys of each setValues call; each key is in writes as well
    bool failWrites = false; // writes are kept in memory but reported as not persisted

    std::optional<DefaultsValue> value(const QString& key) const override;
    bool setValue(const QString& key, const DefaultsValue& value) override;
    bool setValues(const DefaultsEntries& values) override;
    bool remove(const QString& key) override;
};

// A manual clock. Nothing runs until the test advances time or drains the posted work.
class FakeScheduler : public Scheduler {
public:
    // An interval under a millisecond (zero, negative, not a number) ticks every millisecond.
    std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds, std::function<void()> tick) override;
    void after(double seconds, std::function<void()> work) override;
    void post(std::function<void()> work) override;
    double now() const override { return m_now; }
    QDateTime currentDateTime() const override;

    // Moves the clock forward, firing due timers and delayed work in time order and running
    // posted work after each of them.
    void advance(double seconds);
    // Runs posted work (and work posted by it) until none is left.
    void runPosted();

    int activeRepeatingTimers() const;
    int pendingDelayed() const { return int(m_delayed.size()); }
    QDateTime wallClockStart = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);

private:
    struct Timer;
    struct Delayed {
        double due;
        quint64 sequence;
        std::function<void()> work;
    };
    double m_now = 1000.0;
    quint64 m_sequence = 0;
    std::vector<std::shared_ptr<Timer>> m_timers;
    std::vector<Delayed> m_delayed;
    std::deque<std::function<void()>> m_posted;
};

// Background work waits in a queue until the test runs it.
class FakeBackgroundExecutor : public BackgroundExecutor {
public:
    using BackgroundExecutor::run;
    void run(std::function<std::function<void()>()> work) override;

    int pending() const { return int(m_pending.size()); }
    int awaitingDelivery() const { return int(m_deliveries.size()); }
    // Runs the oldest work and delivers its continuation at once.
    void runNext();
    void runAll();
    // The two halves on their own: the work (its continuation is kept), then the delivery.
    void runNextWork();
    void deliverNext();

private:
    std::deque<std::function<std::function<void()>()>> m_pending;
    std::deque<std::function<void()>> m_deliveries;
};

// Coverage of our own windows as the test scripts it.
class FakeOcclusionMonitor : public OcclusionMonitor {
public:
    QList<quint64> watchedWindows; // the window of every watch asked for, in order

    // Tells every live watch of the window that it is covered, or seen again.
    void setCovered(quint64 windowId, bool covered);
    // The live watches of the window.
    int watchCount(quint64 windowId) const;

    std::unique_ptr<OcclusionWatch> watch(quint64 windowId, std::function<void(bool covered)> onChange) override;

private:
    struct Watcher {
        quint64 window;
        std::function<void(bool)> onChange;
    };
    using Watchers = std::vector<std::shared_ptr<Watcher>>;
    class Watch;
    // A watch takes its entry out when it goes; one that outlives the fake finds nothing to do.
    std::shared_ptr<Watchers> m_watchers = std::make_shared<Watchers>();
};

// All fakes, wired into one Platform.
struct FakePlatform {
    FakeWindowServer windowServer;
    FakeAccessibility accessibility;
    FakeWorkspace workspace;
    FakeDefaultsStore defaults;
    FakeScheduler scheduler;
    FakeBackgroundExecutor executor;
    FakeOcclusionMonitor occlusion;

    Platform platform()
    {
        return Platform{windowServer, accessibility, workspace, defaults, scheduler, executor, nullptr, &occlusion};
    }
};

} // namespace tamso
