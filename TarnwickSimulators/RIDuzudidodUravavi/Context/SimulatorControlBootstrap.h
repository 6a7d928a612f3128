#pragma once

#include "RIDuzudidodUravavi/Context/SimulatorControlConfiguration.h"
#include "RIDuzudidodUravavi/Context/SimulatorServiceContext.h"

#include <memory>

namespace riduzudidoduravavi {

class SimulatorSet;

// The entry to the simulator layer for one device-set folder: the loaded
// frameworks, the shared context and the set. Whoever caches bootstraps
// serialises their making.
class SimulatorControlBootstrap {
public:
    // Throws the first failing step's error unchanged.
    explicit SimulatorControlBootstrap(SimulatorControlConfiguration configuration);

    const SimulatorControlConfiguration& configuration() const { return m_configuration; }
    void setConfiguration(SimulatorControlConfiguration configuration) { m_configuration = std::move(configuration); }
    const std::shared_ptr<SimulatorServiceContext>& serviceContext() const { return m_serviceContext; }
    const std::shared_ptr<SimulatorSet>& set() const { return m_set; }

private:
    SimulatorControlConfiguration m_configuration;
    std::shared_ptr<SimulatorServiceContext> m_serviceContext;
    std::shared_ptr<SimulatorSet> m_set;
};

} // namespace riduzudidoduravavi
