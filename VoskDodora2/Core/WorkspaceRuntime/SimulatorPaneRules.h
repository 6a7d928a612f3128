#pragma once

#include "Core/Simulators/SimulatorPick.h"

#include <optional>

// Which runtime the runtime column holds, and how the simulator pane looks
// before the chat's simulator is attached.
namespace vosk::SimulatorPaneRules {

enum class Content { simulator, browserPage, nothing };

// The simulator needs a target to run; without one the chat's page shows
// when it has one.
Content content(bool showSimulator, bool hasSimulatorTarget, bool chatHasBrowserPage);

// A run counts as starting while no question of the chat waits on the
// person (the build waits on the answer, not on itself).
bool isStarting(bool chatHasStartingRun, bool chatHasPendingAccessRequest);

// The placeholder's shape: the stored pick's, an iPhone when none is stored.
SimulatorFamily startingFamily(const std::optional<SimulatorPick>& storedPick);

} // namespace vosk::SimulatorPaneRules
