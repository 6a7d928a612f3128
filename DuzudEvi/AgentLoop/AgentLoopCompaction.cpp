// Mid-turn compaction: a second loop summarises the conversation, and the
// summary takes the conversation's place within the same request.
#include "AgentLoop/AgentLoop.h"

#include "AgentLoop/LoopMessages.h"
#include "ProviderTransport/ProviderRequestSender.h"
#include "AgentRunner/ContextCompaction.h"
#include "AgentRunner/FinalAnswerEnvelope.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/TaskLauncher.h"

namespace duzudevi {

namespace {

// Logs -1 for a missing count, which keeps it apart from a real count of 0.
qint64 orUnknown(const std::optional<qint64>& value)
{
    return value.value_or(-1);
}

} // namespace

// Starts the summary run and returns without waiting for it. The request goes on from
// handleMidTurnCompaction() when the summary or an error arrives, so a caller must not start
// another round after this call.
void AgentLoop::compactMidTurn(CompactionReason reason)
{
    // The focus is taken out and cleared together with the request flag, so a later compaction
    // does not reuse it.
    const std::optional<QString> focus = std::exchange(m_request.compactionFocus, std::nullopt);
    m_request.compactionRequested = false;
    // At round 0 this request has no figure of its own yet, and m_lastRoundContextTokens may come
    // from an earlier request, so the caller's estimate is used instead. The value serves the log
    // only.
    const std::optional<qint64> contextTokens =
        m_request.round != 0 ? m_lastRoundContextTokens : m_request.initialContextTokens;
    LogFields fields = requestLogFields();
    fields.insert(QStringLiteral("action"), QStringLiteral("compact_context"));
    fields.insert(QStringLiteral("reason"), enumToString(reason));
    fields.insert(QStringLiteral("context_tokens"), orUnknown(contextTokens));
    fields.insert(QStringLiteral("context_window"), orUnknown(m_request.contextWindow));
    fields.insert(QStringLiteral("message_count"), qint64(m_request.messages.size()));
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Compacting the conversation mid-turn"), fields);
    if (m_request.callbacks.onThinkingUpdate)
        m_request.callbacks.onThinkingUpdate(m_request.round, ContextCompaction::compactingStatus);

    AgentLoopSettings settings = m_settings;
    // Sets the summary run's log entries apart from those of the request: trace "T" at round 4
    // becomes "T-c4".
    settings.traceID = m_settings.traceID + QStringLiteral("-c") + QString::number(m_request.round);
    // This text already has the profile applied. The profile is therefore removed on the next
    // line, or the new loop's constructor would apply it a second time.
    settings.baseSystemPrompt = LoopMessages::systemPromptText(m_systemPrompt);
    settings.profile = std::nullopt;
    m_compactor = std::make_unique<AgentLoop>(std::move(settings));

    // The completion may be called when this loop is already gone, so it holds a guarded pointer
    // and then does nothing.
    QPointer<AgentLoop> self(this);
    // The compactor receives copies of the tool lists, so this loop keeps its own for the rounds
    // that follow.
    m_compactor->startCompactionRun(ContextCompaction::summaryRequestMessages(m_request.messages, focus), m_tools,
                                    m_deferredTools, m_request.conversationID,
                                    [self, reason](CompactionOutcome outcome) {
                                        if (self)
                                            self->handleMidTurnCompaction(outcome, reason);
                                    });
}

// Handles the result of a round in the summary run. Paused and cut-off responses lead to a further
// round; otherwise the run ends through finishCompactionRun() with a summary or an error.
void AgentLoop::handleCompactionSummary(AgentRoundResult result)
{
    if (const auto* error = std::get_if<VidivError>(&result)) {
        finishCompactionRun(*error);
        return;
    }
    const AgentRoundResponse& response = std::get<AgentRoundResponse>(result);
    switch (response.stopReason) {
    case AgentRoundStopReason::pauseTurn:
        ++m_request.pauseTurnCount;
        // The partial answer joins the conversation, so the next round continues from it and does
        // not start the summary over.
        LoopMessages::appendAssistantMessage(m_request.messages, response.rawAssistantContent);
        runNextRound();
        return;
    case AgentRoundStopReason::maxTokens:
        continueAfterTokenLimit(response);
        return;
    case AgentRoundStopReason::refusal:
        finishCompactionRun(
            VidivError::serviceError(QStringLiteral("The AI provider declined to summarise this conversation.")));
        return;
    default:
        break;
    }
    // Text from responses cut off at the token limit is joined with the last one before stripping,
    // so an envelope that spans two responses is seen whole.
    const QString summary =
        FinalAnswerEnvelope::stripped(m_request.truncatedResponseText + response.message).trimmed();
    // A blank summary counts as a failure, because a successful result replaces the whole
    // conversation.
    if (summary.isEmpty()) {
        finishCompactionRun(VidivError::serviceError(QStringLiteral("The model returned no summary.")));
        return;
    }
    CompactionResult compaction;
    compaction.summary = summary;
    compaction.usage = response.usage;
    // Stays unset when the provider reported no usage; applyCompaction() later takes this count as
    // the new context size.
    if (response.usage)
        compaction.summaryTokens = response.usage->outputTokens;
    finishCompactionRun(compaction);
}

void AgentLoop::finishCompactionRun(const CompactionOutcome& outcome)
{
    if (const auto* error = std::get_if<VidivError>(&outcome)) {
        LogFields fields = requestLogFields();
        fields.insert(QStringLiteral("error_code"), error->telemetryCode());
        fields.insert(QStringLiteral("error_message"), error->errorDescription());
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Conversation summary failed"), fields);
    } else {
        const CompactionResult& result = std::get<CompactionResult>(outcome);
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Conversation summary written"),
                             {{QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("provider"), enumToString(m_settings.provider)},
                              {QStringLiteral("model"), m_settings.model},
                              {QStringLiteral("rounds"), m_request.round},
                              {QStringLiteral("summary_length"), result.summary.size()},
                              {QStringLiteral("summary_tokens"), orUnknown(result.summaryTokens)}});
    }
    // The completion is copied out because the callbacks are released before it is called. The
    // call comes last: it leads to the parent loop, which schedules this one for deletion.
    const CompactionCompletion completion = m_request.compactionCompletion;
    releaseCallbacks();
    if (completion)
        completion(outcome);
}

void AgentLoop::handleMidTurnCompaction(const CompactionOutcome& outcome, CompactionReason reason)
{
    // The run is let go once its completion has returned, not from inside it.
    if (m_compactor)
        m_compactor.release()->deleteLater();
    // Checked after the compactor is let go, so a cancelled request does not keep one either.
    if (isCancellationRequested())
        return;
    if (const auto* result = std::get_if<CompactionResult>(&outcome)) {
        // The result is copied into the task, since the outcome is only a reference to the
        // caller's object and the task can outlast this call.
        launchTask(this, QStringLiteral("apply_compaction"),
                   [this, result = *result, reason] { return applyCompaction(result, reason); });
        return;
    }
    const VidivError& error = std::get<VidivError>(outcome);
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Mid-turn compaction failed"),
                         {{QStringLiteral("action"), QStringLiteral("compact_context")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_request.round},
                          {QStringLiteral("reason"), enumToString(reason)},
                          {QStringLiteral("error"), error.errorDescription()}});
    // After an overflow the conversation does not fit the context window, so another round without
    // a summary cannot help and the request fails. For other reasons it continues with the
    // conversation uncompacted.
    if (reason == CompactionReason::overflow) {
        fail(VidivError::contextWindowExceeded());
        return;
    }
    // A failed attempt marks the round just as a successful one does in applyCompaction().
    m_request.lastCompactionRound = m_request.round;
    if (m_request.callbacks.onThinkingUpdate)
        m_request.callbacks.onThinkingUpdate(m_request.round, ContextCompaction::compactionFailedStatus);
    runNextRound();
}

QCoro::Task<> AgentLoop::applyCompaction(CompactionResult result, CompactionReason reason)
{
    QPointer<AgentLoop> self(this);
    // From here on the old messages are gone, and the state that describes them must change with
    // them. The turn start is set to 1, which leaves the first new message outside the current
    // turn, and cut-off text from the old conversation is dropped.
    m_request.messages = ContextCompaction::continuationMessages(result.summary);
    m_request.currentTurnMessageStartIndex = 1;
    m_request.truncatedResponseText.clear();
    m_request.lastCompactionRound = m_request.round;
    // The last reported size measured the replaced conversation. The summary's own token count
    // takes its place, or nothing if it is unknown.
    m_lastRoundContextTokens = result.summaryTokens;
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Compacted the conversation mid-turn"),
                         {{QStringLiteral("action"), QStringLiteral("compact_context")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_request.round},
                          {QStringLiteral("reason"), enumToString(reason)},
                          {QStringLiteral("summary_length"), result.summary.size()},
                          {QStringLiteral("summary_tokens"), orUnknown(result.summaryTokens)}});
    if (m_request.callbacks.onCompaction) {
        // A local copy keeps the callback and whatever it captured alive while its coroutine is
        // suspended, even if the request's callbacks are released meanwhile.
        auto onCompaction = m_request.callbacks.onCompaction;
        co_await onCompaction(result, reason);
        // The loop may have been destroyed or the request cancelled during the callback, and the
        // pointer is tested before a member is used.
        if (!self || isCancellationRequested())
            co_return;
    }
    // The checkpoint is made only after the caller has handled the compaction, and it holds the
    // summarised conversation, so a resume does not bring the old messages back.
    co_await checkpointThenRunNextRound();
}

} // namespace duzudevi
