// Compaction: a run of its own loop summarises the conversation, and the
// summary takes the conversation's place within the same request; and the
// summary run itself.
#include "AgentLoop/AgentRun.h"

#include "AgentLoop/ContextCompaction.h"
#include "Configuration/Vidiv.h"
#include "Conversation/FinalAnswerEnvelope.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/EnumStrings.h"
#include "WireFormats/LoopMessages.h"

#include <QScopeGuard>

namespace duzudevi {

namespace {

// Logs carry plain numbers, so a value that is not known is written as -1; a known 0 stays 0 and
// can be told apart from it.
qint64 orUnknown(const std::optional<qint64>& value)
{
    return value.value_or(-1);
}

} // namespace

// Summarises the conversation with a second AgentLoop and waits for it. On success applyCompaction
// swaps the messages. On failure the messages stay as they were, and the reason decides whether
// the request ends or goes on with them.
QCoro::Task<> AgentRun::compactMidTurn(CompactionReason reason)
{
    // The focus and the flag are used up before anything below can throw or suspend, so one call
    // of the compaction tool leads to one attempt, even when that attempt fails.
    const std::optional<QString> focus = std::exchange(m_state.compactionFocus, std::nullopt);
    m_state.compactionRequested = false;
    const AgentLoop& owner = loop();
    // Round 0 means that no round of this request counts yet, so the figure the request came with
    // is used. That is also the case after an overflow in round 1, since handleRoundResult has set
    // the round back to 0.
    const std::optional<qint64> contextTokens =
        m_state.round != 0 ? owner.m_lastRoundContextTokens : m_state.initialContextTokens;
    LogFields fields = requestLogFields();
    fields.insert(QStringLiteral("action"), QStringLiteral("compact_context"));
    fields.insert(QStringLiteral("reason"), enumToString(reason));
    fields.insert(QStringLiteral("context_tokens"), orUnknown(contextTokens));
    fields.insert(QStringLiteral("context_window"), orUnknown(m_state.contextWindow));
    fields.insert(QStringLiteral("message_count"), qint64(m_state.messages.size()));
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Compacting the conversation mid-turn"), fields);
    notify(m_request.onThinkingUpdate, m_state.round, ContextCompaction::compactingStatus);
    throwIfEnded();

    AgentLoopSettings settings = owner.m_settings;
    // The summary run logs under a trace of its own that still leads back to this one: trace "abc"
    // compacted while the round stands at 3 becomes "abc-c3".
    settings.traceID = m_settings.traceID + QStringLiteral("-c") + QString::number(m_state.round);
    settings.baseSystemPrompt = LoopMessages::systemPromptText(owner.m_systemPrompt);
    settings.profile = std::nullopt;
    auto summarised = std::make_shared<FirstOutcome<CompactionOutcome>>();
    // The future is taken before the next statement moves the pointer into the completion; after
    // that move the local pointer is empty.
    const QFuture<CompactionOutcome> summary = summarised->future();
    AgentLoop::CompactionCompletion completion = [summarised = std::move(summarised)](CompactionOutcome outcome) {
        summarised->settle(std::move(outcome));
    };
    // Declared outside the block because it is read after the guard has released the compactor.
    std::optional<CompactionOutcome> outcome;
    {
        // Let go once the summary run has completed, not from inside its completion.
        const auto releaseCompactor = qScopeGuard([this] { m_compactor.reset(); });
        m_compactor = std::make_unique<AgentLoop>(std::move(settings));
        m_compactor->startCompactionRun(ContextCompaction::summaryRequestMessages(m_state.messages, focus),
                                        owner.m_tools, owner.m_deferredTools, m_state.conversationID,
                                        std::move(completion));
        // If the wait ends in an exception, the guard still lets the compactor go, and the
        // messages and round marks stay untouched.
        outcome = co_await untilCancelled(summary, m_cancellation);
    }

    if (const auto* result = std::get_if<CompactionResult>(&*outcome)) {
        co_await applyCompaction(*result, reason);
        co_return;
    }
    const VidivError& error = std::get<VidivError>(*outcome);
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Mid-turn compaction failed"),
                         {{QStringLiteral("action"), QStringLiteral("compact_context")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_state.round},
                          {QStringLiteral("reason"), enumToString(reason)},
                          {QStringLiteral("error"), error.errorDescription()}});
    // The provider has already refused these messages as too long, so sending them again
    // unshortened is no way on. For the other reasons the conversation can still be sent as it is.
    if (reason == CompactionReason::overflow)
        throw VidivError::contextWindowExceeded();
    // Without this mark a threshold compaction that failed would be tried again at once and
    // without end, as the round does not advance here. With 4 stored at round 4, nextRound goes on
    // to round 5, and after that round compaction may be tried again.
    m_state.lastCompactionRound = m_state.round;
    notify(m_request.onThinkingUpdate, m_state.round, ContextCompaction::compactionFailedStatus);
}

// Puts the summary in the conversation's place and resets what referred to the old messages. The
// checkpoint comes last, so that it is taken from the new state.
QCoro::Task<> AgentRun::applyCompaction(CompactionResult result, CompactionReason reason)
{
    m_state.messages = ContextCompaction::continuationMessages(result.summary);
    // The old index counted into the list that was just replaced and could lie beyond the end of
    // the new one.
    m_state.currentTurnMessageStartIndex = 1;
    // Text of cut-off replies belongs to messages that are gone. Left here, it would still be
    // passed to the stream forwarder in the rounds that follow.
    m_state.truncatedResponseText.clear();
    m_state.lastCompactionRound = m_state.round;
    // The count measured before the summary no longer fits. parseRoundBody overwrites this only
    // when a round reports a count, so an old high value could otherwise set off another
    // compaction.
    loop().m_lastRoundContextTokens = result.summaryTokens;
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Compacted the conversation mid-turn"),
                         {{QStringLiteral("action"), QStringLiteral("compact_context")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_state.round},
                          {QStringLiteral("reason"), enumToString(reason)},
                          {QStringLiteral("summary_length"), result.summary.size()},
                          {QStringLiteral("summary_tokens"), orUnknown(result.summaryTokens)}});
    if (m_request.onCompaction) {
        const auto onCompaction = m_request.onCompaction;
        // The callback, the result and the reason are captured by value, so the call does not
        // depend on this method's locals or on m_request.
        std::function<QCoro::Task<>()> receive = [onCompaction, result, reason] { return onCompaction(result, reason); };
        co_await untilCancelled(receive, m_cancellation);
    }
    co_await deliverReadyCheckpoint();
}

// Plays rounds until one yields the summary. A paused or cut-off reply has extended the messages,
// so the loop simply sends the next round; errors leave as exceptions.
QCoro::Task<AgentRun::Outcome> AgentRun::playSummary()
{
    for (;;) {
        // nextRound returns nothing only after it has compacted, and compactionReason rules that
        // out while m_compaction is set. The dereference below rests on this.
        std::optional<AgentRoundResult> result = co_await nextRound();
        if (std::optional<CompactionResult> summary = handleSummaryRound(std::move(*result))) {
            Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Conversation summary written"),
                                 {{QStringLiteral("trace_id"), m_settings.traceID},
                                  {QStringLiteral("provider"), enumToString(m_settings.provider)},
                                  {QStringLiteral("model"), m_settings.model},
                                  {QStringLiteral("rounds"), m_state.round},
                                  {QStringLiteral("summary_length"), summary->summary.size()},
                                  {QStringLiteral("summary_tokens"), orUnknown(summary->summaryTokens)}});
            co_return Outcome(std::move(*summary));
        }
    }
}

// Returns nothing when the summary needs another round. Unlike handleRoundResult it throws an
// overflow error straight away, as a summary run has no compaction to fall back on.
std::optional<CompactionResult> AgentRun::handleSummaryRound(AgentRoundResult result)
{
    if (const auto* error = std::get_if<VidivError>(&result))
        throw *error;
    const AgentRoundResponse& response = std::get<AgentRoundResponse>(result);
    switch (response.stopReason) {
    case AgentRoundStopReason::pauseTurn:
        ++m_state.pauseTurnCount;
        LoopMessages::appendAssistantMessage(m_state.messages, response.rawAssistantContent);
        return std::nullopt;
    case AgentRoundStopReason::maxTokens:
        continueAfterTokenLimit(response);
        return std::nullopt;
    case AgentRoundStopReason::refusal:
        throw VidivError::serviceError(QStringLiteral("The AI provider declined to summarise this conversation."));
    // Other stop reasons, toolUse among them, take the text of the reply as the summary; the
    // reply's tool calls are not run here.
    default:
        break;
    }
    // The parts are joined before the envelope is stripped, so an envelope split over two replies
    // is seen whole. "The plan " cut off by the token limit and then "is done." give "The plan is
    // done."
    const QString summary =
        FinalAnswerEnvelope::stripped(m_state.truncatedResponseText + response.message).trimmed();
    // The text is already trimmed, so a reply of nothing but white space counts as no summary too.
    if (summary.isEmpty())
        throw VidivError::serviceError(QStringLiteral("The model returned no summary."));
    CompactionResult compaction;
    compaction.summary = summary;
    compaction.usage = response.usage;
    // Without usage the count stays unknown; applyCompaction then stores it as unknown and logs
    // -1.
    if (response.usage)
        compaction.summaryTokens = response.usage->outputTokens;
    return compaction;
}

} // namespace duzudevi
