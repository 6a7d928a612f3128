/*
 * Builds the simulator layer in a fixed order: frameworks, shared context, device set, then the
 * set wrapped around it. Each step uses the result of the one before, and an exception in any of
 * them leaves no bootstrap behind.
 */
#include "RIDuzudidodUravavi/Context/SimulatorControlBootstrap.h"

#include "RIDuzudidodUravavi/Context/SimulatorControlFrameworkLoader.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSet.h"

namespace riduzudidoduravavi {

namespace {

// Hands the configuration back so that loading can run inside the first member's initialiser,
// before the service context is requested.
SimulatorControlConfiguration loadedFor(SimulatorControlConfiguration configuration)
{
    SimulatorControlFrameworkLoader::essentialFrameworks().loadPrivateFrameworks(configuration.logger);
    return configuration;
}

} // namespace

SimulatorControlBootstrap::SimulatorControlBootstrap(SimulatorControlConfiguration configuration)
    : m_configuration(loadedFor(std::move(configuration)))
    , m_serviceContext(SimulatorServiceContext::sharedServiceContext(m_configuration.logger))
{
    std::shared_ptr<coresim::SimDeviceSet> deviceSet = m_serviceContext->deviceSet(m_configuration);
    m_set = SimulatorSet::make(m_configuration, std::move(deviceSet), {},
                               m_configuration.logger->withName(QStringLiteral("simulator_set")));
}

} // namespace riduzudidoduravavi
