#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceBootInfo.h"

namespace riduzudidoduravavi {

// "Booting", "WaitingOnBackboard", ..., "Finished", "Unknown(<n>)".
QString bootStatusName(quint64 status);
// "<name> | Elapsed <s>", with the migration phase for status 2.
QString bootStatusDescription(const coresim::SimDeviceBootInfo& status);

} // namespace riduzudidoduravavi
