/*
 * Stops a running turn, or marks a stored request as paused, so that it can be resumed later. The
 * pause first saves the request with its progress and loop time, then clears the turn's own state,
 * and only after that cancels the agent's request and notifies the person. That order means the
 * cancellation finds a chat that is already paused and holds no active handle or run id.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "AgentRunner/AgentRunHandle.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/ChatSession/BackgroundContinuationRequestRegistry.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"

#include <cmath>

namespace vosk {

namespace {

const QString storedPauseMessage = QStringLiteral("Paused.");

// Pauses the person asked for, or that only stop a request, tell nobody.
bool notifiesPause(duzudevi::ResumableChatPauseReason reason)
{
    return reason != duzudevi::ResumableChatPauseReason::manuallyPaused
        && reason != duzudevi::ResumableChatPauseReason::requestCancelled;
}

} // namespace

// The test is stricter than the one in pause, which also accepts an idle chat with a stored
// request; here such a chat is left as it is.
void ChatViewModel::pauseByPerson()
{
    if (m_isProcessing)
        pause(duzudevi::ResumableChatPauseReason::manuallyPaused, storedPauseMessage);
}

// The message goes to the event, the cancellation and the notification. The stored request gets
// the fixed text instead.
void ChatViewModel::pause(duzudevi::ResumableChatPauseReason reason, const QString& message)
{
    if (!m_isProcessing && !m_chat->resumableChatRequest())
        return;
    setResponseStream(ChatResponseStream());
    // A turn with no stored request still becomes resumable, from the history as it stands now.
    const auto request = m_chat->resumableChatRequest().value_or(
        duzudevi::ResumableChatRequest::beginning(m_chat->conversationHistory()));

    auto lines = m_activity.progressLog();
    // Pausing again doesn't add a second pause line directly below the first.
    if (lines.empty() || lines.back().text != ToolActionLine::pauseText)
        lines.push_back(ToolActionLine::pauseLine());
    m_activity.setProgressLog(std::move(lines));

    std::optional<std::vector<duzudevi::AgentLoopSegment>> segments;
    // Closing the open segment keeps the time spent paused out of the loop time. It also has to
    // come before the event below, which reports the completed duration in whole seconds: 59.9
    // becomes 59.
    if (m_loopTime.currentLoopSegmentStart) {
        LoopTime loopTime = m_loopTime;
        loopTime.close(duzudevi::Date::now());
        setLoopTime(loopTime);
        segments = m_loopTime.loopSegments;
    }
    m_chat->setResumableChatRequest(
        request.updating(std::nullopt, resumableProgressLines(m_activity.progressLog()), std::move(segments))
            .paused(reason, storedPauseMessage, duzudevi::Date::now()));
    setTurnError(std::nullopt);

    // The members are emptied here while the local copies serve the steps further down, so the
    // handle is still there to be cancelled and the run to be ended.
    const auto handle = std::exchange(m_activeRequestHandle, nullptr);
    const auto runID = std::exchange(m_activeRunID, std::nullopt);
    resetStreamedLines();
    m_thinkingSubtitle.reset();
    setIsProcessing(false);
    settleLiveLines();
    returnPendingSteers(QStringLiteral("paused"));
    flushPendingHandoffs();

    // Read before the flag is cleared; a chat that wasn't running gets no paused entry among the
    // unread chats.
    const bool wasRunning = RunningChats::shared().isRunning(m_threadID);
    RunningChats::shared().setRunning(m_threadID, false);
    if (wasRunning)
        UnreadChatsStore::shared().record(TurnOutcome::paused, m_threadID);
    if (runID)
        BackgroundContinuationRequestRegistry::shared().remove(*runID);

    const auto choice = turnChoice();
    trackEvent(AnalyticsEvent::chatPaused,
               {{QStringLiteral("reason"), duzudevi::enumToString(reason)},
                {QStringLiteral("message"), message},
                {QStringLiteral("elapsed_seconds"), qint64(std::floor(m_loopTime.completedLoopDuration))},
                {QStringLiteral("run_id"), runID ? runID->toString(QUuid::WithoutBraces) : QString()},
                {QStringLiteral("had_active_request"), handle != nullptr},
                {QStringLiteral("provider"), duzudevi::enumToString(choice.provider)},
                {QStringLiteral("model"), duzudevi::AIProviderSettings::resolvedModel(choice.provider, choice.model)}});
    if (handle)
        handle->cancel(reason, message);
    if (notifiesPause(reason))
        sendNotification(QStringLiteral("Tarnwick paused \u2014 ") + notificationName(), message, QStringLiteral("paused"));
    if (runID)
        AgentBackgroundTasks::shared().end(*runID);
}

void ChatViewModel::sendNotification(const QString& title, const QString& body, const QString& kind)
{
    // A fresh UUID in the identifier keeps a later pause from sharing it with an earlier one.
    const LocalNotification notification{
        QStringLiteral("tarnwick.paused.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), title, body,
        {{QStringLiteral("chatID"), m_threadID}, {QStringLiteral("kind"), kind}}};
    CompletionNotificationController& notifications = CompletionNotificationController::shared();
    // A notification that wasn't delivered is neither logged nor counted.
    if (!notifications.deliver(notification, m_threadID))
        return;
    notifications.clearForeground(m_threadID);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Pause notification delivered"),
                                   {{QStringLiteral("action"), QStringLiteral("sendNotification")},
                                    {QStringLiteral("chat_id"), m_threadID}});
    trackEvent(AnalyticsEvent::pauseNotificationDelivered);
}

} // namespace vosk
