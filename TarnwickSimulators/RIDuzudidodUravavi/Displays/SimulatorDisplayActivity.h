#pragma once

namespace riduzudidoduravavi {

// Whether the simulator reports a display as lit and in use.
enum class SimulatorDisplayActivity { active, inactive, unknown };

} // namespace riduzudidoduravavi
