#pragma once

// One client window as a read of the server found it.

#include "Platform/X11/PropertyDecoding.h"

#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

namespace tamso::x11 {

struct ClientWindow {
    xcb_window_t id = XCB_NONE;
    quint32 number = 0; // Tamso's number of the window: never given to another window
    std::optional<quint32> mark; // the number the window carries, as read (any client may write it)
    bool managed = false; // has WM_STATE: a client window the window manager manages
    std::optional<qint32> claimedPid; // before it is checked to be a process leader other than us
    std::optional<qint32> pid;
    std::optional<WindowClassHint> windowClass;
    std::optional<QString> gtkApplicationId;
    std::optional<QString> kdeDesktopFile;
    std::optional<QString> title;
    QRect frame; // root coordinates, decorations included
    WindowType type = WindowType::normal;
    bool hidden = false; // minimised
    bool skipTaskbar = false;
    std::optional<quint32> desktop;
    std::optional<double> opacity;
    bool viewable = false;
};

} // namespace tamso::x11
