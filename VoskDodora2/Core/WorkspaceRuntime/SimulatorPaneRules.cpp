/*
 * Answers three small questions about the runtime pane from the values passed in, with no state of
 * its own.
 */
#include "Core/WorkspaceRuntime/SimulatorPaneRules.h"

namespace vosk::SimulatorPaneRules {

Content content(bool showSimulator, bool hasSimulatorTarget, bool chatHasBrowserPage)
{
    if (showSimulator && hasSimulatorTarget)
        return Content::simulator;
    // Also reached when the simulator is asked for without a target: true, false, true gives
    // browserPage.
    return chatHasBrowserPage ? Content::browserPage : Content::nothing;
}

bool isStarting(bool chatHasStartingRun, bool chatHasPendingAccessRequest)
{
    return chatHasStartingRun && !chatHasPendingAccessRequest;
}

SimulatorFamily startingFamily(const std::optional<SimulatorPick>& storedPick)
{
    return storedPick ? storedPick->family : SimulatorFamily::iPhone;
}

} // namespace vosk::SimulatorPaneRules
