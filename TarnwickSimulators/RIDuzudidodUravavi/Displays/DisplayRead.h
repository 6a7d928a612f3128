#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayReport.h"

namespace riduzudidoduravavi {

// One report read, numbered by the tracker before it began.
struct DisplayRead {
    quint64 sequence = 0;
    SimulatorDisplayReport report;
};

} // namespace riduzudidoduravavi
