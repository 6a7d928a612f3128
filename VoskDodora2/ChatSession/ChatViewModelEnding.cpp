/*
 * Brings an agent run to its end in the chat. handleAgentResult() drops the result of a run that
 * is no longer current, clears the live state and hands over to finishTurn() or failTurn(). Both
 * settle the chat first, then notify and track, and close with endTurn(), which returns the view
 * model to idle; a paused request leaves earlier through pause(). The steps share the loop time
 * and the run's fields, so these must be read before endTurn() resets them.
 */
#include "ChatSession/ChatViewModel.h"

#include "Account/FreeSips.h"
#include "Account/PremiumSubscription.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatSession/AgentFailureTexts.h"
#include "ChatSession/MarkdownPlainText.h"
#include "ChatSession/UnreadChatsStore.h"
#include "Chats/BackgroundContinuationRequestRegistry.h"
#include "Chats/ChatSessionStore.h"
#include "ChatLookup/ToolCallThreads.h"
#include "Configuration/Vidiv.h"
#include "Conversation/ChatModel.h"
#include "Models/ChatModelPicks.h"
#include "Notifications/AgentBackgroundTasks.h"
#include "Notifications/CompletionNotificationController.h"
#include "Projects/ProjectModel.h"

#include <cmath>

namespace vosk {

namespace {

const QString finishedBody = QStringLiteral("Finished your request.");

qint64 wholeSeconds(double seconds)
{
    // Negative durations count as zero and fractions are cut: 12.9 gives 12 and -0.5 gives 0.
    return qint64(std::floor(std::max(seconds, 0.0)));
}

qsizetype resumeCount(const std::vector<duzudevi::AgentLoopSegment>& segments)
{
    // The first segment is the original run and each later one a resume, so three segments mean
    // two resumes. An empty list gives 0 rather than -1.
    return segments.empty() ? 0 : qsizetype(segments.size()) - 1;
}

} // namespace

void ChatViewModel::handleAgentResult(duzudevi::AgentRequestOutcome outcome, const QUuid& runID)
{
    // Done before the check for a stale run, so the entry of a dropped run goes too.
    BackgroundContinuationRequestRegistry::shared().remove(runID);
    if (!isCurrentRun(runID)) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Stale run result dropped"),
                                       {{QStringLiteral("action"), QStringLiteral("handleAgentResult")},
                                        {QStringLiteral("runID"), runID.toString(QUuid::WithoutBraces)}});
        return;
    }
    // Only past the check may the live state be cleared; doing it earlier would wipe the state of
    // a run that has replaced this one.
    m_activeRequestHandle.reset();
    resetStreamedLines();
    settleLiveLines();
    m_thinkingSubtitle.reset();
    if (const auto* response = std::get_if<duzudevi::AgentFinalResponse>(&outcome))
        finishTurn(*response, runID);
    else
        failTurn(std::get<duzudevi::VidivError>(outcome), runID);
}

void ChatViewModel::finishTurn(const duzudevi::AgentFinalResponse& response, const QUuid& runID)
{
    ChatResponseStream stream = m_activity.responseStream();
    stream.complete(response.message);
    setResponseStream(std::move(stream));

    const auto now = duzudevi::Date::now();
    LoopTime loopTime = m_loopTime;
    loopTime.close(now);
    setLoopTime(loopTime);
    // This is a reference into m_loopTime, so it is taken after the closed loop time is set and
    // must not be used after endTurn(), which sets an idle one.
    const auto& segments = m_loopTime.loopSegments;

    // The answer and its cards reach the history before the resumable
    // request goes, so a crash between the two writes never loses the answer.
    const bool hasAnswer = !response.message.trimmed().isEmpty();
    // An empty answer is still recorded when it carries provider context; with neither, no answer
    // entry is written.
    if (hasAnswer || response.providerContext) {
        m_chat->append(duzudevi::ConversationEntry::agentResponse(
            response.message, now, response.providerContext,
            segments.empty() ? std::nullopt : std::make_optional(segments)));
    }
    for (const auto& card : response.formCards)
        m_chat->append(duzudevi::ConversationEntry::formCard(card, duzudevi::Date::now(), false));
    m_chat->clearResumableChatRequest();

    if (response.usage && response.usage->contextTokens)
        m_chat->updateContextTokens(*response.usage->contextTokens);

    // An answer with no text left once its Markdown is stripped gets the fixed body, so the
    // notification is not blank.
    QString body = MarkdownPlainText::plainText(response.message);
    if (body.isEmpty())
        body = finishedBody;
    CompletionNotificationController::shared().deliver(
        {QStringLiteral("tarnwick.completion.") + QUuid::createUuid().toString(QUuid::WithoutBraces),
         QStringLiteral("Finished \u2014 ") + notificationName(), body, {{QStringLiteral("chatID"), m_threadID}}},
        m_threadID);

    // The model chosen for this turn wins over the chat's pick, which may have changed while the
    // turn ran.
    const auto choice = m_turnModelChoice.value_or(ChatModelPicks::shared().pick(m_threadID));
    trackEvent(AnalyticsEvent::chatCompleted,
               {{QStringLiteral("model"), response.model},
                {QStringLiteral("provider"), duzudevi::enumToString(choice.provider)},
                {QStringLiteral("form_card_count"), qsizetype(response.formCards.size())},
                {QStringLiteral("elapsed_seconds"), wholeSeconds(m_loopTime.completedLoopDuration)},
                {QStringLiteral("resume_count"), resumeCount(segments)},
                {QStringLiteral("rounds"), m_agentRound}});
    // Ended only after the history, notification and tracking calls, so those are still made
    // within the background task.
    AgentBackgroundTasks::shared().end(runID);
    endTurn(TurnOutcome::finished);
}

void ChatViewModel::failTurn(const duzudevi::VidivError& error, const QUuid& runID)
{
    m_activity.setResponseStream(ChatResponseStream());
    // A pause is not treated as a failure. This branch returns before the resumable request is
    // cleared below, shows no turn error, tracks no failed chat and leaves the rest of the ending
    // to pause().
    if (error.kind() == duzudevi::VidivError::Kind::requestPaused) {
        pause(error.pauseReason().value_or(duzudevi::ResumableChatPauseReason::requestCancelled), error.message());
        AgentBackgroundTasks::shared().end(runID);
        return;
    }
    m_chat->clearResumableChatRequest();
    const auto choice = m_turnModelChoice.value_or(ChatModelPicks::shared().pick(m_threadID));
    const QString model = duzudevi::AIProviderSettings::resolvedModel(choice.provider, choice.model);
    // The two limit texts are passed as callables, so they are looked up only if displayError()
    // calls them.
    const auto shown = AgentFailureTexts::displayError(
        error, choice.provider, model,
        {[](const QString& modelID) { return FreeSips::shared().limitMessage(modelID); }, [] { return PremiumSubscription::shared().outOfCreditsMessage(); }});
    setTurnError(shown);
    sendNotification(QStringLiteral("Tarnwick paused \u2014 ") + notificationName(), shown.message(),
                     QStringLiteral("failed"));
    AgentBackgroundTasks::shared().end(runID);
    // Unlike in finishTurn(), the loop time has not been closed here, so the elapsed seconds come
    // from a snapshot of the segments taken up to now.
    trackEvent(AnalyticsEvent::chatFailed,
               {{QStringLiteral("error_type"), error.telemetryCode()},
                {QStringLiteral("error_message"), error.message().left(500)},
                {QStringLiteral("provider"), duzudevi::enumToString(choice.provider)},
                {QStringLiteral("model"), model},
                {QStringLiteral("elapsed_seconds"),
                 wholeSeconds(duzudevi::AgentLoopSegment::totalDuration(m_loopTime.segmentsSnapshot(duzudevi::Date::now()),
                                                                         duzudevi::Date::now()))},
                {QStringLiteral("resume_count"), resumeCount(m_loopTime.loopSegments)},
                {QStringLiteral("rounds"), m_agentRound}});
    endTurn(TurnOutcome::failed);
}

void ChatViewModel::endTurn(TurnOutcome outcome)
{
    m_activeRunID.reset();
    setIsProcessing(false);
    LoopTime idle;
    setLoopTime(idle);
    ToolCallThreads::removeThread(m_threadID);
    // Read before the flag is cleared on the next line. A chat that was not marked as running gets
    // no unread record, so ending it a second time adds none.
    const bool wasRunning = ChatSessionStore::shared().isRunning(m_threadID);
    ChatSessionStore::shared().setRunning(m_threadID, false);
    if (wasRunning)
        UnreadChatsStore::shared().record(outcome, m_threadID);
}

// The project's name comes first, and the thread's title serves a chat without a project.
QString ChatViewModel::notificationName() const
{
    if (const auto found = project())
        return found->name();
    return m_chat->thread().title;
}

} // namespace vosk
