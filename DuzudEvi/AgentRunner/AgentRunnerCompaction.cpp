/*
 * Runs a compaction as a loop of its own and waits for its result, where processPrompt answers
 * through a completion. compactConversation resolves the config, turns the history into messages,
 * makes a loop, enters it in the same table as the other loops and starts it with the summary
 * request. The run's completion takes the loop out of the table and settles the future on which
 * the coroutine waits.
 */
#include "AgentRunner/AgentRunner.h"

#include "AgentLoop/ContextCompaction.h"
#include "AgentLoop/TurnUserMessage.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/FirstOutcome.h"
#include "WireFormats/ToolLoading.h"

#include <QCoroFuture>

namespace duzudevi {

namespace {

VidivError nothingToCompact()
{
    return VidivError::serviceError(QStringLiteral("There is nothing to compact yet."));
}

void stopCompaction(const CrossThreadHandle<AgentLoop>& loop)
{
    loop.invoke([](AgentLoop& target) {
        target.cancel(ResumableChatPauseReason::requestCancelled, QStringLiteral("Compaction cancelled."));
    });
}

} // namespace

QCoro::Task<CompactionResult> AgentRunner::compactConversation(std::vector<ConversationEntry> history, AgentScope scope,
                                                               std::optional<QString> conversationID,
                                                               std::optional<QString> focus,
                                                               std::optional<ModelChoice> modelChoice,
                                                               CancellationToken cancellation)
{
    const std::shared_ptr<ToolManagerProtocol> manager = toolManager();
    if (!manager)
        throw VidivError::configurationError();
    if (history.empty())
        throw nothingToCompact();
    const QString traceID = makeTraceID();
    const ModelChoice choice = chosenModel(modelChoice);
    ProviderRequestConfig config = co_await resolveProviderConfig(choice.provider, choice.model);
    // Checked before a loop is made, so a stop that came during the resolving leaves nothing in
    // the table.
    cancellation.throwIfCancelled();

    const QString contextScope = config.contextScope.value_or(enumToString(config.provider));
    const std::vector<Json> messages = TurnUserMessage::messagesFromHistory(history, contextScope);
    // Tested on the messages as well as on the entries, since the messages are what the summary
    // request is built from.
    if (messages.empty())
        throw nothingToCompact();
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Compacting the conversation on request"),
                         {{QStringLiteral("action"), QStringLiteral("compact_context")},
                          {QStringLiteral("trace_id"), traceID},
                          {QStringLiteral("provider"), enumToString(config.provider)},
                          {QStringLiteral("model"), config.model},
                          {QStringLiteral("entry_count"), qsizetype(history.size())},
                          {QStringLiteral("message_count"), qsizetype(messages.size())}});

    const ToolLoading loading = toolLoadingFor(config.provider, config.model);
    // Takes the place of the prompt from resolveProviderConfig, and has to do so before makeLoop
    // copies the config into the loop's settings.
    config.systemPrompt = manager->systemPrompt(scope, loading);
    const std::shared_ptr<AgentLoop> loop = makeLoop(config, traceID, manager, std::nullopt);
    addLoop(traceID, loop);

    auto outcome = std::make_shared<FirstOutcome<CompactionOutcome>>();
    const QFuture<CompactionOutcome> finished = outcome->future();
    std::vector<DeferredToolGroup> deferred;
    // With any other loading the list stays empty and is passed on like that.
    if (loading == ToolLoading::onDemand)
        deferred = manager->deferredToolGroups(scope);
    loop->startCompactionRun(ContextCompaction::summaryRequestMessages(messages, focus),
                             manager->toolDefinitions(scope, loading), std::move(deferred), std::move(conversationID),
                             [outcome, runner = m_self, traceID](CompactionOutcome result) {
                                 runner.invoke([traceID](AgentRunner& target) { target.removeLoop(traceID); });
                                 outcome->settle(std::move(result));
                             });
    // Registered once the run exists, so a stop that came before ends it at once.
    CancellationRegistration stop(cancellation, [handle = loop->handle()] { stopCompaction(handle); });
    const CompactionOutcome result = co_await finished;
    // The run is over, so a stop that comes later must not reach its loop any more.
    stop.reset();
    // The run reports a failure as a value; here it becomes an exception, so the caller handles it
    // like the ones thrown before the run.
    if (const auto* error = std::get_if<VidivError>(&result))
        throw *error;
    co_return std::get<CompactionResult>(result);
}

} // namespace duzudevi
