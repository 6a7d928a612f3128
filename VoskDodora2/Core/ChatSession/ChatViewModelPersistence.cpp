/*
 * Saves the progress log, the loop time and, if given, a checkpoint into the chat's stored
 * request, and does nothing but log a warning when there is none.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"

namespace vosk {

void ChatViewModel::persistResumableState(std::optional<duzudevi::AgentLoopCheckpoint> checkpoint)
{
    const auto& stored = m_chat->resumableChatRequest();
    if (!stored) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("persistResumableState skipped: no resumable request on the thread"),
                                       {{QStringLiteral("action"), QStringLiteral("persistResumableState")}});
        return;
    }
    std::optional<std::vector<duzudevi::AgentLoopSegment>> segments;
    // A snapshot is enough here: the segment stays open in m_loopTime, as the loop is still
    // running, whereas a pause closes it.
    if (m_loopTime.currentLoopSegmentStart)
        segments = m_loopTime.segmentsSnapshot(duzudevi::Date::now());
    m_chat->setResumableChatRequest(
        stored->updating(std::move(checkpoint), resumableProgressLines(m_activity.progressLog()), std::move(segments)));
}

} // namespace vosk
