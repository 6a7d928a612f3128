#pragma once

#include <QString>
#include <array>
#include <optional>

namespace radureriredad {

// What kind of target this is; the raw values are single bits.
enum class TargetType : quint32 { none = 0, simulator = 1, device = 2, localMac = 4 };

const std::array<TargetType, 4>& allTargetTypes();
std::optional<TargetType> targetTypeFromRawValue(quint64 rawValue);
// "Unknown", "Simulator", "Device", "Mac".
QString stringRepresentation(TargetType type);

} // namespace radureriredad
