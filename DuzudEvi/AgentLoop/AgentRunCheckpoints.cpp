// Checkpoints of a running request, and a request that resumes from one.
#include "AgentLoop/AgentRun.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/EnumStrings.h"
#include "Json/StrictJsonText.h"
#include "Json/UntypedJson.h"
#include "ProviderTransport/ProviderRequestSender.h"

#include <algorithm>

namespace duzudevi {

namespace {

// Compact JSON; none for a value JSON cannot hold (a non-finite number, say).
std::optional<QByteArray> serialized(const Json& value)
{
    auto text = StrictJsonText::compact(value);
    if (auto* bytes = std::get_if<QByteArray>(&text))
        return std::move(*bytes);
    return std::nullopt;
}

} // namespace

// Gives either a whole checkpoint or none: if the messages, the pending calls or the assistant
// content cannot be written as JSON, nothing is returned, so no caller can store one that lacks a
// part. It only reads the run's state.
std::optional<AgentLoopCheckpoint>
AgentRun::makeCheckpoint(AgentLoopCheckpointStage stage, const std::vector<AgentTool>& pendingTools,
                         const std::optional<Json>& pendingAssistantContent,
                         const std::vector<CompletedToolInvocation>& records) const
{
    AgentLoopCheckpoint checkpoint;
    checkpoint.stage = stage;
    const std::optional<QByteArray> messages = serialized(Json(m_state.messages));
    if (!messages)
        return std::nullopt;
    checkpoint.messagesData = *messages;
    if (!pendingTools.empty()) {
        Json calls = Json::array();
        for (const AgentTool& tool : pendingTools)
            calls.push_back(tool.toJson());
        checkpoint.pendingToolsData = serialized(calls);
        if (!checkpoint.pendingToolsData)
            return std::nullopt;
    }
    if (pendingAssistantContent) {
        checkpoint.pendingAssistantContentData = serialized(*pendingAssistantContent);
        if (!checkpoint.pendingAssistantContentData)
            return std::nullopt;
    }
    checkpoint.round = m_state.round;
    checkpoint.maxRounds = m_state.maxRounds;
    // The index may not point past the saved messages: a start of 12 with 9 messages is stored as
    // 9, meaning that the turn has no messages of its own yet.
    checkpoint.currentTurnMessageStartIndex =
        std::min<qint64>(m_state.currentTurnMessageStartIndex, qint64(m_state.messages.size()));
    checkpoint.lastRoundOnlyCreates = m_state.lastRoundOnlyCreates;
    checkpoint.lastRoundCreatedPaths = m_state.lastRoundCreatedPaths;
    checkpoint.didIntegrationProbe = m_state.didIntegrationProbe;
    checkpoint.pauseTurnCount = m_state.pauseTurnCount;
    checkpoint.executedToolNames = sortedNames(m_state.executedToolNames);
    checkpoint.changedFilePaths = sortedNames(m_state.changedFilePaths);
    // The request ID and not the state's own counters: it lives in the sender's retry state, and
    // restoreMessages() puts it back there.
    checkpoint.latestProviderRequestID = m_sender->retryState().latestProviderRequestID;
    checkpoint.truncatedResponseText = m_state.truncatedResponseText;
    checkpoint.accumulatedInputTokens = m_state.totals.inputTokens;
    checkpoint.accumulatedOutputTokens = m_state.totals.outputTokens;
    checkpoint.accumulatedCacheReadInputTokens = m_state.totals.cacheReadInputTokens;
    checkpoint.accumulatedCacheCreationInputTokens = m_state.totals.cacheCreationInputTokens;
    checkpoint.pendingFormCards = m_state.pendingFormCards;
    // Records of finished calls belong to a batch still being executed. For any other stage an
    // empty list is stored, whatever the caller passed, so a resumed run cannot apply them to a
    // later batch.
    checkpoint.completedToolInvocations =
        stage == AgentLoopCheckpointStage::executingTools ? records : std::vector<CompletedToolInvocation>{};
    return checkpoint;
}

// Failing to make a checkpoint does not end the run. It is logged as a warning and the empty
// result is handed on; deliverCheckpoint() and postReadyCheckpoint() both skip it.
std::optional<AgentLoopCheckpoint>
AgentRun::checkpointOrWarn(AgentLoopCheckpointStage stage, const std::vector<AgentTool>& pendingTools,
                           const std::optional<Json>& pendingAssistantContent,
                           const std::vector<CompletedToolInvocation>& records) const
{
    std::optional<AgentLoopCheckpoint> checkpoint = makeCheckpoint(stage, pendingTools, pendingAssistantContent, records);
    if (!checkpoint)
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not create request loop checkpoint"),
                             {{QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_state.round},
                              {QStringLiteral("stage"), enumToString(stage)}});
    return checkpoint;
}

void AgentRun::postReadyCheckpoint()
{
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(AgentLoopCheckpointStage::readyForNextRound);
    // The future that post() returns is dropped, so the caller goes on at once; drive() still
    // waits for the last delivery before it completes the run. An ended run posts nothing here,
    // and unlike deliverCheckpoint() this does not throw.
    if (checkpoint && !isEnded())
        m_checkpoints.post(std::move(*checkpoint));
}

QCoro::Task<> AgentRun::deliverCheckpoint(std::optional<AgentLoopCheckpoint> checkpoint)
{
    // Comes before the check for an ended run, so with no checkpoint the call returns quietly even
    // then.
    if (!checkpoint)
        co_return;
    throwIfEnded();
    const QFuture<void> taken = m_checkpoints.post(std::move(*checkpoint));
    // The wait is tied to the run's cancellation, so that end() can free the coroutine while a
    // slow receiver still holds the checkpoint.
    co_await untilCancelled(taken, m_cancellation);
}

QCoro::Task<> AgentRun::deliverReadyCheckpoint()
{
    // The snapshot is taken before the first wait, so what is delivered is the state as it stood
    // at the call.
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(AgentLoopCheckpointStage::readyForNextRound);
    co_await deliverCheckpoint(std::move(checkpoint));
}

// Puts the saved state back into m_state and the sender. The messages are parsed before anything
// is changed, so a false result leaves the run as it was and resume() can start fresh from it. The
// finished tool calls are not restored here; resume() hands them to executeTools() itself.
bool AgentRun::restoreMessages(const AgentLoopCheckpoint& checkpoint)
{
    const std::optional<Json> messages = UntypedJson::arrayOfObjects(checkpoint.messagesData);
    // An empty list is refused like unreadable data, since it leaves no conversation to continue.
    if (!messages || messages->empty()) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not restore request loop checkpoint messages"),
                             {{QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), checkpoint.round}});
        return false;
    }
    m_state.messages.assign(messages->begin(), messages->end());
    // Saved numbers are brought back into range: a round of -1 becomes 0 and a maximum of 0
    // becomes 1. The saved maximum replaces the one the constructor worked out.
    m_state.round = std::max<qint64>(checkpoint.round, 0);
    m_state.maxRounds = std::max<qint64>(checkpoint.maxRounds, 1);
    // Clamped against the messages just restored, so they have to be assigned first. With 8
    // messages, a saved 20 becomes 8 and a saved -2 becomes 0.
    m_state.currentTurnMessageStartIndex =
        std::clamp<qint64>(checkpoint.currentTurnMessageStartIndex, 0, qint64(m_state.messages.size()));
    m_state.lastRoundOnlyCreates = checkpoint.lastRoundOnlyCreates;
    m_state.lastRoundCreatedPaths = checkpoint.lastRoundCreatedPaths;
    m_state.didIntegrationProbe = checkpoint.didIntegrationProbe;
    m_state.pauseTurnCount = checkpoint.pauseTurnCount;
    // The sorted lists turn back into sets, and a name that is listed twice counts once.
    m_state.executedToolNames = QSet<QString>(checkpoint.executedToolNames.begin(), checkpoint.executedToolNames.end());
    m_state.changedFilePaths = QSet<QString>(checkpoint.changedFilePaths.begin(), checkpoint.changedFilePaths.end());
    m_sender->retryState().latestProviderRequestID = checkpoint.latestProviderRequestID;
    m_state.truncatedResponseText = checkpoint.truncatedResponseText;
    // The totals pick up where the saved run stood, so tokens used before the interruption stay
    // counted.
    m_state.totals.inputTokens = checkpoint.accumulatedInputTokens;
    m_state.totals.outputTokens = checkpoint.accumulatedOutputTokens;
    m_state.totals.cacheReadInputTokens = checkpoint.accumulatedCacheReadInputTokens;
    m_state.totals.cacheCreationInputTokens = checkpoint.accumulatedCacheCreationInputTokens;
    m_state.pendingFormCards = checkpoint.pendingFormCards;
    Vidiv::logger()->breadcrumb(QStringLiteral("Restored request loop checkpoint"), QStringLiteral("provider_api"),
                                VidivLogLevel::info,
                                LogFields{{QStringLiteral("trace_id"), m_settings.traceID},
                                          {QStringLiteral("stage"), enumToString(checkpoint.stage)},
                                          {QStringLiteral("round"), checkpoint.round},
                                          {QStringLiteral("message_count"), qint64(m_state.messages.size())}});
    return true;
}

// Brings the run to the point where the next round can follow, by one of four ways: start fresh,
// go straight on, finish the pending tools, or step back a round. The prompt is used only when
// starting fresh; otherwise the restored messages carry the conversation.
QCoro::Task<> AgentRun::resume(QString prompt, AgentLoopCheckpoint checkpoint)
{
    if (!restoreMessages(checkpoint)) {
        Vidiv::logger()->log(VidivLogLevel::warning,
                             QStringLiteral("Resume checkpoint restore failed; discarding resume and starting fresh"),
                             {{QStringLiteral("action"), QStringLiteral("restore_checkpoint")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), checkpoint.round}});
        co_await startFresh(std::move(prompt));
        co_return;
    }
    // At this stage no tool call is open, so the restored messages are all the next round needs.
    if (checkpoint.stage == AgentLoopCheckpointStage::readyForNextRound)
        co_return;
    std::optional<std::vector<AgentTool>> calls = AgentLoop::decodePendingTools(checkpoint.pendingToolsData);
    std::optional<Json> content = checkpoint.pendingAssistantContentData
                                      ? UntypedJson::arrayOfObjects(*checkpoint.pendingAssistantContentData)
                                      : std::nullopt;
    // Both halves are needed: the calls to run and the assistant content they came from. If either
    // is missing or unreadable, or the list of calls is empty, the batch is given up below.
    if (calls && !calls->empty() && content) {
        // The scope must have been set before resume() is called, as it is dereferenced here. The
        // tools are refreshed for it before any call runs, and loop() throws if the run has ended
        // in the meantime.
        loop().refreshToolsForScope(*m_state.scope);
        // A checkpoint without records is treated as one in which no call had finished.
        std::vector<CompletedToolInvocation> records =
            checkpoint.completedToolInvocations.value_or(std::vector<CompletedToolInvocation>{});
        co_await executeTools(std::move(*calls), std::move(*content), std::move(records));
        co_return;
    }
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not restore pending tool checkpoint"),
                         {{QStringLiteral("trace_id"), m_settings.traceID}, {QStringLiteral("round"), checkpoint.round}});
    // The lost batch gives its round back, so it does not use up one of maxRounds: a saved round
    // of 4 becomes 3, and 0 stays 0. The pending assistant content is not added to the messages,
    // so they hold no calls left without results from this batch.
    m_state.round = std::max<qint64>(m_state.round - 1, 0);
}

} // namespace duzudevi
