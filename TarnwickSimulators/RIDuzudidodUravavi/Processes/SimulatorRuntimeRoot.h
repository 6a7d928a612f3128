#pragma once

#include <QString>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

// The root folder of the simulator's runtime, when it has a runtime that names one.
std::optional<QString> simulatorRuntimeRoot(const Simulator& simulator);

} // namespace riduzudidoduravavi
