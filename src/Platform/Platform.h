#pragma once

#include "Platform/Accessibility.h"
#include "Platform/BackgroundExecutor.h"
#include "Platform/DefaultsStore.h"
#include "Platform/GlobalKeyMonitor.h"
#include "Platform/OcclusionMonitor.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowServer.h"
#include "Platform/Workspace.h"

namespace tamso {

// The desktop as the rest of Tamso sees it. Production wires the X11 and Qt implementations;
// tests wire the fakes. The referenced objects outlive everything that holds this bundle.
struct Platform {
    WindowServer& windowServer;
    Accessibility& accessibility;
    Workspace& workspace;
    DefaultsStore& defaults;
    Scheduler& scheduler;
    BackgroundExecutor& executor;
    GlobalKeyMonitor* keyMonitor = nullptr; // absent in tests that need no keys
    OcclusionMonitor* occlusion = nullptr; // absent where nothing tells whether our window is covered
};

} // namespace tamso
