#pragma once

#include "Platform/Workspace.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <mutex>
#include <optional>

namespace tamso::x11 {

class Session;

// How a launchable program is started and which window class its windows carry.
struct LaunchTarget {
    QString executable; // absolute path; empty when the program is not installed
    QStringList arguments; // fixed, nothing from outside
    QString programName; // the real program behind aliases and alternatives
};

// Running applications from /proc and the client windows, launching, and the clipboard.
class X11Workspace : public Workspace {
public:
    explicit X11Workspace(Session& session, std::optional<QProcessEnvironment> launchEnvironment = std::nullopt)
        : m_session(session)
        , m_launchEnvironment(std::move(launchEnvironment))
    {}

    std::optional<RunningApplication> runningApplication(qint32 processIdentifier) override;
    std::optional<QImage> icon(qint32 processIdentifier) override;
    bool activate(qint32 processIdentifier) override;
    bool terminate(qint32 processIdentifier) override;
    qint32 currentProcessIdentifier() override;
    bool launchNewWindow(LaunchableApplication application) override;
    QString bundleIdentifier(LaunchableApplication application) override;
    void openSettings(SettingsSection section) override;
    void setClipboardText(const QString& text) override;
    bool prefersReducedMotion() override;

    static LaunchTarget launchTarget(LaunchableApplication application);

private:
    Session& m_session;
    const std::optional<QProcessEnvironment> m_launchEnvironment;
    std::mutex m_motionMutex;
    std::optional<bool> m_reducedMotion;
    double m_reducedMotionAt = 0;
};

} // namespace tamso::x11
