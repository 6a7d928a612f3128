/*
 * Makes an artifact link from a chat file target, provided it is no folder and ArtifactsModel
 * finds a relative path for it within the source's scratchpad; otherwise the result is empty.
 */
#include "Core/ChatFileLinks/ArtifactFileLink.h"

#include "Core/Artifacts/ArtifactsModel.h"

namespace vosk {

std::optional<ArtifactFileLink> ArtifactFileLink::make(const ChatFileTarget& target, const ArtifactSource& source)
{
    if (target.isDirectory)
        return std::nullopt;
    const std::optional<QString> path = ArtifactsModel::relativePath(target.url, source.scratchpad);
    if (!path)
        return std::nullopt;
    const ScratchpadFile file = ArtifactsModel::scratchpadFile(target.url, *path);
    return ArtifactFileLink{ArtifactItem::make(source, file), source.projectID};
}

} // namespace vosk
