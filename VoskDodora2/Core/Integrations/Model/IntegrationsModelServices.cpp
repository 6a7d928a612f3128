/*
 * Pairs the two DeviceAccesses functions in member order: current first, then request.
 */
#include "Core/Integrations/Model/IntegrationsModelServices.h"

namespace vosk {

IntegrationsModelServices::DeviceAccessSource IntegrationsModelServices::DeviceAccessSource::system()
{
    return {DeviceAccesses::current, DeviceAccesses::request};
}

} // namespace vosk
