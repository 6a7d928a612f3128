#include "Core/WorkspaceRuntime/BrowserScreenshotRules.h"

#include <algorithm>

namespace vosk::BrowserScreenshotRules {

bool canAttach(bool isCapturing, bool isProcessing, std::size_t pendingAttachments)
{
    return !isCapturing && !isProcessing && pendingAttachments < mostAttachments;
}

QList<Attached> stillPending(const QList<Attached>& attached, const std::vector<qint64>& pendingImageKeys)
{
    QList<Attached> kept;
    for (const Attached& picture : attached)
        if (std::find(pendingImageKeys.begin(), pendingImageKeys.end(), picture.imageKey) != pendingImageKeys.end())
            kept.append(picture);
    return kept;
}

PromptPicture promptPicture(const std::optional<QByteArray>& fingerprint, const QList<Attached>& stillPendingPictures,
    std::size_t pendingAttachments)
{
    if (fingerprint) {
        const bool same = std::any_of(stillPendingPictures.begin(), stillPendingPictures.end(),
            [&fingerprint](const Attached& picture) { return picture.fingerprint == fingerprint; });
        if (same)
            return PromptPicture::alreadyAttached;
    }
    return pendingAttachments >= mostAttachments ? PromptPicture::noRoom : PromptPicture::attach;
}

} // namespace vosk::BrowserScreenshotRules
