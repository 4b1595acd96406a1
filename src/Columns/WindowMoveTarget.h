#pragma once

#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace tamso {

// A destination of a "Move to goal" menu: a goal, or no goal (the Unsorted destination).
struct WindowMoveTarget {
    std::optional<QUuid> goalID;
    QString title;

    // The goal's UUID text, or "unassigned"; the identity of the menu item.
    QString id() const;

    friend bool operator==(const WindowMoveTarget&, const WindowMoveTarget&) = default;
};
size_t qHash(const WindowMoveTarget& target, size_t seed = 0) noexcept;

} // namespace tamso
