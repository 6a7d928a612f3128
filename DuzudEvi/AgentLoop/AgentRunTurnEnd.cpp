// The end of a turn: steering messages, the integration probe and the final answer.
#include "AgentLoop/AgentRun.h"

#include "AgentLoop/ProviderConversationTranscript.h"
#include "AgentLoop/SteeringMessages.h"
#include "Configuration/Vidiv.h"
#include "Conversation/FinalAnswerEnvelope.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/EnumStrings.h"
#include "Logging/ConsoleLine.h"
#include "WireFormats/LoopMessages.h"

namespace duzudevi {

namespace {

// Printed only when the final response carries usage, since finalResponse checks the optional
// before it dereferences it.
void printTokenTotals(const TokenUsage& usage)
{
    const QString rule(40, u'=');
    writeConsoleLine(rule);
    writeConsoleLine(QStringLiteral("TOTAL TOKEN USAGE (All Rounds):"));
    writeConsoleLine(QStringLiteral("Input Tokens:  %1").arg(usage.inputTokens));
    writeConsoleLine(QStringLiteral("Output Tokens: %1").arg(usage.outputTokens));
    writeConsoleLine(QStringLiteral("Total Tokens:  %1").arg(usage.total()));
    writeConsoleLine(rule);
}

} // namespace

// An empty result means that messages were appended for the model to answer; a value ends the
// turn. Steering is looked at first and wins over the integration probe: didIntegrationProbe stays
// unset on that path, so the probe can still be sent at a later end of turn.
QCoro::Task<std::optional<AgentFinalResponse>> AgentRun::finishTurn(AgentRoundResponse response)
{
    const QStringList steering = co_await takeSteering();
    if (!steering.isEmpty()) {
        // The model's answer goes into the history before the steering texts, so that they read as
        // a reply to it. The false below says that no tool results come right before them here.
        LoopMessages::appendAssistantMessage(m_state.messages, response.rawAssistantContent);
        appendSteering(steering, false);
        // This path waits for its checkpoint before it returns, whereas the probe path below only
        // posts one.
        co_await deliverReadyCheckpoint();
        co_return std::nullopt;
    }
    if (SteeringMessages::shouldSendIntegrationProbe(m_state.lastRoundOnlyCreates, m_state.didIntegrationProbe,
                                                     m_state.round, m_state.maxRounds)) {
        sendIntegrationProbe();
        co_return std::nullopt;
    }
    co_return finalResponse(response);
}

QCoro::Task<QStringList> AgentRun::takeSteering()
{
    // Calling an empty std::function throws, so a request without this callback counts as having
    // no steering messages.
    if (!m_request.takeSteering)
        co_return QStringList();
    // The copy lives in the coroutine frame, so the callable stays alive across the suspension
    // below, whatever happens to the one in the request.
    const std::function<QCoro::Task<QStringList>()> take = m_request.takeSteering;
    co_return co_await untilCancelled(take, m_cancellation);
}

void AgentRun::appendSteering(const QStringList& texts, bool afterToolResults)
{
    // The count returned is what was really added and may differ from texts.size(); it is the
    // number logged, and zero logs nothing.
    const qsizetype kept = SteeringMessages::appendSteering(m_state.messages, texts, afterToolResults);
    if (kept == 0)
        return;
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Steering message added to the turn"),
                         {{QStringLiteral("action"), QStringLiteral("append_steering")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_state.round},
                          {QStringLiteral("message_count"), kept},
                          {QStringLiteral("after_tool_results"), afterToolResults}});
}

void AgentRun::sendIntegrationProbe()
{
    // The flag goes back into shouldSendIntegrationProbe at the next end of turn. Flag and message
    // are both in m_state before the checkpoint is posted.
    m_state.didIntegrationProbe = true;
    SteeringMessages::appendIntegrationProbe(m_state.messages, m_state.lastRoundCreatedPaths);
    postReadyCheckpoint();
}

AgentFinalResponse AgentRun::finalResponse(const AgentRoundResponse& response) const
{
    if (response.usage)
        printTokenTotals(*response.usage);

    AgentFinalResponse final;
    // The text kept from truncated responses is joined to the last piece before the envelope is
    // read, so an envelope split over two responses is seen whole: "Hel" and "lo" arrive as
    // "Hello".
    final.message = FinalAnswerEnvelope::finalAnswer(m_state.truncatedResponseText + response.message);
    final.usage = response.usage;
    final.model = m_settings.model;
    final.formCards = m_state.pendingFormCards;
    final.runSignals.executedToolNames = sortedNames(m_state.executedToolNames);
    final.runSignals.changedFilePaths = sortedNames(m_state.changedFilePaths);
    const ProviderConversationTranscript::TranscriptOwner owner{m_contextScope, m_settings.model, m_settings.provider,
                                                               m_settings.traceID};
    // The response is passed beside the messages because this path never appends it to
    // m_state.messages; the start index tells where the current turn begins in them.
    final.providerContext = ProviderConversationTranscript::context(
        m_state.messages, m_state.currentTurnMessageStartIndex, response, owner);

    // An output_tokens of 0 can also mean that the response carried no usage.
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("AI provider request completed"),
                         {{QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("provider"), enumToString(m_settings.provider)},
                          {QStringLiteral("model"), m_settings.model},
                          {QStringLiteral("provider_request_id"), latestProviderRequestIDForLog()},
                          {QStringLiteral("rounds"), m_state.round},
                          {QStringLiteral("message_length"), final.message.size()},
                          {QStringLiteral("output_tokens"), response.usage ? response.usage->outputTokens : 0},
                          {QStringLiteral("tool_count"), m_state.executedToolNames.size()}});
    return final;
}

} // namespace duzudevi
