/*
 * Keeps what outlives a single request (tools, system prompt, retry count) and hands the work of
 * each request to an AgentRun. Both processRequest and startCompactionRun first end the run in
 * progress, then pass a new one to replaceRun, which publishes its handle and cancellation token
 * under m_runLock before starting it. Another thread reaches the run through that locked pair,
 * while m_run itself is used without the lock and so belongs to the loop's thread. The getters for
 * request state ask the current run and fall back to empty values when there is none.
 */
#include "AgentLoop/AgentLoop.h"

#include "AgentLoop/AgentRun.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Foundation/EnumStrings.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "WireFormats/DeferredTools.h"
#include "WireFormats/LoopMessages.h"

#include <QUuid>

namespace duzudevi {

namespace {

// Gives two tool lists a comparable text. Only keys inside an object are order-free: the same
// definitions in another list order give different text and count as a change.
std::optional<QByteArray> sortedJson(const std::vector<Json>& definitions)
{
    try {
        // nlohmann objects keep their keys sorted, so equal lists give equal text.
        return JsonText::compact(Json(definitions));
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

VidivError supersededPause()
{
    return VidivError::requestPaused(ResumableChatPauseReason::requestCancelled,
                                     QStringLiteral("Another request started on this agent."));
}

VidivError loopGonePause()
{
    return VidivError::requestPaused(ResumableChatPauseReason::requestCancelled,
                                     QStringLiteral("The agent stopped before the request finished."));
}

} // namespace

// The settings are moved into m_settings first, so the later initialisers read the member and not
// the emptied parameter; this relies on m_settings being declared before them. The tool manager is
// dereferenced here and must not be null.
AgentLoop::AgentLoop(AgentLoopSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_contextScope(m_settings.contextScope.value_or(enumToString(m_settings.provider)))
    , m_requestFormat(AIProviderSettings::requestFormat(m_settings.model, m_settings.provider))
    , m_toolLoading(toolLoadingFor(m_settings.provider, m_settings.model))
    , m_projectContextManager(m_settings.toolManager->projectContextManager())
    , m_self(this)
{
    setSystemPromptAndTools(m_settings.baseSystemPrompt);
}

AgentLoop::~AgentLoop()
{
    // The loop's own handle is released before the run is abandoned, so the handle is already
    // given up when the run's completion is called.
    m_self.release();
    if (m_run)
        m_run->abandon(loopGonePause());
}

QSet<QString> AgentLoop::toolNames(const std::vector<Json>& definitions)
{
    QSet<QString> names;
    for (const Json& definition : definitions) {
        // A definition without a string name is skipped, and repeated names collapse into one.
        if (std::optional<QString> name = UntypedJson::stringMember(definition, "name"))
            names.insert(*name);
    }
    return names;
}

QString AgentLoop::profileSystemPrompt(const QString& baseText) const
{
    return m_settings.profile ? m_settings.profile->systemPromptForHost(baseText) : baseText;
}

void AgentLoop::setSystemPromptAndTools(const QString& baseSystemPrompt)
{
    // The profile shapes both halves: it rewrites the prompt text here and filters the tool
    // definitions below. Without one, both are used as the manager gave them.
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
    // Must be called after each change of m_tools or m_deferredTools, because the set is a stored
    // union and does not follow them by itself.
    m_advertisedToolNames = toolNames(m_tools) + DeferredTools::deferredToolNames(m_deferredTools);
}

void AgentLoop::refreshToolsForScope(const AgentScope& scope)
{
    ToolManagerProtocol& manager = *m_settings.toolManager;

    std::vector<Json> tools = manager.toolDefinitions(scope, m_toolLoading);
    if (m_settings.profile)
        tools = m_settings.profile->applied(tools);
    const std::optional<QByteArray> oldText = sortedJson(m_tools);
    const std::optional<QByteArray> newText = sortedJson(tools);
    // A new list that cannot be serialised does not displace an old one that can. If neither has a
    // text there is nothing to compare, and the new list is taken.
    if (newText || !oldText) {
        if (!(oldText && newText && *oldText == *newText))
            m_tools = std::move(tools);
    }

    if (m_toolLoading == ToolLoading::onDemand) {
        // No profile means no limit on the names, which differs from an empty set of allowed
        // names.
        const std::optional<QSet<QString>> allowed =
            m_settings.profile ? m_settings.profile->allowedToolNames() : std::nullopt;
        m_deferredTools = DeferredTools::limitGroups(manager.deferredToolGroups(scope), allowed);
    } else {
        m_deferredTools.clear();
    }
    setAdvertisedToolNames();

    const QString text = profileSystemPrompt(manager.systemPrompt(scope, m_toolLoading));
    // The stored prompt is left untouched while its text is the same, so a refresh without changes
    // does not rebuild it.
    if (text != LoopMessages::systemPromptText(m_systemPrompt))
        replaceSystemPromptText(text);
}

void AgentLoop::processRequest(AgentRequest request)
{
    endRunningRequest(supersededPause());
    replaceRun(std::make_shared<AgentRun>(*this, std::move(request)));
}

void AgentLoop::startCompactionRun(std::vector<Json> messages, std::vector<Json> tools,
                                   std::vector<DeferredToolGroup> deferredTools,
                                   std::optional<QString> conversationID, CompactionCompletion completion)
{
    // The old run is ended before the tools are replaced, since a run reads the loop's tools while
    // it is current. The lists given here are used as they are, without applying the profile.
    endRunningRequest(supersededPause());
    m_tools = std::move(tools);
    m_deferredTools = m_toolLoading == ToolLoading::onDemand ? std::move(deferredTools) : std::vector<DeferredToolGroup>{};
    setAdvertisedToolNames();
    AgentRun::CompactionInputs inputs{std::move(messages), std::move(conversationID), std::move(completion)};
    replaceRun(std::make_shared<AgentRun>(*this, std::move(inputs)));
}

void AgentLoop::endRunningRequest(const VidivError& pause)
{
    if (!m_run)
        return;
    // The count is read after end(), so it includes whatever the run had spent by the time it
    // stopped.
    m_run->end(pause);
    // The server-error retry budget is spent across requests.
    m_serverRetryCount = m_run->serverRetryCount();
}

void AgentLoop::replaceRun(std::shared_ptr<AgentRun> run)
{
    {
        std::scoped_lock lock(m_runLock);
        m_runHandle = run->handle();
        m_runCancellation = run->cancellation();
    }
    // The local pointer keeps the run alive through start(), even if m_run is replaced meanwhile.
    m_run = run;
    run->start();
}

void AgentLoop::cancel(ResumableChatPauseReason reason, const QString& message)
{
    CrossThreadHandle<AgentRun> run;
    {
        std::scoped_lock lock(m_runLock);
        // Only the copy is made under the lock; the call itself goes out after the lock is
        // released. The pause is captured by value because it may be used after this function has
        // returned.
        run = m_runHandle;
    }
    // Reaches the request running now, on the loop's thread, even when
    // another has started by the time the call arrives.
    const VidivError pause = VidivError::requestPaused(reason, message);
    run.invoke([pause](AgentRun& target) { target.end(pause); });
}

bool AgentLoop::isCancellationRequested() const
{
    std::scoped_lock lock(m_runLock);
    return m_runCancellation && m_runCancellation->isCancelled();
}

const std::vector<Json>& AgentLoop::messages() const
{
    // The function returns a reference, so the empty case needs a list that outlives the call.
    static const std::vector<Json> none;
    return m_run ? m_run->messages() : none;
}

qint64 AgentLoop::round() const
{
    return m_run ? m_run->round() : 0;
}

qint64 AgentLoop::maxRounds() const
{
    return m_run ? m_run->maxRounds() : 0;
}

std::optional<qint64> AgentLoop::contextWindow() const
{
    return m_run ? m_run->contextWindow() : std::nullopt;
}

const AgentLoop* AgentLoop::compactor() const
{
    return m_run ? m_run->compactor() : nullptr;
}

// One unusable call rejects the whole list, so a caller never receives just some of the pending
// calls.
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
        if (toolUseId != call.end() && toolUseId->is_string())
            tool.toolUseId = QString::fromStdString(toolUseId->get<std::string>());
        const auto invocationID = call.find("invocationID");
        // A call stored without an invocation ID gets a new random one, so decoding the same data
        // twice gives different IDs for it.
        tool.invocationID = invocationID != call.end() && invocationID->is_string()
                                ? QString::fromStdString(invocationID->get<std::string>())
                                : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        tools.push_back(std::move(tool));
    }
    return tools;
}

} // namespace duzudevi
