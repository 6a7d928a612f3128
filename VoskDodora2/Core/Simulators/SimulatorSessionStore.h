#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Storage/AgentScope.h"

#include <QString>
#include <optional>

// The chats' simulator screens. The simulator panes are not part of the
// application yet: nothing opens and there is no simulator to stop.
namespace vosk::SimulatorSessionStore {

struct SimulatorRunTarget {
    duzudevi::AgentScope scope;
    ScopedRepository repository;

    bool operator==(const SimulatorRunTarget&) const = default;
};

// Asks the chat's simulator pane to launch the latest build (main thread);
// true only when the person is in that chat with the pane showing.
bool openSimulator(const SimulatorRunTarget& target, const QString& chatThreadID);
void stopChatSimulator(const QString& threadID);
void stopProjectSimulators(const QString& projectID, const std::optional<QString>& projectFolder);

} // namespace vosk::SimulatorSessionStore
