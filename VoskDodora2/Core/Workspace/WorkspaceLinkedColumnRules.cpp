/*
 * Both functions branch on which kind of link is held, a file target or an artifact link.
 */
#include "Core/Workspace/WorkspaceLinkedColumnRules.h"

namespace vosk::WorkspaceLinkedColumnRules {

ChatLinkedColumn column(const ChatFileDestination& destination, const ProjectExists& projectExists)
{
    if (const auto* target = std::get_if<ChatFileTarget>(&destination))
        return ChatLinkedColumn::file(*target);
    // Only an artifact link is expected after the return above; std::get throws for another
    // alternative.
    const auto& link = std::get<ArtifactFileLink>(destination);
    std::optional<QString> projectID = link.projectID;
    // A project that is gone loses only its id; the item is still passed on, so the link opens the
    // artifacts all the same.
    if (projectID && !projectExists(*projectID))
        projectID.reset();
    return ChatLinkedColumn::artifacts(std::move(projectID), link.item);
}

bool offersOpenInFiles(const ChatLinkedColumn& column, bool hasProject, const duzudevi::AgentScope& scope)
{
    const auto* target = std::get_if<ChatFileTarget>(&column.content);
    return target && hasProject && scope.isInProjectFolder(target->url);
}

} // namespace vosk::WorkspaceLinkedColumnRules
