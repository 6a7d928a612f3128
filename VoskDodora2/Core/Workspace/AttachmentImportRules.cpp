/*
 * Cuts a list of picks down to the places left under ChatViewModel::mostPendingAttachments.
 */
#include "Core/Workspace/AttachmentImportRules.h"

#include "Core/ChatSession/ChatViewModel.h"

#include <algorithm>

namespace vosk::AttachmentImportRules {

std::size_t room(std::size_t pendingCount)
{
    const std::size_t most = ChatViewModel::mostPendingAttachments;
    // The comparison comes first because the unsigned subtraction would otherwise wrap to a huge
    // count.
    return pendingCount >= most ? 0 : most - pendingCount;
}

QStringList keptPicks(const QStringList& picks, std::size_t pendingCount)
{
    return picks.first(std::min<qsizetype>(picks.size(), qsizetype(room(pendingCount))));
}

} // namespace vosk::AttachmentImportRules
