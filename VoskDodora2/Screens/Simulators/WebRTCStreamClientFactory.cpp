#include "Screens/Simulators/WebRTCStreamClientFactory.h"

#include "Screens/Simulators/WebRTCStreamClient.h"

namespace vosk {

std::unique_ptr<SimulatorStreamClient> WebRTCStreamClientFactory::makeClient()
{
    return std::make_unique<WebRTCStreamClient>();
}

} // namespace vosk
