#pragma once

// For the model's own sources: reading an enumeration back from its stored text.

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace tamso {

// The case whose text is exactly `text`. It matches against the cases' own texts, so the two
// directions cannot drift apart.
template <typename Enum, std::size_t N, typename TextOf>
std::optional<Enum> caseFromText(const std::array<Enum, N>& cases, const QString& text, TextOf textOf)
{
    for (Enum value : cases) {
        if (textOf(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace tamso
