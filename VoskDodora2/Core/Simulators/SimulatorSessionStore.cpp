#include "Core/Simulators/SimulatorSessionStore.h"

namespace vosk::SimulatorSessionStore {

bool openSimulator(const SimulatorRunTarget&, const QString&)
{
    return false;
}

void stopChatSimulator(const QString&) { }

void stopProjectSimulators(const QString&, const std::optional<QString>&) { }

} // namespace vosk::SimulatorSessionStore
