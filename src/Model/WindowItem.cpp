/*
 * Hashes a window over the same fields its operator== compares, so equal windows hash alike; a
 * field added to one belongs in the other.
 */
#include "Model/WindowItem.h"

#include <QHashFunctions>

namespace tamso {

size_t qHash(const WindowItem& window, size_t seed) noexcept
{
    // has_value() is hashed beside each optional to tell absent from empty.
    return qHashMulti(seed, window.id, window.ownerName, window.bundleIdentifier.has_value(),
                      window.bundleIdentifier.value_or(QString()), window.title, window.processIdentifier,
                      window.bounds.x(), window.bounds.y(), window.bounds.width(), window.bounds.height(),
                      window.isOnScreen, window.isMinimized, window.accessibilityDocument.has_value(),
                      window.accessibilityDocument.value_or(QString()), window.goalID.has_value(),
                      window.goalID.value_or(QUuid()));
}

} // namespace tamso
