/*
 * Decides whether a page picture may be taken and whether it joins a prompt. The attached pictures
 * are first narrowed by stillPending to those the chat still holds. The narrowed list then goes to
 * promptPicture, because a picture already removed would otherwise count as attached.
 */
#include "Core/WorkspaceRuntime/BrowserScreenshotRules.h"

#include <algorithm>

namespace vosk::BrowserScreenshotRules {

bool canAttach(bool isCapturing, bool isProcessing, std::size_t pendingAttachments)
{
    return !isCapturing && !isProcessing && pendingAttachments < mostAttachments;
}

std::vector<Attached> stillPending(const std::vector<Attached>& attached, const std::vector<qint64>& pendingImageKeys)
{
    std::vector<Attached> kept;
    for (const Attached& picture : attached)
        if (std::find(pendingImageKeys.begin(), pendingImageKeys.end(), picture.imageKey) != pendingImageKeys.end())
            kept.push_back(picture);
    return kept;
}

PromptPicture promptPicture(const std::optional<QByteArray>& fingerprint, const std::vector<Attached>& stillPendingPictures,
    std::size_t pendingAttachments)
{
    if (fingerprint) {
        const bool same = std::any_of(stillPendingPictures.begin(), stillPendingPictures.end(),
            [&fingerprint](const Attached& picture) { return picture.fingerprint == fingerprint; });
        // Answered before the room is checked: with five pending and the same page among them, the
        // result is alreadyAttached, not noRoom.
        if (same)
            return PromptPicture::alreadyAttached;
    }
    return pendingAttachments >= mostAttachments ? PromptPicture::noRoom : PromptPicture::attach;
}

} // namespace vosk::BrowserScreenshotRules
