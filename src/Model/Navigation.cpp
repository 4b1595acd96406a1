#include "Model/Navigation.h"

#include <QHashFunctions>

namespace tamso {

size_t qHash(const TargetSelection& target, size_t seed) noexcept
{
    // The identifier only counts for a goal, as in equality.
    const QUuid id = target.isGoal() ? target.goalID : QUuid();
    return qHashMulti(seed, int(target.kind), id);
}

} // namespace tamso
