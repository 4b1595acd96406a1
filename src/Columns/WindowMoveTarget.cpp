/*
 * Gives a move target its text identity and a hash that agrees with its equality.
 */
#include "Columns/WindowMoveTarget.h"

#include <QHashFunctions>

namespace tamso {

QString WindowMoveTarget::id() const
{
    return goalID ? goalID->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("unassigned");
}

size_t qHash(const WindowMoveTarget& target, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // Presence is mixed in first, as an absent goal has no value to hash.
    seed = combine(seed, target.goalID.has_value());
    if (target.goalID)
        seed = combine(seed, *target.goalID);
    return combine(seed, target.title);
}

} // namespace tamso
