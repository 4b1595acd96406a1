#pragma once

#include "Platform/Platform.h"
#include "Platform/Qt/QtBackgroundExecutor.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Platform/Qt/QtScheduler.h"
#include "Platform/X11/X11Platform.h"
#include "Platform/X11/X11SelfActivation.h"

#include <QByteArray>

#include <memory>
#include <optional>

class QWidget;

namespace tamso {

// The X11 desktop behind the seam; the one place its options are chosen. Programs it launches
// get the given environment (none: the process's own).
std::unique_ptr<X11Platform> makeX11Platform(const QByteArray& displayName, DefaultsStore& defaults,
                                             std::optional<QProcessEnvironment> launchEnvironment = std::nullopt);

// The real desktop: the X11 platform with the Qt settings file, timers and thread pool. Made
// after the QApplication and destroyed before it. The thread pool goes first: its destructor
// waits for the poll or capture still running, which reads the X11 platform, so that must still
// be there. The settings store goes last, so its final write comes after everything that could
// still change a value.
class X11Shell {
public:
    // The launch environment is the one Tamso was started with, so the programs it opens do not
    // inherit the variables it sets for itself.
    explicit X11Shell(const QByteArray& displayName, std::optional<QProcessEnvironment> launchEnvironment = std::nullopt);

    Platform platform();
    // Brings one of our windows forward while another application may be active.
    void activate(QWidget* window);

    QtDefaultsStore& defaults() { return m_defaults; }

private:
    QtDefaultsStore m_defaults;
    QtScheduler m_scheduler;
    std::unique_ptr<X11Platform> m_x11;
    X11SelfActivation m_selfActivation;
    QtBackgroundExecutor m_executor; // last: destroyed first, see above
};

} // namespace tamso
