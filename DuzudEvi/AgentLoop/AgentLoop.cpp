#include "AgentLoop/AgentLoop.h"

#include "AgentLoop/LoopMessages.h"
#include "ProviderTransport/ProviderRequestSender.h"
#include "Json/UntypedJson.h"
#include "AgentRunner/ContextCompaction.h"
#include "AgentRunner/DeferredTools.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/OpenAIModelOption.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Json/JsonText.h"
#include "Foundation/TaskLauncher.h"

#include <QThread>

namespace duzudevi {

namespace {

ToolLoading toolLoadingFor(AIProvider provider, const QString& model)
{
    const bool isOpenAIOption = enumFromString<OpenAIModelOption>(model).has_value();
    return provider == AIProvider::openAI && isOpenAIOption ? ToolLoading::onDemand : ToolLoading::upFront;
}

std::optional<QByteArray> sortedJson(const std::vector<Json>& definitions)
{
    try {
        // nlohmann objects keep their keys sorted, so equal lists give equal text.
        return JsonText::compact(Json(definitions));
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace

AgentLoop::AgentLoop(AgentLoopSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_contextScope(m_settings.contextScope.value_or(enumToString(m_settings.provider)))
    , m_requestFormat(AIProviderSettings::requestFormat(m_settings.model, m_settings.provider))
    , m_toolLoading(toolLoadingFor(m_settings.provider, m_settings.model))
    , m_projectContextManager(m_settings.toolManager->projectContextManager())
{
    setSystemPromptAndTools(m_settings.baseSystemPrompt);
}

AgentLoop::~AgentLoop()
{
    // Compaction runs form a chain; let it go link by link.
    std::unique_ptr<AgentLoop> next = std::move(m_compactor);
    while (next) {
        std::unique_ptr<AgentLoop> after = std::move(next->m_compactor);
        next.reset();
        next = std::move(after);
    }
}

QSet<QString> AgentLoop::toolNames(const std::vector<Json>& definitions)
{
    QSet<QString> names;
    for (const Json& definition : definitions) {
        if (std::optional<QString> name = UntypedJson::stringMember(definition, "name"))
            names.insert(*name);
    }
    return names;
}

QStringList AgentLoop::sortedNames(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    std::sort(list.begin(), list.end());
    return list;
}

QString AgentLoop::profileSystemPrompt(const QString& baseText) const
{
    return m_settings.profile ? m_settings.profile->systemPromptForHost(baseText) : baseText;
}

void AgentLoop::setSystemPromptAndTools(const QString& baseSystemPrompt)
{
    replaceSystemPromptText(profileSystemPrompt(baseSystemPrompt));
    std::vector<Json> tools = m_settings.toolManager->toolDefinitions();
    m_tools = m_settings.profile ? m_settings.profile->applied(tools) : std::move(tools);
    setAdvertisedToolNames();
}

void AgentLoop::replaceSystemPromptText(const QString& text)
{
    m_systemPrompt = Json::array({LoopMessages::textBlock(text)});
}

void AgentLoop::setAdvertisedToolNames()
{
    m_advertisedToolNames = toolNames(m_tools) + DeferredTools::deferredToolNames(m_deferredTools);
}

void AgentLoop::refreshToolsForScope()
{
    if (!m_request.scope)
        return;
    const AgentScope& scope = *m_request.scope;
    ToolManagerProtocol& manager = *m_settings.toolManager;

    std::vector<Json> tools = manager.toolDefinitions(scope, m_toolLoading);
    if (m_settings.profile)
        tools = m_settings.profile->applied(tools);
    const std::optional<QByteArray> oldText = sortedJson(m_tools);
    const std::optional<QByteArray> newText = sortedJson(tools);
    if (newText || !oldText) {
        if (!(oldText && newText && *oldText == *newText))
            m_tools = std::move(tools);
    }

    if (m_toolLoading == ToolLoading::onDemand) {
        const std::optional<QSet<QString>> allowed =
            m_settings.profile ? m_settings.profile->allowedToolNames() : std::nullopt;
        m_deferredTools = DeferredTools::limitGroups(manager.deferredToolGroups(scope), allowed);
    } else {
        m_deferredTools.clear();
    }
    setAdvertisedToolNames();

    const QString text = profileSystemPrompt(manager.systemPrompt(scope, m_toolLoading));
    if (text != LoopMessages::systemPromptText(m_systemPrompt))
        replaceSystemPromptText(text);
}

void AgentLoop::processRequest(AgentRequest request)
{
    releaseCallbacks();
    beginRequestTransport();

    m_request.scopeProvider = request.scopeProvider;
    m_request.attachments = std::move(request.attachments);
    m_request.conversationHistory = std::move(request.conversationHistory);
    m_request.conversationID = request.conversationID;
    const qint64 limit = m_settings.profile ? m_settings.profile->maxRounds() : m_settings.maxToolRoundsLimit;
    m_request.maxRounds = std::max<qint64>(limit, 1);
    m_request.initialContextTokens = request.initialContextTokens;
    m_request.contextWindow = ContextCompaction::contextWindow(m_settings.provider, m_settings.model,
                                                              m_settings.baseURL == ChatGPTAuth::codexBaseURL());
    std::optional<AgentLoopCheckpoint> checkpoint = std::move(request.checkpoint);
    const QString prompt = request.prompt;
    m_request.callbacks = std::move(request);

    const quint64 generation = m_requestGeneration.load();
    launchTask(this, QStringLiteral("process_agent_request"),
               [this, generation, prompt, checkpoint]() -> QCoro::Task<> {
                   QPointer<AgentLoop> self(this);
                   auto scopeProvider = m_request.scopeProvider;
                   AgentScope scope = co_await scopeProvider();
                   if (!self || !isCurrentRequest(generation) || isCancellationRequested())
                       co_return;
                   m_request.scope = std::move(scope);
                   co_await startRequest(prompt, checkpoint);
               });
}

void AgentLoop::beginRequestTransport()
{
    // A new request starts with its own cancellation, session and fresh retry budgets.
    {
        std::scoped_lock lock(m_cancellationMutex);
        m_cancellation = CancellationToken();
        m_cancellationRequested = false;
        ++m_requestGeneration;
    }
    if (m_sender) {
        m_serverRetryCount = m_sender->retryState().serverRetryCount;
        m_sender->deleteLater();
    }
    ProviderRequestContext context{m_settings.traceID, m_settings.provider, m_settings.model, m_requestFormat,
                                   m_settings.baseURL};
    m_sender = new ProviderRequestSender(context, m_settings.session, m_cancellation, this);
    m_sender->retryState().serverRetryCount = m_serverRetryCount;
    if (m_settings.retryWait)
        m_sender->setRetryWait(m_settings.retryWait);
}

void AgentLoop::releaseCallbacks()
{
    m_request = RequestState{};
}

LogFields AgentLoop::requestLogFields() const
{
    return {{QStringLiteral("trace_id"), m_settings.traceID},
            {QStringLiteral("provider"), enumToString(m_settings.provider)},
            {QStringLiteral("model"), m_settings.model},
            {QStringLiteral("round"), m_request.round}};
}

void AgentLoop::cancel(ResumableChatPauseReason reason, const QString& message)
{
    quint64 generation = 0;
    {
        std::scoped_lock lock(m_cancellationMutex);
        if (m_cancellationRequested.exchange(true))
            return;
        generation = m_requestGeneration.load();
        // Aborts the request in flight and any retry wait, on the sender's thread.
        m_cancellation.cancel();
    }
    // The tool calls in flight are stopped at once, from whichever thread asked.
    const std::vector<AgentTool> inFlight = takeToolsInFlight();
    if (!inFlight.empty())
        m_settings.toolManager->cancel(inFlight);

    if (QThread::currentThread() == thread()) {
        finishCancellation(generation, reason, message);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, generation, reason, message] { finishCancellation(generation, reason, message); },
        Qt::QueuedConnection);
}

void AgentLoop::finishCancellation(quint64 generation, ResumableChatPauseReason reason, const QString& message)
{
    // A new request may have started meanwhile; this pause was not meant for it.
    if (!isCurrentRequest(generation))
        return;
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Request loop cancelled"),
                         {{QStringLiteral("action"), QStringLiteral("cancel_request_loop")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("reason"), enumToString(reason)},
                          {QStringLiteral("round"), m_request.round}});
    if (m_compactor) {
        AgentLoop* compactor = m_compactor.release();
        compactor->cancel(reason, message);
        compactor->deleteLater();
    }
    endRequestWith(VidivError::requestPaused(reason, message));
}

void AgentLoop::endRequestWith(const VidivError& error)
{
    // Released first, so a completion may start the next request on this loop.
    const auto completion = m_request.callbacks.completion;
    const auto compactionCompletion = m_request.compactionCompletion;
    releaseCallbacks();
    if (completion)
        completion(error);
    if (compactionCompletion)
        compactionCompletion(error);
}

std::vector<AgentTool> AgentLoop::takeToolsInFlight()
{
    std::scoped_lock lock(m_toolsInFlightMutex);
    return std::exchange(m_toolsInFlight, {});
}

void AgentLoop::setToolsInFlight(std::vector<AgentTool> tools)
{
    std::scoped_lock lock(m_toolsInFlightMutex);
    m_toolsInFlight = std::move(tools);
}

} // namespace duzudevi
