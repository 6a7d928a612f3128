/*
 * Resumes or discards the chat's paused request. A resume waits for the provider and then either
 * continues the request as a new turn or gives up, and both ways clear m_isResumeStarting. The
 * stored request stays in place during the wait, so a failed start leaves it to be resumed again.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/ChatAttachments/AttachmentPreparation.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"

#include <cmath>

namespace vosk {

void ChatViewModel::resumePausedRequest()
{
    const auto stored = m_chat->resumableChatRequest();
    if (m_isProcessing || !stored) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("resumePausedRequest rejected"),
                                       {{QStringLiteral("action"), QStringLiteral("resumePausedRequest")},
                                        {QStringLiteral("isProcessing"), m_isProcessing}});
        return;
    }
    // A resume is already on its way.
    if (m_isResumeStarting)
        return;
    // m_isProcessing is still false during the wait, so this flag is what stops a second resume
    // from starting the turn twice.
    m_isResumeStarting = true;
    trackEvent(AnalyticsEvent::chatResumed, pausedRequestProperties(*stored));
    const QPointer<ChatViewModel> self(this);
    startWhenProviderReady(
        [self] {
            if (self)
                self->continuePausedRequest();
        },
        [self] {
            if (self)
                self->endResumeStart();
        });
}

void ChatViewModel::continuePausedRequest()
{
    m_isResumeStarting = false;
    // Read again rather than carried over from the start of the resume, since discardPausedRequest
    // may have cleared it during the wait. In that case no turn starts.
    const auto stored = m_chat->resumableChatRequest();
    if (!stored)
        return;
    processTurn(stored->prompt, AttachmentPreparation::savedAttachments(*m_chat, stored->attachmentFilenames),
                stored->conversationHistory, stored->clearingPause(), false);
}

void ChatViewModel::endResumeStart()
{
    m_isResumeStarting = false;
}

void ChatViewModel::discardPausedRequest()
{
    if (m_isProcessing)
        return;
    // Reported before the request is cleared, as the event takes its reason and pause time from
    // it. The clearing below runs even if nothing is stored.
    if (const auto stored = m_chat->resumableChatRequest())
        trackEvent(AnalyticsEvent::chatPauseDiscarded, pausedRequestProperties(*stored));
    m_chat->clearResumableChatRequest();
    UnreadChatsStore::shared().clearPause(m_threadID);
    discardRoadmapTurnStart();
    setWorkingRoadmapItemID(std::nullopt);
    setTurnError(std::nullopt);
    m_activity.setProgressLog({});
}

QVariantMap ChatViewModel::pausedRequestProperties(const duzudevi::ResumableChatRequest& request) const
{
    QVariantMap properties{
        {QStringLiteral("pause_reason"),
         request.pauseReason ? duzudevi::enumToString(*request.pauseReason) : QStringLiteral("unknown")},
        {QStringLiteral("provider"), duzudevi::enumToString(ChatModelPicks::shared().pick(m_threadID).provider)}};
    // Whole seconds with the fraction dropped, so 12.9 becomes 12. A request without a pause time
    // leaves the property out instead of reporting zero.
    if (request.pausedAt)
        properties.insert(QStringLiteral("paused_seconds"), qint64(std::trunc(m_clock().secondsSince(*request.pausedAt))));
    return properties;
}

} // namespace vosk
