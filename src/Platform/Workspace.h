#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tamso {

enum class ActivationPolicy {
    regular, // has ordinary windows in the task bar
    accessory, // only utility or skip-taskbar windows
    prohibited, // no windows at all (background)
};

struct RunningApplication {
    qint32 processIdentifier = 0;
    ActivationPolicy activationPolicy = ActivationPolicy::prohibited;
    std::optional<QString> bundleIdentifier; // the app identifier; none when it has none
};

// The programs Tamso can open a new window of.
enum class LaunchableApplication { terminal, chrome };

// Where the permission banner would send the user.
enum class SettingsSection { screenRecording, accessibility };

// Running applications, launching, the settings link and the clipboard. The look-ups may run in
// background tasks, so implementations must be thread-safe; the rest is called on the main thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Nothing when no running application has that process identifier.
    virtual std::optional<RunningApplication> runningApplication(qint32 processIdentifier) = 0;
    virtual std::optional<QImage> icon(qint32 processIdentifier) = 0;
    // Brings the application forward, ignoring other applications.
    virtual bool activate(qint32 processIdentifier) = 0;
    // A polite request to quit; never a forced kill.
    virtual bool terminate(qint32 processIdentifier) = 0;
    virtual qint32 currentProcessIdentifier() = 0;

    // Starts a new window of the program; false when it could not be started.
    virtual bool launchNewWindow(LaunchableApplication application) = 0;
    // The app identifier with which discovery reports that program's windows.
    virtual QString bundleIdentifier(LaunchableApplication application) = 0;

    virtual void openSettings(SettingsSection section) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Whether the desktop asked for reduced motion.
    virtual bool prefersReducedMotion() = 0;
};

} // namespace tamso
