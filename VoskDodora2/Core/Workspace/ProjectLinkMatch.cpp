#include "Core/Workspace/ProjectLinkMatch.h"

namespace vosk::ProjectLinkMatch {

bool isForScene(const ProjectDeepLink& link, const std::optional<QString>& sceneID)
{
    return !link.sceneID || (sceneID && *sceneID == *link.sceneID);
}

bool isForWorkspace(const ProjectDeepLink& link, const Workspace& workspace)
{
    if (!isForScene(link, workspace.sceneID))
        return false;
    if (link.threadID)
        return *link.threadID == workspace.chatID;
    // A chat outside projects takes the links that name no project.
    return link.projectID == workspace.projectID;
}

} // namespace vosk::ProjectLinkMatch
