#pragma once

#include <QString>

#include <optional>

namespace radureriredad {

// The text, or "nil" where there is none, as the simulator's own logs write it.
inline QString textOrNil(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("nil"));
}

} // namespace radureriredad
