/*
 * Closes an agent run: it takes the outcome, updates the chat, and returns the view model to idle.
 * handleAgentResult drops results of runs that are no longer current, then passes the outcome to
 * finishTurn or failTurn. Both report to analytics and notifications while the turn's state is
 * still in place, and then call endTurn, which resets that state; a paused request leaves failTurn
 * earlier and keeps its resumable request. Handoffs recorded during a turn wait in
 * m_pendingHandoffs until endTurn writes them after the answer.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Ads/ChatAds.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/ChatSession/CompactionNotes.h"
#include "Core/ChatSession/MarkdownPlainText.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/ChatSession/BackgroundContinuationRequestRegistry.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Projects/ProjectModel.h"

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

const QString finishedBody = QStringLiteral("Finished your request.");
const QString finishedClosingLine = QStringLiteral("Tarnwick finished");
// How long a finished turn's background run waits for its ad request.
constexpr std::chrono::seconds adWaitLimit(15);

qint64 wholeSeconds(double seconds)
{
    // Negative durations become 0 and fractions are dropped: 12.9 gives 12, and -0.4 gives 0.
    return qint64(std::floor(std::max(seconds, 0.0)));
}

qsizetype resumeCount(const std::vector<duzudevi::AgentLoopSegment>& segments)
{
    // The first segment is the original run and each further one a resume, so three segments give
    // 2. The check for an empty list keeps the count at 0 instead of -1.
    return segments.empty() ? 0 : qsizetype(segments.size()) - 1;
}

// The tools a turn ran, as analytics name them: every integration's tool
// under one name, each name once, in order.
QStringList analyticsToolNames(const QStringList& executed)
{
    // For example, "search", "a__read", "b__write", "search" becomes "integration_tool", "search".
    // The order is alphabetical, not the order in which the tools ran.
    QStringList names;
    for (const QString& name : executed)
        names.append(name.contains(QStringLiteral("__")) ? QStringLiteral("integration_tool") : name);
    names.sort();
    names.removeDuplicates();
    return names;
}

// The provider refused the request for the account's allowance.
bool isPaymentRequired(const duzudevi::VidivError& error)
{
    return error.kind() == duzudevi::VidivError::Kind::apiError && error.statusCode() == 402;
}

} // namespace

void ChatViewModel::handleAgentResult(duzudevi::AgentRequestOutcome outcome, const QUuid& runID)
{
    // Removed before the check for a stale run, so a dropped result leaves no registry entry
    // behind.
    BackgroundContinuationRequestRegistry::shared().remove(runID);
    if (!isCurrentRun(runID)) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Stale run result dropped"),
                                       {{QStringLiteral("action"), QStringLiteral("handleAgentResult")},
                                        {QStringLiteral("runID"), runID.toString(QUuid::WithoutBraces)}});
        return;
    }
    // This clean-up is common to both outcomes and comes before either handler touches the
    // response stream or the history.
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
    // Read after the loop time is closed, so the list includes the segment that just ended. The
    // copy goes into the history entry and the resume count.
    const auto segments = m_loopTime.loopSegments;

    // The answer and its cards reach the history before the resumable
    // request goes, so a crash between the two writes never loses the answer.
    const auto answeredAt = appendAgentResponse(response, segments.empty() ? std::nullopt : std::make_optional(segments));
    m_chat->clearResumableChatRequest();
    announceFinishedRoadmapItem();
    std::optional<QFuture<void>> adRequest;
    // No ad is requested for an answer without text, since appendAgentResponse returns a date only
    // when there was some.
    if (answeredAt)
        adRequest = ChatAds::shared().requestAd(m_threadID, *answeredAt, m_chat->conversationHistory());

    if (response.usage && response.usage->contextTokens)
        m_chat->updateContextTokens(*response.usage->contextTokens);
    if (m_turnModelChoice && m_turnModelChoice->provider == duzudevi::AIProvider::freeModels)
        FreeSips::shared().afterTurn(true);

    QString body = MarkdownPlainText::plainText(response.message);
    // An answer can have no plain text, for instance when it consists of form cards alone; the
    // notification then uses a fixed sentence.
    if (body.isEmpty())
        body = finishedBody;
    CompletionNotificationController::shared().notifyTurnEnded(m_threadID, notificationName(), body);

    const auto choice = turnChoice();
    QVariantMap properties{{QStringLiteral("model"), response.model},
                           {QStringLiteral("provider"), duzudevi::enumToString(choice.provider)},
                           {QStringLiteral("form_card_count"), qsizetype(response.formCards.size())},
                           {QStringLiteral("elapsed_seconds"), wholeSeconds(m_loopTime.completedLoopDuration)},
                           {QStringLiteral("resume_count"), resumeCount(segments)},
                           {QStringLiteral("rounds"), m_agentRound},
                           {QStringLiteral("tool_call_count"), completedToolLineCount()},
                           {QStringLiteral("tools"), analyticsToolNames(response.runSignals.executedToolNames)}};
    if (response.usage) {
        properties.insert(QStringLiteral("input_tokens"), response.usage->inputTokens);
        properties.insert(QStringLiteral("output_tokens"), response.usage->outputTokens);
    }
    trackEvent(AnalyticsEvent::chatCompleted, std::move(properties));
    AgentBackgroundTasks::shared().finish(runID, finishedClosingLine, std::move(adRequest), adWaitLimit);
    // Comes last because endTurn resets the loop time and the run id, and the steps above still
    // read the elapsed time.
    endTurn(TurnOutcome::finished);
}

// Handles three cases: a pause, which keeps the request so it can be resumed; a refusal for the
// allowance, which may also switch the model; and other errors, which are shown and end the turn.
void ChatViewModel::failTurn(const duzudevi::VidivError& error, const QUuid& runID)
{
    setResponseStream(ChatResponseStream());
    // Taken before any model switch, so the message and the analytics name the model that failed.
    const auto choice = turnChoice();
    const bool isAllowanceRefusal = isPaymentRequired(error);
    // A pause or a 402 passes true, as a finished turn does; other failures pass false.
    if (choice.provider == duzudevi::AIProvider::freeModels)
        FreeSips::shared().afterTurn(error.kind() == duzudevi::VidivError::Kind::requestPaused || isAllowanceRefusal);
    if (error.kind() == duzudevi::VidivError::Kind::requestPaused) {
        // Returns before clearResumableChatRequest, because the stored request is what a resume
        // needs. An error without a pause reason is treated as a cancelled request. Neither the
        // failure event nor endTurn follows from here.
        pause(error.pauseReason().value_or(duzudevi::ResumableChatPauseReason::requestCancelled), error.message());
        AgentBackgroundTasks::shared().end(runID);
        return;
    }
    m_chat->clearResumableChatRequest();
    const QString model = duzudevi::AIProviderSettings::resolvedModel(choice.provider, choice.model);
    const auto shown = displayedError(error, choice);
    if (choice.provider == duzudevi::AIProvider::freeModels && isAllowanceRefusal)
        switchAwayFromSpentTier(model);
    setTurnError(shown);
    sendNotification(QStringLiteral("Tarnwick paused \u2014 ") + notificationName(), shown.message(),
                     QStringLiteral("failed"));
    AgentBackgroundTasks::shared().end(runID);
    // Sent before endTurn clears the loop time. Unlike in finishTurn, the time has not been
    // closed, so the duration comes from a snapshot taken now.
    trackEvent(AnalyticsEvent::chatFailed,
               {{QStringLiteral("error_type"), error.telemetryCode()},
                {QStringLiteral("error_message"), error.message().left(500)},
                {QStringLiteral("provider"), duzudevi::enumToString(choice.provider)},
                {QStringLiteral("model"), model},
                {QStringLiteral("elapsed_seconds"),
                 wholeSeconds(duzudevi::AgentLoopSegment::totalDuration(m_loopTime.segmentsSnapshot(duzudevi::Date::now()),
                                                                         duzudevi::Date::now()))},
                {QStringLiteral("resume_count"), resumeCount(m_loopTime.loopSegments)},
                {QStringLiteral("rounds"), m_agentRound},
                {QStringLiteral("tool_call_count"), completedToolLineCount()}});
    endTurn(TurnOutcome::failed);
}

void ChatViewModel::switchAwayFromSpentTier(const QString& model)
{
    // Without a used-up tier for this model, neither the event nor the switch happens, and the
    // failure is just shown as an error.
    const std::optional<ModelLimit> tier = FreeSips::shared().usedUpTier(model);
    if (!tier)
        return;
    trackEvent(AnalyticsEvent::modelLimitReached,
               {{QStringLiteral("limit"), tier->key}, {QStringLiteral("model"), model}});
    ModelLimitSwitch::shared().switchModel(m_threadID, *tier);
}

void ChatViewModel::endTurn(TurnOutcome outcome)
{
    // With the id gone, a late result of this run should no longer pass as current in
    // handleAgentResult.
    m_activeRunID.reset();
    setIsProcessing(false);
    returnPendingSteers(duzudevi::enumToString(outcome));
    discardRoadmapTurnStart();
    LoopTime idle;
    setLoopTime(idle);
    ToolCallThreads::removeThread(m_threadID);
    // Runs after finishTurn has appended the answer, so the handoff entries follow it. Handoffs
    // from a failed turn are written too.
    flushPendingHandoffs();
    // Read before the mark is cleared; otherwise it would always be false and no outcome would
    // reach the unread store. A chat not marked as running records nothing.
    const bool wasRunning = RunningChats::shared().isRunning(m_threadID);
    RunningChats::shared().setRunning(m_threadID, false);
    if (wasRunning)
        UnreadChatsStore::shared().record(outcome, m_threadID);
}

// Returns the time of the answer if it had visible text, otherwise nothing. A response with
// provider context but blank text is still stored, yet returns nothing; one with cards alone
// stores the cards and no answer entry.
std::optional<duzudevi::Date> ChatViewModel::appendAgentResponse(
    const duzudevi::AgentFinalResponse& response, std::optional<std::vector<duzudevi::AgentLoopSegment>> segments)
{
    const bool hasText = !response.message.trimmed().isEmpty();
    std::optional<duzudevi::Date> answeredAt;
    if (hasText || response.providerContext) {
        const auto now = duzudevi::Date::now();
        // Comes before the answer, so a roadmap change precedes it in the history, and both use
        // the same time.
        recordRoadmapChange(now);
        m_chat->append(duzudevi::ConversationEntry::agentResponse(response.message, now, response.providerContext,
                                                                  std::move(segments)));
        if (hasText)
            answeredAt = now;
    }
    for (const auto& card : response.formCards)
        m_chat->append(duzudevi::ConversationEntry::formCard(card, duzudevi::Date::now(), false));
    return answeredAt;
}

void ChatViewModel::recordHandoff(duzudevi::ChatHandoffReference reference)
{
    // Tracked before the reference is moved into the pending list, since its ids are read here.
    trackEvent(AnalyticsEvent::chatHandedOff, {{QStringLiteral("chat_id"), m_threadID},
                                               {QStringLiteral("to_chat_id"), reference.chatID},
                                               {QStringLiteral("to_project_id"), reference.projectID}});
    m_pendingHandoffs.push_back(std::move(reference));
    // During a turn the entry waits, so that it follows the answer that announced it.
    if (!m_isProcessing)
        flushPendingHandoffs();
}

void ChatViewModel::flushPendingHandoffs()
{
    // The exchange empties the member before the first append, so a handoff is written once even
    // if appending leads back to this method.
    for (auto& reference : std::exchange(m_pendingHandoffs, {}))
        m_chat->append(duzudevi::ConversationEntry::chatHandoff(std::move(reference), duzudevi::Date::now()));
}

int ChatViewModel::completedToolLineCount() const
{
    const auto& log = m_activity.progressLog();
    return int(std::count_if(log.begin(), log.end(), [](const ToolActionLine& line) {
        // Compaction notes carry the toolCompleted kind although no tool ran. Three finished tools
        // and one note therefore count as 3.
        return line.kind == ToolActionLine::Kind::toolCompleted && !CompactionNotes::isNote(line.text);
    }));
}

duzudevi::ModelChoice ChatViewModel::turnChoice() const
{
    // The choice stored for the turn wins over the chat's current pick, which may have changed
    // since the turn began.
    return m_turnModelChoice.value_or(ChatModelPicks::shared().pick(m_threadID));
}

QString ChatViewModel::notificationName() const
{
    // A chat in a project is announced under the project's name, and other chats under their own
    // title.
    if (const auto found = project())
        return found->name();
    return m_chat->thread().title;
}

} // namespace vosk
