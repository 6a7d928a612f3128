// The end of a turn: steering messages, the integration probe and the final answer.
#include "AgentLoop/AgentLoop.h"

#include "AgentLoop/ConsoleLine.h"
#include "AgentLoop/LoopMessages.h"
#include "AgentLoop/ProviderConversationTranscript.h"
#include "AgentLoop/SteeringMessages.h"
#include "AgentRunner/FinalAnswerEnvelope.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/TaskLauncher.h"

#include <algorithm>

namespace duzudevi {

namespace {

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

// Ends the turn in one of two ways. With a steering callback, the user's waiting messages are
// fetched first, in a task of their own, and this method returns before the answer is known.
// Without one, probeOrComplete() decides at once.
void AgentLoop::finishTurn(const AgentRoundResponse& response)
{
    if (m_request.callbacks.takeSteering) {
        // The lambda holds its own copy of the response and the coroutine takes it by value, so
        // the reference passed in here may end while the task still waits for steering.
        launchTask(this, QStringLiteral("take_steering_at_turn_end"),
                   [this, response] { return takeSteeringAtTurnEnd(response); });
        return;
    }
    probeOrComplete(response);
}

QCoro::Task<> AgentLoop::takeSteeringAtTurnEnd(AgentRoundResponse response)
{
    // The loop can be destroyed while the callback is awaited. The QPointer then reads null, and
    // it must be tested before isCancellationRequested(), which is itself a call on the loop.
    QPointer<AgentLoop> self(this);
    if (isCancellationRequested())
        co_return;
    // A local copy keeps the callable alive for the whole wait, even if the request's callbacks
    // are cleared or the loop goes away meanwhile.
    auto takeSteering = m_request.callbacks.takeSteering;
    const QStringList steering = co_await takeSteering();
    if (!self || isCancellationRequested())
        co_return;
    if (steering.isEmpty()) {
        probeOrComplete(response);
        co_return;
    }
    // The answer is not final any more: it goes into the conversation ahead of the steering texts,
    // so the next round reads them as a reply to it. The checkpoint that follows is taken with
    // both in place.
    LoopMessages::appendAssistantMessage(m_request.messages, response.rawAssistantContent);
    appendSteering(steering, false);
    co_await checkpointThenRunNextRound();
}

void AgentLoop::probeOrComplete(const AgentRoundResponse& response)
{
    if (SteeringMessages::shouldSendIntegrationProbe(m_request.lastRoundOnlyCreates, m_request.didIntegrationProbe,
                                                     m_request.round, m_request.maxRounds)) {
        // The flag and the probe message are set before the next round starts. When that round
        // ends its turn, didIntegrationProbe is already true for the check above.
        sendIntegrationProbe();
        runNextRound();
        return;
    }
    complete(response);
}

void AgentLoop::appendSteering(const QStringList& texts, bool afterToolResults)
{
    // The helper reports how many texts it kept, which decides whether there is anything to log.
    const qsizetype kept = SteeringMessages::appendSteering(m_request.messages, texts, afterToolResults);
    if (kept == 0)
        return;
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Steering message added to the turn"),
                         {{QStringLiteral("action"), QStringLiteral("append_steering")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("round"), m_request.round},
                          {QStringLiteral("message_count"), kept},
                          {QStringLiteral("after_tool_results"), afterToolResults}});
}

void AgentLoop::sendIntegrationProbe()
{
    m_request.didIntegrationProbe = true;
    SteeringMessages::appendIntegrationProbe(m_request.messages, m_request.lastRoundCreatedPaths);
    postReadyCheckpoint();
}

// Gathers the result from m_request while it is still filled, logs it, and calls the completion as
// the last step.
void AgentLoop::complete(const AgentRoundResponse& response)
{
    if (response.usage)
        printTokenTotals(*response.usage);

    AgentFinalResponse final;
    // Text from answers cut off earlier in the turn is put in front before the envelope is read.
    // With "The file " held back and "is saved." in this response, finalAnswer() gets "The file is
    // saved." as one string.
    final.message = FinalAnswerEnvelope::finalAnswer(m_request.truncatedResponseText + response.message);
    final.usage = response.usage;
    final.model = m_settings.model;
    final.formCards = m_request.pendingFormCards;
    final.runSignals.executedToolNames = sortedNames(m_request.executedToolNames);
    final.runSignals.changedFilePaths = sortedNames(m_request.changedFilePaths);
    const ProviderConversationTranscript::TranscriptOwner owner{m_contextScope, m_settings.model, m_settings.provider,
                                                               m_settings.traceID};
    final.providerContext = ProviderConversationTranscript::context(
        m_request.messages, m_request.currentTurnMessageStartIndex, response, owner);

    // A response without usage is logged with 0 output tokens, so a 0 here can also mean that no
    // count was reported.
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("AI provider request completed"),
                         {{QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("provider"), enumToString(m_settings.provider)},
                          {QStringLiteral("model"), m_settings.model},
                          {QStringLiteral("provider_request_id"), latestProviderRequestIDForLog()},
                          {QStringLiteral("rounds"), m_request.round},
                          {QStringLiteral("message_length"), final.message.size()},
                          {QStringLiteral("output_tokens"), response.usage ? response.usage->outputTokens : 0},
                          {QStringLiteral("tool_count"), m_request.executedToolNames.size()}});

    // The callback is copied out before the callbacks are released, then called on locals only. No
    // member is touched after it, so it may start another request or destroy the loop.
    const auto completion = m_request.callbacks.completion;
    releaseCallbacks();
    if (completion)
        completion(final);
}

} // namespace duzudevi
