// Checkpoints of a running request, and a request that resumes from one.
#include "AgentLoop/AgentLoop.h"

#include "ProviderTransport/ProviderRequestSender.h"
#include "Json/StrictJsonText.h"
#include "Json/UntypedJson.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Json/JsonText.h"

#include <QCoroFuture>
#include <QUuid>
#include <algorithm>

namespace duzudevi {

namespace {

// Compact JSON; none for a value JSON cannot hold (a non-finite number, say).
std::optional<QByteArray> serialized(const Json& value)
{
    // The strict writer returns either the bytes or something else that marks failure; the
    // failure's details are dropped here, and callers learn only that there is no text.
    auto text = StrictJsonText::compact(value);
    if (auto* bytes = std::get_if<QByteArray>(&text))
        return std::move(*bytes);
    return std::nullopt;
}

} // namespace

// Copies the request's state into a checkpoint, or returns none if the messages, the pending calls
// or the pending assistant content cannot be serialised. A checkpoint with one of these parts
// missing is never returned, because resume() would otherwise continue from a conversation that
// lacks it.
std::optional<AgentLoopCheckpoint>
AgentLoop::makeCheckpoint(AgentLoopCheckpointStage stage, const std::vector<AgentTool>& pendingTools,
                          const std::optional<Json>& pendingAssistantContent,
                          const std::vector<CompletedToolInvocation>& records) const
{
    AgentLoopCheckpoint checkpoint;
    checkpoint.stage = stage;
    const std::optional<QByteArray> messages = serialized(Json(m_request.messages));
    if (!messages)
        return std::nullopt;
    checkpoint.messagesData = *messages;
    // With no pending calls the field stays unset instead of holding an empty array. Calls that
    // exist but cannot be written make the whole checkpoint fail.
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
    checkpoint.round = m_request.round;
    checkpoint.maxRounds = m_request.maxRounds;
    // Keeps the index within the stored messages: an index of 12 with 9 messages is saved as 9,
    // which means that no message belongs to the current turn. restoreMessages() applies the same
    // upper bound again when reading.
    checkpoint.currentTurnMessageStartIndex =
        std::min<qint64>(m_request.currentTurnMessageStartIndex, qint64(m_request.messages.size()));
    checkpoint.lastRoundOnlyCreates = m_request.lastRoundOnlyCreates;
    checkpoint.lastRoundCreatedPaths = m_request.lastRoundCreatedPaths;
    checkpoint.didIntegrationProbe = m_request.didIntegrationProbe;
    checkpoint.pauseTurnCount = m_request.pauseTurnCount;
    // A QSet has no fixed iteration order, so both sets pass through sortedNames before they are
    // stored as lists.
    checkpoint.executedToolNames = sortedNames(m_request.executedToolNames);
    checkpoint.changedFilePaths = sortedNames(m_request.changedFilePaths);
    // This value lives in the sender's retry state and not in m_request, so saving and restoring
    // must each handle it separately.
    checkpoint.latestProviderRequestID = m_sender->retryState().latestProviderRequestID;
    checkpoint.truncatedResponseText = m_request.truncatedResponseText;
    checkpoint.accumulatedInputTokens = m_request.totals.inputTokens;
    checkpoint.accumulatedOutputTokens = m_request.totals.outputTokens;
    checkpoint.accumulatedCacheReadInputTokens = m_request.totals.cacheReadInputTokens;
    checkpoint.accumulatedCacheCreationInputTokens = m_request.totals.cacheCreationInputTokens;
    checkpoint.pendingFormCards = m_request.pendingFormCards;
    // Records of finished calls matter only while a batch of tools is under way. For another stage
    // an empty list is stored, even if the caller passed records.
    checkpoint.completedToolInvocations =
        stage == AgentLoopCheckpointStage::executingTools ? records : std::vector<CompletedToolInvocation>{};
    return checkpoint;
}

// A checkpoint that cannot be made does not stop the request. The failure is logged with its round
// and stage, and the caller gets none and carries on.
std::optional<AgentLoopCheckpoint>
AgentLoop::checkpointOrWarn(AgentLoopCheckpointStage stage, const std::vector<AgentTool>& pendingTools,
                            const std::optional<Json>& pendingAssistantContent,
                            const std::vector<CompletedToolInvocation>& records) const
{
    std::optional<AgentLoopCheckpoint> checkpoint = makeCheckpoint(stage, pendingTools, pendingAssistantContent, records);
    if (!checkpoint)
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not create request loop checkpoint"),
                             {{QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_request.round},
                              {QStringLiteral("stage"), enumToString(stage)}});
    return checkpoint;
}

void AgentLoop::postReadyCheckpoint()
{
    // The state is copied now, before posting, so changes the request makes afterwards do not show
    // up in this checkpoint. It is built even without a callback, so a serialisation failure is
    // still logged.
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(AgentLoopCheckpointStage::readyForNextRound);
    if (checkpoint && m_request.callbacks.onCheckpoint)
        m_checkpoints.post(m_request.callbacks.onCheckpoint, std::move(*checkpoint));
}

// Waits until the caller's callback has dealt with the checkpoint, unlike postReadyCheckpoint(),
// which posts and moves on. The checkpoint is taken by value because the coroutine can be
// suspended for longer than the caller's variable would last.
QCoro::Task<> AgentLoop::deliverCheckpoint(std::optional<AgentLoopCheckpoint> checkpoint)
{
    if (!checkpoint || !m_request.callbacks.onCheckpoint)
        co_return;
    QFuture<void> delivered = m_checkpoints.post(m_request.callbacks.onCheckpoint, std::move(*checkpoint));
    // Nothing after this wait touches the loop, so it may be destroyed while the delivery is
    // pending. Callers have to check that for themselves.
    co_await delivered;
}

QCoro::Task<> AgentLoop::checkpointThenRunNextRound()
{
    // During the wait below, other code runs on this thread and may destroy the loop or cancel the
    // request. The pointer becomes null in the first case.
    QPointer<AgentLoop> self(this);
    std::optional<AgentLoopCheckpoint> checkpoint = checkpointOrWarn(AgentLoopCheckpointStage::readyForNextRound);
    co_await deliverCheckpoint(std::move(checkpoint));
    // The pointer has to be tested first, since isCancellationRequested() reads members of the
    // loop. If the checkpoint could not be made, the wait ends at once and the next round still
    // starts.
    if (!self || isCancellationRequested())
        co_return;
    runNextRound();
}

// Reads back what makeCheckpoint() wrote with toJson(). For example,
// [{"name":"a","parameters":{}}] gives one tool with a newly made invocation ID, while
// [{"name":"a"}] gives none because the parameters are missing.
std::optional<std::vector<AgentTool>> AgentLoop::decodePendingTools(const std::optional<QByteArray>& data)
{
    if (!data)
        return std::nullopt;
    const std::optional<Json> calls = UntypedJson::arrayOfObjects(*data);
    if (!calls)
        return std::nullopt;
    std::vector<AgentTool> tools;
    for (const Json& call : *calls) {
        const auto name = call.find("name");
        const auto parameters = call.find("parameters");
        if (name == call.end() || !name->is_string() || parameters == call.end() || !parameters->is_object())
            return std::nullopt;
        AgentTool tool;
        tool.name = QString::fromStdString(name->get<std::string>());
        tool.parameters = *parameters;
        const auto toolUseId = call.find("toolUseId");
        // The tool use ID is optional: when it is absent or not a string, the call is kept and the
        // field stays at its default.
        if (toolUseId != call.end() && toolUseId->is_string())
            tool.toolUseId = QString::fromStdString(toolUseId->get<std::string>());
        const auto invocationID = call.find("invocationID");
        tool.invocationID = invocationID != call.end() && invocationID->is_string()
                                ? QString::fromStdString(invocationID->get<std::string>())
                                : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        tools.push_back(std::move(tool));
    }
    return tools;
}

bool AgentLoop::restoreMessages(const AgentLoopCheckpoint& checkpoint)
{
    const std::optional<Json> messages = UntypedJson::arrayOfObjects(checkpoint.messagesData);
    // An empty conversation is refused along with an unreadable one. The test comes before the
    // first assignment, so on false the request is unchanged and resume() can start fresh with it.
    if (!messages || messages->empty()) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not restore request loop checkpoint messages"),
                             {{QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), checkpoint.round}});
        return false;
    }
    m_request.messages.assign(messages->begin(), messages->end());
    // Stored numbers are forced into range: a round of -1 becomes 0, and a maximum of 0 becomes 1.
    m_request.round = std::max<qint64>(checkpoint.round, 0);
    m_request.maxRounds = std::max<qint64>(checkpoint.maxRounds, 1);
    // The messages must already be assigned, because their count is the upper bound. With 9
    // messages, 12 becomes 9 and -3 becomes 0.
    m_request.currentTurnMessageStartIndex =
        std::clamp<qint64>(checkpoint.currentTurnMessageStartIndex, 0, qint64(m_request.messages.size()));
    m_request.lastRoundOnlyCreates = checkpoint.lastRoundOnlyCreates;
    m_request.lastRoundCreatedPaths = checkpoint.lastRoundCreatedPaths;
    m_request.didIntegrationProbe = checkpoint.didIntegrationProbe;
    m_request.pauseTurnCount = checkpoint.pauseTurnCount;
    m_request.executedToolNames = QSet<QString>(checkpoint.executedToolNames.begin(), checkpoint.executedToolNames.end());
    m_request.changedFilePaths = QSet<QString>(checkpoint.changedFilePaths.begin(), checkpoint.changedFilePaths.end());
    m_sender->retryState().latestProviderRequestID = checkpoint.latestProviderRequestID;
    m_request.truncatedResponseText = checkpoint.truncatedResponseText;
    // The totals continue from the saved figures, so tokens spent before the pause still count
    // towards the request.
    m_request.totals.inputTokens = checkpoint.accumulatedInputTokens;
    m_request.totals.outputTokens = checkpoint.accumulatedOutputTokens;
    m_request.totals.cacheReadInputTokens = checkpoint.accumulatedCacheReadInputTokens;
    m_request.totals.cacheCreationInputTokens = checkpoint.accumulatedCacheCreationInputTokens;
    m_request.pendingFormCards = checkpoint.pendingFormCards;
    Vidiv::logger()->breadcrumb(QStringLiteral("Restored request loop checkpoint"), QStringLiteral("provider_api"),
                                VidivLogLevel::info,
                                LogFields{{QStringLiteral("trace_id"), m_settings.traceID},
                                          {QStringLiteral("stage"), enumToString(checkpoint.stage)},
                                          {QStringLiteral("round"), checkpoint.round},
                                          {QStringLiteral("message_count"), qint64(m_request.messages.size())}});
    return true;
}

// Picks one of three ways on. Unreadable messages mean a fresh start with the prompt, a checkpoint
// between rounds goes straight to the next round, and one taken with tools pending runs those
// tools. Only the fresh start uses the prompt; the other ways take the conversation from the
// checkpoint.
QCoro::Task<> AgentLoop::resume(QString prompt, AgentLoopCheckpoint checkpoint)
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
    if (checkpoint.stage == AgentLoopCheckpointStage::readyForNextRound) {
        runNextRound();
        co_return;
    }
    const std::optional<std::vector<AgentTool>> calls = decodePendingTools(checkpoint.pendingToolsData);
    // The assistant content that asked for the tools is stored apart from the messages, so it must
    // be read back as well before the calls can run.
    const std::optional<Json> content =
        checkpoint.pendingAssistantContentData ? UntypedJson::arrayOfObjects(*checkpoint.pendingAssistantContentData) : std::nullopt;
    // Both the calls and the content are needed, and an empty list of calls counts as unusable.
    if (calls && !calls->empty() && content) {
        // The tools and prompt are brought up to date before the calls run, as the loop may have
        // been built anew since the checkpoint. The records of calls already completed go along,
        // or an empty list if there are none.
        refreshToolsForScope();
        executeTools(*calls, *content, checkpoint.completedToolInvocations.value_or(std::vector<CompletedToolInvocation>{}));
        co_return;
    }
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not restore pending tool checkpoint"),
                         {{QStringLiteral("trace_id"), m_settings.traceID}, {QStringLiteral("round"), checkpoint.round}});
    // The pending calls are given up and the conversation continues from the restored messages
    // alone. The round is stepped back so that the interrupted one is taken again: 5 becomes 4,
    // and 0 stays 0.
    m_request.round = std::max<qint64>(m_request.round - 1, 0);
    runNextRound();
}

} // namespace duzudevi
