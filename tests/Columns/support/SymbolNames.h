#pragma once

#include <QStringList>

namespace tamso::testing {

// Every system symbol name the columns and the board ask for.
inline const QStringList boardSymbols{
    "arrow.clockwise",
    "arrow.right",
    "arrow.up.arrow.down.circle",
    "arrow.up.arrow.down.circle.fill",
    "arrow.up.forward",
    "checklist",
    "checkmark",
    "checkmark.circle.fill",
    "checkmark.square.fill",
    "circle",
    "circle.lefthalf.filled",
    "ellipsis",
    "exclamationmark.circle",
    "globe",
    "lightbulb.fill",
    "line.3.horizontal",
    "line.3.horizontal.decrease.circle",
    "line.3.horizontal.decrease.circle.fill",
    "lock.shield",
    "macwindow",
    "macwindow.badge.plus",
    "magnifyingglass",
    "pencil",
    "plus",
    "plus.circle",
    "plus.circle.fill",
    "rectangle.on.rectangle",
    "rectangle.stack",
    "square",
    "terminal",
    "xmark",
    "xmark.circle.fill",
};

} // namespace tamso::testing
