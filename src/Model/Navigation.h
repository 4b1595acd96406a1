/*
 * Describes where the user stands on the board: a target, the layer being navigated and possibly a
 * window. Targets are built through the named factories, which leave goalID null for the kinds
 * without a goal. Equality and qHash both ignore goalID for those kinds, and the two must change
 * together.
 */
#pragma once

#include <QUuid>

#include <cstddef>
#include <optional>

namespace tamso {

// The selected board target.
struct TargetSelection {
    enum class Kind { goal, none, unifiedTodos, unassigned };
    Kind kind = Kind::none;
    QUuid goalID; // meaningful only for Kind::goal

    static TargetSelection goal(const QUuid& id) { return {Kind::goal, id}; }
    static TargetSelection none() { return {Kind::none, {}}; }
    static TargetSelection unifiedTodos() { return {Kind::unifiedTodos, {}}; }
    static TargetSelection unassigned() { return {Kind::unassigned, {}}; }

    bool isGoal() const { return kind == Kind::goal; }
    // Two targets of kind none are equal even if their goalID fields differ.
    friend bool operator==(const TargetSelection& a, const TargetSelection& b)
    {
        return a.kind == b.kind && (a.kind != Kind::goal || a.goalID == b.goalID);
    }
};
size_t qHash(const TargetSelection& target, size_t seed = 0) noexcept;

enum class BoardNavigationLayer { targets, windows };

struct BoardNavigationState {
    TargetSelection target;
    BoardNavigationLayer layer = BoardNavigationLayer::targets;
    // Empty means no window is selected, so no window number has to serve as a marker.
    std::optional<quint32> selectedWindowID;

    static BoardNavigationState idle() { return {}; }
    friend bool operator==(const BoardNavigationState&, const BoardNavigationState&) = default;
};

enum class NavigationDirection { left, right, up, down };

} // namespace tamso
