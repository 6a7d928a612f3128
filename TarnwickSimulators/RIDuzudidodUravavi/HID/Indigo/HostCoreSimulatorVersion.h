#pragma once

#include <QString>

#include <optional>

namespace riduzudidoduravavi {

// The "CFBundleVersion" of the bundle that made the class "SimDevice"
// known; none without the class, its Info.plist or a text version.
std::optional<QString> hostCoreSimulatorVersion();

// From CoreSimulator 1155.4 on, legacy Indigo input is no longer delivered
// reliably. Versions compare numerically ("1155.10" is after "1155.4"); no version is older.
bool isAtLeastCoreSimulator1155_4(const std::optional<QString>& version);

} // namespace riduzudidoduravavi
