#include "Core/Simulators/SimulatorSessionStore.h"

#include "Core/Simulators/SimulatorManager.h"

#include <map>
#include <memory>

namespace vosk::SimulatorSessionStore {

bool openSimulator(const SimulatorRunTarget&, const QString&)
{
    return false;
}

void stopChatSimulator(const QString&) { }

void stopProjectSimulators(const QString&, const std::optional<QString>&) { }

SimulatorManager& manager(const QString& chatID)
{
    static std::map<QString, std::unique_ptr<SimulatorManager>> managers;
    std::unique_ptr<SimulatorManager>& entry = managers[chatID];
    if (!entry)
        entry = std::make_unique<SimulatorManager>();
    return *entry;
}

} // namespace vosk::SimulatorSessionStore
