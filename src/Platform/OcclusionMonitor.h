#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace tamso {

// One window being followed; the reports stop when it is destroyed.
class OcclusionWatch {
public:
    virtual ~OcclusionWatch() = default;
};

// Whether one of Tamso's own top-level windows is fully covered by other windows, so that motion
// nobody can see can pause. Used on the main thread only.
class OcclusionMonitor {
public:
    virtual ~OcclusionMonitor() = default;

    // Follows the top-level window with that native id (QWindow::winId()) and calls onChange each
    // time it becomes fully covered (true) or can be seen again, even in part (false). The state is
    // learnt from changes: until the first report the window counts as not covered, so a window is
    // best watched before it is first shown. Where the desktop cannot tell (some compositing
    // managers report every window as uncovered) there are simply no reports. Nothing when the
    // window cannot be followed at all.
    virtual std::unique_ptr<OcclusionWatch> watch(quint64 windowId, std::function<void(bool covered)> onChange) = 0;
};

} // namespace tamso
