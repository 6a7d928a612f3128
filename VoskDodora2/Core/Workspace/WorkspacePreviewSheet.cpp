/*
 * Pure choices for the preview sheet: how it starts, whether it follows a build from the outset,
 * and which address its Open uses.
 */
#include "Core/Workspace/WorkspacePreviewSheet.h"

#include "Core/Publishing/OpenableWebLink.h"

namespace vosk::WorkspacePreviewSheet {

PreviewRunSheetStart startFor(bool isPublishing, bool hasPreview)
{
    return isPublishing || hasPreview ? PreviewRunSheetStart::stale : PreviewRunSheetStart::build;
}

bool isBuildingAtStart(PreviewRunSheetStart start, bool isPublishing)
{
    return start == PreviewRunSheetStart::build || isPublishing;
}

std::optional<QUrl> addressToOpen(const std::optional<PublishPhase>& phase, const std::optional<PublishPreview>& preview)
{
    // A ready phase whose address is refused does not end the search: it falls through to the
    // stored preview's link.
    if (phase && phase->kind() == PublishPhase::Kind::ready && phase->readyResult())
        if (const std::optional<QUrl> ready = openableWebLink(phase->readyResult()->previewURL))
            return ready;
    if (preview)
        return openableWebLink(preview->link);
    return std::nullopt;
}

} // namespace vosk::WorkspacePreviewSheet
