#pragma once

#include "RIDuzudidodUravavi/Configuration/SimulatorRuntimeIndex.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimRuntime.h"

#include <memory>
#include <vector>

namespace riduzudidoduravavi {

// The runtime index of the framework's device types and runtimes, with the
// framework objects kept at the same positions as the index's rows.
class CoreSimulatorRuntimeIndex {
public:
    // Entries without an identifier are left out of both.
    CoreSimulatorRuntimeIndex(const std::vector<std::shared_ptr<coresim::SimDeviceType>>& deviceTypes,
                              const std::vector<std::shared_ptr<coresim::SimRuntime>>& runtimes);

    const std::vector<std::shared_ptr<coresim::SimDeviceType>>& deviceTypes() const { return m_deviceTypes; }
    const std::vector<std::shared_ptr<coresim::SimRuntime>>& runtimes() const { return m_runtimes; }
    const SimulatorRuntimeIndex& index() const { return m_index; }

private:
    std::vector<std::shared_ptr<coresim::SimDeviceType>> m_deviceTypes;
    std::vector<std::shared_ptr<coresim::SimRuntime>> m_runtimes;
    SimulatorRuntimeIndex m_index;
};

} // namespace riduzudidoduravavi
