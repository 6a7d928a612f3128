#pragma once

#include "RIDuzudidodUravavi/Context/SimulatorControlConfiguration.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimServiceContext.h"

#include <memory>
#include <vector>

namespace riduzudidoduravavi {

// The framework's shared context, one per process: made by the first call
// that succeeds; a failed creation leaves nothing, so the next call tries
// again.
class SimulatorServiceContext {
public:
    explicit SimulatorServiceContext(std::shared_ptr<coresim::SimServiceContext> serviceContext);

    // Loads the essential frameworks with the default logger.
    static std::shared_ptr<SimulatorServiceContext> sharedServiceContext();
    // The logger serves only the loading of the creating call.
    static std::shared_ptr<SimulatorServiceContext> sharedServiceContext(const radureriredad::LoggerPointer& logger);

    const std::shared_ptr<coresim::SimServiceContext>& serviceContext() const { return m_serviceContext; }
    // Empty unless every element is of the expected class.
    std::vector<std::shared_ptr<coresim::SimDeviceType>> supportedDeviceTypes() const;
    std::vector<std::shared_ptr<coresim::SimRuntime>> supportedRuntimes() const;
    // The configuration's set, its folder made first; throws
    // SimulatorServiceContextError.
    std::shared_ptr<coresim::SimDeviceSet> deviceSet(const SimulatorControlConfiguration& configuration) const;

#ifdef TARNWICK_MOVABLE_HOST_ROOT
    static void forgetSharedContextForTests();
#endif

private:
    std::shared_ptr<coresim::SimServiceContext> m_serviceContext;
};

} // namespace riduzudidoduravavi
