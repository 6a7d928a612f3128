#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"

namespace vosk {

// Makes the app's stream clients: the stream page in the web engine. GUI thread.
class WebRTCStreamClientFactory final : public SimulatorStreamClientFactory {
public:
    std::unique_ptr<SimulatorStreamClient> makeClient() override;
};

} // namespace vosk
