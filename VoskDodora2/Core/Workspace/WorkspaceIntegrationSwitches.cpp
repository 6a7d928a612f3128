/*
 * Takes the project's folder from the state's inputs, asks for the ids switched off there and
 * stores them in the state.
 */
#include "Core/Workspace/WorkspaceIntegrationSwitches.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Projects/ProjectModel.h"

namespace vosk::WorkspaceIntegrationSwitches {

void load(WorkspaceState& state, const std::optional<QString>& metaFolder)
{
    const std::shared_ptr<duzudevi::ProjectModel>& project = state.inputs().project;
    const std::optional<QString> folder = project ? project->url() : std::nullopt;
    // Called without a folder too, so that ids stored for an earlier folder are overwritten.
    state.setIntegrationOffIDs(duzudevi::ProjectIntegrationSwitches::offIDs(folder, metaFolder));
}

} // namespace vosk::WorkspaceIntegrationSwitches
