// The round driver: how a request reaches its first round, what happens
// before each round, the sending of a round and the reaction to its result.
#include "AgentLoop/AgentLoop.h"

#include "AgentLoop/ConsoleLine.h"
#include "AgentLoop/LoopMessages.h"
#include "ProviderTransport/ProviderRequestSender.h"
#include "WireFormats/ProviderResponseParser.h"
#include "WireFormats/RoundRequestInputs.h"
#include "AgentLoop/ScopeDescription.h"
#include "AgentLoop/StreamUpdateForwarder.h"
#include "AgentLoop/TurnUserMessage.h"
#include "Json/UntypedJson.h"
#include "WireFormats/WireFormatRequest.h"
#include "AgentRunner/ContextCompaction.h"
#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/TaskLauncher.h"
#include "Storage/ProjectFileCoordinator.h"
#include "Tools/ToolType.h"

namespace duzudevi {

namespace {

const QString continuePrompt = QStringLiteral("Continue exactly where you stopped and complete the current request. "
                                              "Use the available tools for any required project changes.");

QString toolNameOf(ToolType type)
{
    return enumToString(type);
}

} // namespace

QCoro::Task<> AgentLoop::startRequest(QString prompt, std::optional<AgentLoopCheckpoint> checkpoint)
{
    if (checkpoint)
        co_await resume(std::move(prompt), std::move(*checkpoint));
    else
        co_await startFresh(std::move(prompt));
}

QCoro::Task<> AgentLoop::startFresh(QString prompt)
{
    QPointer<AgentLoop> self(this);
    const AgentScope scope = *m_request.scope;
    const QStringList folders = scope.projectFolders();
    std::function<QString()> contextText = [scope, manager = m_projectContextManager] {
        return ScopeDescription::projectContextText(scope, *manager);
    };
    QString projectContext;
    if (folders.isEmpty()) {
        projectContext = co_await runInBackground(contextText);
    } else {
        auto underClaims = [contextText]() -> QCoro::Task<QString> { return runInBackground(contextText); };
        projectContext = co_await ProjectFileCoordinator::shared().withClaims(ProjectFileCoordinator::Access::scan(),
                                                                              folders, underClaims);
    }
    if (!self || isCancellationRequested())
        co_return;

    TurnUserMessage::TurnInputs inputs;
    inputs.prompt = prompt;
    inputs.projectContext = projectContext;
    inputs.history = m_request.conversationHistory;
    inputs.attachments = m_request.attachments;
    inputs.provider = m_settings.provider;
    inputs.model = m_settings.model;
    inputs.contextScope = m_contextScope;
    m_request.messages = TurnUserMessage::buildMessages(inputs);
    m_request.currentTurnMessageStartIndex = qint64(m_request.messages.size());
    postReadyCheckpoint();
    runNextRound();
}

void AgentLoop::runNextRound()
{
    if (isCancellationRequested())
        return;
    if (m_request.round >= m_request.maxRounds) {
        fail(VidivError::maxRoundsExceeded());
        return;
    }
    const int rateLimitRetries = m_sender->retryState().rateLimitRetryCount;
    if (rateLimitRetries == 0) {
        if (const std::optional<CompactionReason> reason = compactionReason()) {
            compactMidTurn(*reason);
            return;
        }
        ++m_request.round;
    }
    writeConsoleLine(QString(62, u'-'));
    writeConsoleLine(QStringLiteral("Starting round %1/%2%3")
                         .arg(QString::number(m_request.round), QString::number(m_request.maxRounds),
                              rateLimitRetries > 0 ? QStringLiteral(" (retry after rate limit)") : QString()));
    if (m_request.scopeProvider)
        launchTask(this, QStringLiteral("agent_round"), [this] { return askScopeThenSendRound(); });
    else
        launchTask(this, QStringLiteral("agent_round"), [this] { return sendRound(); });
}

std::optional<CompactionReason> AgentLoop::compactionReason() const
{
    if (m_request.lastCompactionRound && *m_request.lastCompactionRound == m_request.round)
        return std::nullopt;
    if (m_request.compactionRequested)
        return CompactionReason::agent;
    const std::optional<qint64> tokens =
        m_request.round != 0 ? m_lastRoundContextTokens : m_request.initialContextTokens;
    if (ContextCompaction::shouldCompact(tokens, m_request.contextWindow))
        return CompactionReason::threshold;
    return std::nullopt;
}

QCoro::Task<> AgentLoop::askScopeThenSendRound()
{
    QPointer<AgentLoop> self(this);
    const quint64 generation = m_requestGeneration.load();
    auto scopeProvider = m_request.scopeProvider;
    AgentScope scope = co_await scopeProvider();
    if (!self || !isCurrentRequest(generation) || isCancellationRequested())
        co_return;
    m_request.scope = std::move(scope);
    co_await sendRound();
}

RoundRequestInputs AgentLoop::roundRequestInputs() const
{
    RoundRequestInputs inputs;
    inputs.baseURL = m_settings.baseURL;
    inputs.apiKey = m_settings.apiKey;
    inputs.extraHeaders = m_settings.extraHeaders;
    inputs.provider = m_settings.provider;
    inputs.model = m_settings.model;
    inputs.maxApiTokens = m_settings.maxApiTokens;
    inputs.traceID = m_settings.traceID;
    inputs.round = m_request.round;
    inputs.systemPrompt = m_systemPrompt;
    inputs.tools = m_tools;
    inputs.toolLoading = m_toolLoading;
    inputs.deferredTools = m_deferredTools;
    inputs.messages = m_request.messages;
    inputs.isCompactionRun = m_request.isCompactionRun;
    inputs.conversationID = m_request.conversationID;
    inputs.scope = m_request.scope;
    inputs.codexTurnState = m_sender->retryState().codexTurnState;
    return inputs;
}

ProviderRequest AgentLoop::buildRoundRequest() const
{
    return WireFormatRequest::build(m_requestFormat, roundRequestInputs());
}

QCoro::Task<> AgentLoop::refreshCredentials()
{
    QPointer<AgentLoop> self(this);
    auto refresh = m_settings.refreshCredentials;
    const ProviderCredentials credentials = co_await refresh();
    if (!self || isCancellationRequested())
        co_return;
    m_settings.apiKey = credentials.apiKey;
    m_settings.extraHeaders = credentials.headers;
}

void AgentLoop::connectSenderToRequest()
{
    ProviderRequestSender::Callbacks callbacks;
    callbacks.rebuildRequest = [this] { return buildRoundRequest(); };
    if (m_settings.refreshCredentials)
        callbacks.refreshCredentials = [this] { return refreshCredentials(); };
    // Made once per round: the stream calls it for every update.
    StreamUpdateForwarder forwarder;
    forwarder.onStreamUpdate = m_request.callbacks.onStreamUpdate;
    forwarder.onResponseTextUpdate = m_request.callbacks.onResponseTextUpdate;
    forwarder.liveStatusLine = [](const AgentToolStreamProgress& progress) {
        return AgentToolStatusLine::streamingText(progress);
    };
    callbacks.onStreamUpdate = [this, forwarder](AgentStreamUpdateKind kind, const QString& text,
                                                 const std::optional<AgentToolStreamProgress>& tool) {
        forwarder.forward(m_request.round, m_request.truncatedResponseText, kind, text, tool);
    };
    callbacks.onThinkingUpdate = [this](qint64 round, const QString& text) {
        if (m_request.callbacks.onThinkingUpdate)
            m_request.callbacks.onThinkingUpdate(round, text);
    };
    callbacks.onNetworkRetryTelemetry = [this](const NetworkRetryTelemetryEvent& event) {
        if (m_request.callbacks.onNetworkRetryTelemetry)
            m_request.callbacks.onNetworkRetryTelemetry(event);
    };
    m_sender->setCallbacks(std::move(callbacks));
}

QCoro::Task<> AgentLoop::sendRound()
{
    QPointer<AgentLoop> self(this);
    refreshToolsForScope();
    ProviderRequest request;
    try {
        request = buildRoundRequest();
    } catch (const VidivError& error) {
        handleRoundResult(error);
        co_return;
    }
    Vidiv::logger()->breadcrumb(
        QStringLiteral("AI provider round started"), QStringLiteral("ai_provider"), VidivLogLevel::info,
        LogFields{{QStringLiteral("trace_id"), m_settings.traceID},
                  {QStringLiteral("provider"), enumToString(m_settings.provider)},
                  {QStringLiteral("model"), m_settings.model},
                  {QStringLiteral("round"), m_request.round},
                  {QStringLiteral("max_rounds"), m_request.maxRounds},
                  {QStringLiteral("request_bytes"), request.body ? request.body->size() : 0}});

    connectSenderToRequest();
    QPointer<ProviderRequestSender> sender(m_sender);
    const std::optional<ProviderReply> reply = co_await sender->sendRound(std::move(request), m_request.round);
    if (!self || !sender || !reply || isCancellationRequested())
        co_return;
    if (const auto* error = std::get_if<VidivError>(&*reply)) {
        handleRoundResult(*error);
        co_return;
    }
    handleRoundResult(parseRoundBody(std::get<QByteArray>(*reply)));
}

AgentRoundResult AgentLoop::parseRoundBody(const QByteArray& body)
{
    RoundParsingState state;
    state.provider = m_settings.provider;
    state.model = m_settings.model;
    state.traceID = m_settings.traceID;
    state.round = m_request.round;
    state.pauseTurnCount = m_request.pauseTurnCount;
    state.hasPendingFormCards = !m_request.pendingFormCards.empty();
    state.totals = m_request.totals;
    ProviderRetryState& retry = m_sender->retryState();
    state.latestProviderRequestID = retry.latestProviderRequestID;

    AgentRoundResult result = ProviderResponseParser::parse(m_requestFormat, body, state);
    m_request.totals = state.totals;
    retry.latestProviderRequestID = state.latestProviderRequestID;
    if (state.totals.lastRoundContextTokens)
        m_lastRoundContextTokens = state.totals.lastRoundContextTokens;
    return result;
}

void AgentLoop::handleRoundResult(AgentRoundResult result)
{
    if (isCancellationRequested())
        return;
    if (m_request.isCompactionRun) {
        handleCompactionSummary(std::move(result));
        return;
    }
    if (const auto* error = std::get_if<VidivError>(&result)) {
        if (error->kind() == VidivError::Kind::contextWindowExceeded && !m_request.didCompactForOverflow) {
            writeConsoleLine(QStringLiteral("Request refused as too long; compacting and resending"));
            m_request.didCompactForOverflow = true;
            m_request.round = std::max<qint64>(m_request.round - 1, 0);
            compactMidTurn(CompactionReason::overflow);
            return;
        }
        writeConsoleLine(QStringLiteral("Request failed: ") + error->errorDescription());
        fail(*error);
        return;
    }
    const AgentRoundResponse& response = std::get<AgentRoundResponse>(result);
    writeConsoleLine(QStringLiteral("Request succeeded with %1 local tools").arg(response.localTools.size()));
    m_request.didCompactForOverflow = false;
    handleRoundResponse(response);
}

void AgentLoop::handleRoundResponse(const AgentRoundResponse& response)
{
    if (isCancellationRequested())
        return;
    if (!m_request.scope) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Missing scope while handling round response"),
                             {{QStringLiteral("action"), QStringLiteral("handle_round_response")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("round"), m_request.round}});
        fail(VidivError::invalidResponse());
        return;
    }
    if (response.stopReason == AgentRoundStopReason::pauseTurn) {
        ++m_request.pauseTurnCount;
        LoopMessages::appendAssistantMessage(m_request.messages, response.rawAssistantContent);
        postReadyCheckpoint();
        runNextRound();
        return;
    }
    if (m_request.callbacks.onThinkingUpdate)
        m_request.callbacks.onThinkingUpdate(m_request.round, response.message);

    if (!response.localTools.empty()) {
        noteCompactionRequest(response.localTools);
        recordCreatedFiles(response.localTools);
        executeTools(response.localTools, response.rawAssistantContent, {});
        return;
    }
    switch (response.stopReason) {
    case AgentRoundStopReason::endTurn:
    case AgentRoundStopReason::stopSequence:
        finishTurn(response);
        return;
    case AgentRoundStopReason::toolUse:
        Vidiv::logger()->log(VidivLogLevel::error,
                             QStringLiteral("Provider API returned tool_use stop reason without executable local tools"),
                             {{QStringLiteral("round"), m_request.round},
                              {QStringLiteral("stop_reason"), QStringLiteral("tool_use")}});
        fail(VidivError::invalidResponse());
        return;
    case AgentRoundStopReason::maxTokens:
        continueAfterTokenLimit(response);
        return;
    case AgentRoundStopReason::refusal:
        fail(VidivError::serviceError(QStringLiteral("The AI provider declined to complete this request.")));
        return;
    case AgentRoundStopReason::pauseTurn:
    case AgentRoundStopReason::unknown:
        break;
    }
    fail(VidivError::invalidResponse());
}

void AgentLoop::noteCompactionRequest(const std::vector<AgentTool>& tools)
{
    const QString compactName = toolNameOf(ToolType::compactContext);
    const auto call = std::find_if(tools.begin(), tools.end(),
                                   [&](const AgentTool& tool) { return tool.name == compactName; });
    if (call == tools.end())
        return;
    m_request.compactionRequested = true;
    m_request.compactionFocus = UntypedJson::stringMember(call->parameters, "focus");
}

void AgentLoop::recordCreatedFiles(const std::vector<AgentTool>& tools)
{
    const QString createName = toolNameOf(ToolType::createFile);
    m_request.lastRoundOnlyCreates =
        std::all_of(tools.begin(), tools.end(), [&](const AgentTool& tool) { return tool.name == createName; });
    m_request.lastRoundCreatedPaths.clear();
    for (const AgentTool& tool : tools) {
        if (tool.name != createName)
            continue;
        if (std::optional<QString> path = UntypedJson::stringMember(tool.parameters, "file_path"))
            m_request.lastRoundCreatedPaths.append(*path);
    }
}

void AgentLoop::continueAfterTokenLimit(const AgentRoundResponse& response)
{
    m_request.truncatedResponseText += response.message;
    LoopMessages::appendAssistantMessage(m_request.messages, response.rawAssistantContent);
    m_request.messages.push_back(
        LoopMessages::message(QStringLiteral("user"), Json::array({LoopMessages::textBlock(continuePrompt)})));
    Vidiv::logger()->breadcrumb(
        QStringLiteral("AI provider output reached its token limit; continuing"), QStringLiteral("ai_provider"),
        VidivLogLevel::warning,
        LogFields{{QStringLiteral("trace_id"), m_settings.traceID},
                  {QStringLiteral("provider"), enumToString(m_settings.provider)},
                  {QStringLiteral("model"), m_settings.model},
                  {QStringLiteral("provider_request_id"), latestProviderRequestIDForLog()},
                  {QStringLiteral("round"), m_request.round},
                  {QStringLiteral("partial_message_length"), response.message.size()}});
    postReadyCheckpoint();
    runNextRound();
}

QString AgentLoop::latestProviderRequestIDForLog() const
{
    return m_sender->retryState().latestProviderRequestID.value_or(QStringLiteral("missing"));
}

void AgentLoop::fail(const VidivError& error)
{
    LogFields fields = requestLogFields();
    fields.insert(QStringLiteral("provider_request_id"), latestProviderRequestIDForLog());
    fields.insert(QStringLiteral("error_code"), error.telemetryCode());
    fields.insert(QStringLiteral("error_message"), error.errorDescription());
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("AI provider request failed"), fields);
    endRequestWith(error);
}

void AgentLoop::startCompactionRun(std::vector<Json> messages, std::vector<Json> tools,
                                   std::vector<DeferredToolGroup> deferredTools,
                                   std::optional<QString> conversationID, CompactionCompletion completion)
{
    releaseCallbacks();
    beginRequestTransport();
    m_request.isCompactionRun = true;
    m_request.compactionCompletion = std::move(completion);
    m_request.conversationID = std::move(conversationID);
    m_request.messages = std::move(messages);
    m_tools = std::move(tools);
    m_deferredTools = m_toolLoading == ToolLoading::onDemand ? std::move(deferredTools) : std::vector<DeferredToolGroup>{};
    setAdvertisedToolNames();
    m_request.maxRounds = 3;
    runNextRound();
}

} // namespace duzudevi
