/*
 * Looks up the runtime root through the simulator's device, giving no value when the device
 * reports no runtime.
 */
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeRoot.h"

#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

std::optional<QString> simulatorRuntimeRoot(const Simulator& simulator)
{
    const std::shared_ptr<coresim::SimRuntime> runtime = simulator.device()->runtime();
    return runtime ? runtime->root() : std::nullopt;
}

} // namespace riduzudidoduravavi
