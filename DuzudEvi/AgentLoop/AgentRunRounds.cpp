// The round driver: how a request reaches its first round, what happens
// before each round, the sending of a round and the reaction to its result.
#include "AgentLoop/AgentRun.h"

#include "AgentLoop/ContextCompaction.h"
#include "AgentLoop/ScopeDescription.h"
#include "AgentLoop/StreamUpdateForwarder.h"
#include "AgentLoop/TurnUserMessage.h"
#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/EnumStrings.h"
#include "Git/ProjectFileCoordinator.h"
#include "Json/UntypedJson.h"
#include "Logging/ConsoleLine.h"
#include "ProviderTransport/ProviderRequestSender.h"
#include "Tools/ToolType.h"
#include "WireFormats/LoopMessages.h"
#include "WireFormats/ProviderResponseParser.h"
#include "WireFormats/WireFormatRequest.h"

namespace duzudevi {

namespace {

// Sent as a user message after a reply that hit the token limit, see continueAfterTokenLimit.
const QString continuePrompt = QStringLiteral("Continue exactly where you stopped and complete the current request. "
                                              "Use the available tools for any required project changes.");

// Tool calls carry the tool's name as text, so a ToolType is compared with them through its string
// form.
QString toolNameOf(ToolType type)
{
    return enumToString(type);
}

} // namespace

// Prepares the messages, fresh or from a checkpoint, and then alternates between nextRound and
// handleRoundResult. The loop ends with a final answer or an exception; the round limit in
// nextRound keeps it from running on for ever.
QCoro::Task<AgentRun::Outcome> AgentRun::playRequest(QString prompt, std::optional<AgentLoopCheckpoint> checkpoint)
{
    if (!m_request.scopeProvider)
        throw VidivError::projectNotFound();
    // The scope has to be there before the messages are built, because startFresh dereferences it.
    co_await askScope();
    if (checkpoint)
        co_await resume(std::move(prompt), std::move(*checkpoint));
    else
        co_await startFresh(std::move(prompt));
    for (;;) {
        // Nothing here means that the conversation was compacted instead of a round being sent.
        // The next pass then sends the round with the shortened messages.
        std::optional<AgentRoundResult> result = co_await nextRound();
        if (!result)
            continue;
        // No answer means that the conversation was extended or compacted and needs another round.
        std::optional<AgentFinalResponse> answer = co_await handleRoundResult(std::move(*result));
        if (answer)
            co_return Outcome(std::move(*answer));
    }
}

QCoro::Task<> AgentRun::askScope()
{
    // A copy of the provider is held for the length of the wait. The scope is assigned only
    // afterwards, so a cancelled wait leaves the previous one in place.
    const std::function<QCoro::Task<AgentScope>()> scopeProvider = m_request.scopeProvider;
    AgentScope scope = co_await untilCancelled(scopeProvider, m_cancellation);
    m_state.scope = std::move(scope);
}

// Builds the first messages of a request from the project context, the history and the prompt. The
// project scan runs in the background, and when the scope has folders it runs under a claim on
// them.
QCoro::Task<> AgentRun::startFresh(QString prompt)
{
    const AgentScope scope = *m_state.scope;
    const QStringList folders = scope.projectFolders();
    // Captures the scope and the manager by value rather than the run, because runInBackground
    // does not execute this on the run's own path.
    std::function<QString()> contextText = [scope, manager = m_projectContextManager] {
        return ScopeDescription::projectContextText(scope, *manager);
    };
    std::function<QCoro::Task<QString>()> scan = [contextText] { return runInBackground(contextText); };
    // Without folders there is nothing to claim, so the plain scan above is kept. Otherwise the
    // same scan is wrapped, so that the coordinator starts it under the scan access.
    if (!folders.isEmpty()) {
        scan = [contextText, folders] {
            std::function<QCoro::Task<QString>()> underClaims = [contextText] { return runInBackground(contextText); };
            return ProjectFileCoordinator::shared().withClaims(ProjectFileCoordinator::Access::scan(), folders,
                                                               underClaims);
        };
    }
    const QString projectContext = co_await untilCancelled(scan, m_cancellation);

    TurnUserMessage::TurnInputs inputs;
    // A turn that goes on from the person's answers to questions has no
    // prompt; it arrives as an empty text, which must not become an empty request.
    if (!prompt.isEmpty())
        inputs.prompt = prompt;
    inputs.projectContext = projectContext;
    inputs.history = m_state.conversationHistory;
    inputs.attachments = m_state.attachments;
    inputs.provider = m_settings.provider;
    inputs.model = m_settings.model;
    inputs.contextScope = m_contextScope;
    m_state.messages = TurnUserMessage::buildMessages(inputs);
    // Marks where this request's own replies begin. If five messages were built, the index is 5
    // and the first reply is appended at that position.
    m_state.currentTurnMessageStartIndex = qint64(m_state.messages.size());
    postReadyCheckpoint();
}

// Sends the next round, or compacts and returns nothing so that the caller asks again. The checks
// come before the round is counted, so a compaction uses up no round.
QCoro::Task<std::optional<AgentRoundResult>> AgentRun::nextRound()
{
    throwIfEnded();
    // The round still holds the number of the last one started. With a limit of 10, a call at 9
    // goes on to send round 10, and a call at 10 throws before compaction is considered.
    if (m_state.round >= m_state.maxRounds)
        throw VidivError::maxRoundsExceeded();
    const int rateLimitRetries = m_sender->retryState().rateLimitRetryCount;
    // A retry after a rate limit repeats a round that was already counted, so it keeps its number
    // and is not a moment to compact.
    if (rateLimitRetries == 0) {
        if (const std::optional<CompactionReason> reason = compactionReason()) {
            co_await compactMidTurn(*reason);
            co_return std::nullopt;
        }
        ++m_state.round;
    }
    writeConsoleLine(QString(62, u'-'));
    writeConsoleLine(QStringLiteral("Starting round %1/%2%3")
                         .arg(QString::number(m_state.round), QString::number(m_state.maxRounds),
                              rateLimitRetries > 0 ? QStringLiteral(" (retry after rate limit)") : QString()));
    // Asked again before each send, so that the tools and the request follow the current scope.
    // playRequest refuses to start without a provider, so the check matters for a run played by
    // playSummary.
    if (m_request.scopeProvider)
        co_await askScope();
    co_return co_await sendRound();
}

// Decides whether to compact before the next round. The order matters: the guards against
// repetition come first, then the model's own request, then the size of the context.
std::optional<CompactionReason> AgentRun::compactionReason() const
{
    // A summary run never summarises itself.
    if (m_compaction)
        return std::nullopt;
    // The round does not advance while compacting, so an equal number means that it was just
    // tried. This holds back a request by the model as well, until another round has been played.
    if (m_state.lastCompactionRound && *m_state.lastCompactionRound == m_state.round)
        return std::nullopt;
    // Comes before the size check, so when both apply the reason reported is the model's request.
    if (m_state.compactionRequested)
        return CompactionReason::agent;
    // Must pick the same figure as compactMidTurn, or the log would show another count than the
    // one that led to the decision.
    const std::optional<qint64> tokens =
        m_state.round != 0 ? loop().m_lastRoundContextTokens : m_state.initialContextTokens;
    if (ContextCompaction::shouldCompact(tokens, m_state.contextWindow))
        return CompactionReason::threshold;
    return std::nullopt;
}

// Gathers a snapshot of the run and its loop for one request. It is taken anew for each build, so
// a rebuilt request picks up what changed in between.
RoundRequestInputs AgentRun::roundRequestInputs() const
{
    const AgentLoop& owner = loop();
    RoundRequestInputs inputs;
    inputs.baseURL = m_settings.baseURL;
    // The key and the headers come from the loop's settings and not from the run's own, because
    // refreshCredentials writes the new ones there.
    inputs.apiKey = owner.m_settings.apiKey;
    inputs.extraHeaders = owner.m_settings.extraHeaders;
    inputs.provider = m_settings.provider;
    inputs.model = m_settings.model;
    inputs.maxApiTokens = m_settings.maxApiTokens;
    inputs.traceID = m_settings.traceID;
    inputs.round = m_state.round;
    inputs.systemPrompt = owner.m_systemPrompt;
    inputs.tools = owner.m_tools;
    inputs.toolLoading = m_toolLoading;
    inputs.deferredTools = owner.m_deferredTools;
    inputs.messages = m_state.messages;
    inputs.isCompactionRun = m_compaction.has_value();
    inputs.conversationID = m_state.conversationID;
    inputs.scope = m_state.scope;
    // Comes from the sender's retry state, so a request rebuilt for a retry carries the value held
    // at that moment.
    inputs.codexTurnState = m_sender->retryState().codexTurnState;
    return inputs;
}

// Used for the first send of a round and again by the sender through its rebuildRequest callback.
ProviderRequest AgentRun::buildRoundRequest() const
{
    return WireFormatRequest::build(m_requestFormat, roundRequestInputs());
}

// Replaces the credentials in the loop's settings. A request built earlier still has the old ones,
// so it takes a rebuild for the new ones to be sent.
QCoro::Task<> AgentRun::refreshCredentials()
{
    const std::function<QCoro::Task<ProviderCredentials>()> refresh = loop().m_settings.refreshCredentials;
    const ProviderCredentials credentials = co_await untilCancelled(refresh, m_cancellation);
    // The loop is looked up again after the wait, so no reference to it is held across the
    // suspension.
    AgentLoop& owner = loop();
    owner.m_settings.apiKey = credentials.apiKey;
    owner.m_settings.extraHeaders = credentials.headers;
}

// Gives the sender its callbacks for the coming round. They capture this run and read its state
// when they are called, not when they are made.
void AgentRun::connectSenderToRound()
{
    ProviderRequestSender::Callbacks callbacks;
    callbacks.rebuildRequest = [this] { return buildRoundRequest(); };
    // Set only when the settings can refresh, so the sender never gets a callback that would call
    // an empty function.
    if (m_settings.refreshCredentials)
        callbacks.refreshCredentials = [this] { return refreshCredentials(); };
    // Made once per round: the stream calls it for every update.
    StreamUpdateForwarder forwarder;
    forwarder.onStreamUpdate = m_request.onStreamUpdate;
    forwarder.onResponseTextUpdate = m_request.onResponseTextUpdate;
    forwarder.liveStatusLine = [](const AgentToolStreamProgress& progress) {
        return AgentToolStatusLine::streamingText(progress);
    };
    // The forwarder is captured by value because the local one is gone by the time the stream
    // calls. The text of earlier cut-off replies goes along with each update, so a continued
    // answer can be shown with its beginning.
    callbacks.onStreamUpdate = [this, forwarder](AgentStreamUpdateKind kind, const QString& text,
                                                 const std::optional<AgentToolStreamProgress>& tool) {
        guarded([&] { forwarder.forward(m_state.round, m_state.truncatedResponseText, kind, text, tool); });
    };
    callbacks.onThinkingUpdate = [this](qint64 round, const QString& text) {
        notify(m_request.onThinkingUpdate, round, text);
    };
    callbacks.onNetworkRetryTelemetry = [this](const NetworkRetryTelemetryEvent& event) {
        notify(m_request.onNetworkRetryTelemetry, event);
    };
    m_sender->setCallbacks(std::move(callbacks));
}

// Builds and sends one round and returns its result. Provider errors and build errors are returned
// as values, so that handleRoundResult can answer an overflow by compacting; an ended or cancelled
// run leaves as an exception.
QCoro::Task<AgentRoundResult> AgentRun::sendRound()
{
    // Must come before the request is built, since roundRequestInputs reads the loop's tools.
    if (m_state.scope)
        loop().refreshToolsForScope(*m_state.scope);
    ProviderRequest request;
    try {
        request = buildRoundRequest();
    } catch (const VidivError& error) {
        co_return AgentRoundResult(error);
    }
    Vidiv::logger()->breadcrumb(
        QStringLiteral("AI provider round started"), QStringLiteral("ai_provider"), VidivLogLevel::info,
        LogFields{{QStringLiteral("trace_id"), m_settings.traceID},
                  {QStringLiteral("provider"), enumToString(m_settings.provider)},
                  {QStringLiteral("model"), m_settings.model},
                  {QStringLiteral("round"), m_state.round},
                  {QStringLiteral("max_rounds"), m_state.maxRounds},
                  {QStringLiteral("request_bytes"), request.body ? request.body->size() : 0}});

    connectSenderToRound();
    // The sender ends the round without a reply once the run's token is cancelled.
    const std::optional<ProviderReply> reply = co_await m_sender->sendRound(std::move(request), m_state.round);
    // Asked before the missing reply is looked at, so a run that has ended leaves with its own
    // error, and CancelledError is left for the remaining case.
    throwIfEnded();
    if (!reply)
        throw CancelledError();
    if (const auto* error = std::get_if<VidivError>(&*reply))
        co_return AgentRoundResult(*error);
    co_return parseRoundBody(std::get<QByteArray>(*reply));
}

// Lends the parser a copy of the counters and takes back the totals and the provider's request ID.
// The pause count and the form card flag are input only.
AgentRoundResult AgentRun::parseRoundBody(const QByteArray& body)
{
    RoundParsingState state;
    state.provider = m_settings.provider;
    state.model = m_settings.model;
    state.traceID = m_settings.traceID;
    state.round = m_state.round;
    state.pauseTurnCount = m_state.pauseTurnCount;
    state.hasPendingFormCards = !m_state.pendingFormCards.empty();
    state.totals = m_state.totals;
    ProviderRetryState& retry = m_sender->retryState();
    state.latestProviderRequestID = retry.latestProviderRequestID;

    AgentRoundResult result = ProviderResponseParser::parse(m_requestFormat, body, state);
    m_state.totals = state.totals;
    retry.latestProviderRequestID = state.latestProviderRequestID;
    // A reply that reports no context size leaves the last known one standing, so compactionReason
    // can still go by it.
    if (state.totals.lastRoundContextTokens)
        loop().m_lastRoundContextTokens = state.totals.lastRoundContextTokens;
    return result;
}

// Turns a round's result into a final answer, or into nothing when another round is needed. An
// overflow is the one error it tries to recover from; others are thrown.
QCoro::Task<std::optional<AgentFinalResponse>> AgentRun::handleRoundResult(AgentRoundResult result)
{
    if (const auto* error = std::get_if<VidivError>(&result)) {
        // Allows one compaction per overflow. If the shortened conversation is refused as well,
        // the flag is still set and the error ends the request.
        if (error->kind() == VidivError::Kind::contextWindowExceeded && !m_state.didCompactForOverflow) {
            writeConsoleLine(QStringLiteral("Request refused as too long; compacting and resending"));
            m_state.didCompactForOverflow = true;
            // The refused round does not count. Refused at 5, the round falls back to 4,
            // compaction marks 4 as done, and nextRound sends round 5 without compacting again.
            m_state.round = std::max<qint64>(m_state.round - 1, 0);
            co_await compactMidTurn(CompactionReason::overflow);
            co_return std::nullopt;
        }
        writeConsoleLine(QStringLiteral("Request failed: ") + error->errorDescription());
        throw *error;
    }
    AgentRoundResponse response = std::get<AgentRoundResponse>(std::move(result));
    writeConsoleLine(QStringLiteral("Request succeeded with %1 local tools").arg(response.localTools.size()));
    // A round that went through makes room for another compaction, should the conversation grow
    // too long again later.
    m_state.didCompactForOverflow = false;
    co_return co_await handleRoundResponse(std::move(response));
}

// Handles a pause first, then tool calls, and only then the stop reason. Nothing is returned when
// the conversation was extended and the model has to go on.
QCoro::Task<std::optional<AgentFinalResponse>> AgentRun::handleRoundResponse(AgentRoundResponse response)
{
    // A paused turn goes back to the model as it stands; its message is not reported, and local
    // tools in it are not run in this round.
    if (response.stopReason == AgentRoundStopReason::pauseTurn) {
        ++m_state.pauseTurnCount;
        LoopMessages::appendAssistantMessage(m_state.messages, response.rawAssistantContent);
        postReadyCheckpoint();
        co_return std::nullopt;
    }
    notify(m_request.onThinkingUpdate, m_state.round, response.message);
    // The caller may have ended the request from inside its callback.
    throwIfEnded();

    // Tool calls are run whatever the stop reason says, so a reply that reached its token limit
    // but still carries calls goes this way and not to continueAfterTokenLimit.
    if (!response.localTools.empty()) {
        // Only notes the wish. The compaction waits for the next nextRound, when the tool results
        // are in the messages, so no call is summarised without its result.
        noteCompactionRequest(response.localTools);
        recordCreatedFiles(response.localTools);
        // Nothing of a new reply has been run yet; calls with a record in this list would be
        // skipped by runPendingTools.
        std::vector<CompletedToolInvocation> noneCompleted;
        co_await executeTools(response.localTools, response.rawAssistantContent, std::move(noneCompleted));
        co_return std::nullopt;
    }
    switch (response.stopReason) {
    case AgentRoundStopReason::endTurn:
    case AgentRoundStopReason::stopSequence:
        co_return co_await finishTurn(std::move(response));
    case AgentRoundStopReason::toolUse:
        Vidiv::logger()->log(VidivLogLevel::error,
                             QStringLiteral("Provider API returned tool_use stop reason without executable local tools"),
                             {{QStringLiteral("round"), m_state.round},
                              {QStringLiteral("stop_reason"), QStringLiteral("tool_use")}});
        throw VidivError::invalidResponse();
    case AgentRoundStopReason::maxTokens:
        continueAfterTokenLimit(response);
        co_return std::nullopt;
    case AgentRoundStopReason::refusal:
        throw VidivError::serviceError(QStringLiteral("The AI provider declined to complete this request."));
    case AgentRoundStopReason::pauseTurn:
    case AgentRoundStopReason::unknown:
        break;
    }
    throw VidivError::invalidResponse();
}

// Keeps the first compaction call of the round and its focus; further ones in the same reply are
// ignored. A call without a focus text still requests the compaction.
void AgentRun::noteCompactionRequest(const std::vector<AgentTool>& tools)
{
    const QString compactName = toolNameOf(ToolType::compactContext);
    const auto call = std::find_if(tools.begin(), tools.end(),
                                   [&](const AgentTool& tool) { return tool.name == compactName; });
    if (call == tools.end())
        return;
    m_state.compactionRequested = true;
    m_state.compactionFocus = UntypedJson::stringMember(call->parameters, "focus");
}

// Replaces what was noted for the previous round. Creating a.txt and also calling another tool
// gives false for the flag but still lists a.txt.
void AgentRun::recordCreatedFiles(const std::vector<AgentTool>& tools)
{
    const QString createName = toolNameOf(ToolType::createFile);
    // True for an empty list as well; handleRoundResponse calls this only when there are tools.
    m_state.lastRoundOnlyCreates =
        std::all_of(tools.begin(), tools.end(), [&](const AgentTool& tool) { return tool.name == createName; });
    m_state.lastRoundCreatedPaths.clear();
    for (const AgentTool& tool : tools) {
        if (tool.name != createName)
            continue;
        // A create call without a path in its parameters adds nothing to the list, though it still
        // counts as a create call above.
        if (std::optional<QString> path = UntypedJson::stringMember(tool.parameters, "file_path"))
            m_state.lastRoundCreatedPaths.append(*path);
    }
}

// Keeps the part already written and asks the model to go on. The partial reply goes in before the
// user message, so the model sees its own text followed by the request to continue.
void AgentRun::continueAfterTokenLimit(const AgentRoundResponse& response)
{
    // Adds up over several cut-offs: "one " and then "two " leave "one two " here, to stand before
    // the next reply.
    m_state.truncatedResponseText += response.message;
    LoopMessages::appendAssistantMessage(m_state.messages, response.rawAssistantContent);
    m_state.messages.push_back(
        LoopMessages::message(QStringLiteral("user"), Json::array({LoopMessages::textBlock(continuePrompt)})));
    Vidiv::logger()->breadcrumb(
        QStringLiteral("AI provider output reached its token limit; continuing"), QStringLiteral("ai_provider"),
        VidivLogLevel::warning,
        LogFields{{QStringLiteral("trace_id"), m_settings.traceID},
                  {QStringLiteral("provider"), enumToString(m_settings.provider)},
                  {QStringLiteral("model"), m_settings.model},
                  {QStringLiteral("provider_request_id"), latestProviderRequestIDForLog()},
                  {QStringLiteral("round"), m_state.round},
                  {QStringLiteral("partial_message_length"), response.message.size()}});
    // Posted after both messages are in, so the checkpoint does not hold a partial reply without
    // the request to continue it.
    postReadyCheckpoint();
}

QString AgentRun::latestProviderRequestIDForLog() const
{
    return m_sender->retryState().latestProviderRequestID.value_or(QStringLiteral("missing"));
}

} // namespace duzudevi
