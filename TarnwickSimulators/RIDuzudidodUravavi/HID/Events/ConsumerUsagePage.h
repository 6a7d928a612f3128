#pragma once

#include <cstdint>

namespace riduzudidoduravavi {

// The HID usage page of consumer controls (volume, media keys), where the
// device's side buttons send their usages.
inline constexpr std::uint32_t consumerUsagePage = 0x0C;

} // namespace riduzudidoduravavi
