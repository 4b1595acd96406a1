#pragma once

#include <QtGlobal>

#include <limits>

namespace tamso {

// One more, wrapping from the largest value to the smallest: the todo editor's request counter
// is a signal that must never stop counting, and signed overflow is undefined.
constexpr qint64 wrappingIncrement(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::min() : value + 1;
}

} // namespace tamso
