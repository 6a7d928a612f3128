/*
 * Takes a request from any thread to a loop on the runner's thread. processPrompt packs the
 * request with its model, trace id and tool manager into a shared Start and returns that Start's
 * handle; runRequest then asks for the scope, resolves the provider config and calls startLoop.
 * Failures and stops before the loop takes over end in failStart, later outcomes in the wrapped
 * completion that startLoop sets. The tool manager and the table of running loops, keyed by trace
 * id, share one lock.
 */
#include "AgentRunner/AgentRunner.h"

#include "AgentLoop/ToolStatusLines.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "Tools/AgentToolStatusLine.h"
#include "Tools/ToolType.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

namespace duzudevi {

namespace {

void logConfigurationFailure(const QString& traceID, const QString& error)
{
    Vidiv::logError(QStringLiteral("Failed to resolve provider request config"),
             {{QStringLiteral("action"), QStringLiteral("resolve_provider_config")},
              {QStringLiteral("trace_id"), traceID},
              {QStringLiteral("error"), error}});
}

} // namespace

// What a request's task needs until its loop has taken the request. Its
// completion is called once: by the task when the request ends before a
// loop runs it, by the loop otherwise, and with the handle's pause should
// the task be dropped before either.
struct AgentRunner::Start {
    AgentRequest request;
    std::optional<AgentProfile> profile;
    ModelChoice choice;
    QString traceID;
    std::shared_ptr<ToolManagerProtocol> toolManager;
    std::shared_ptr<AgentRunHandle> handle;
    CancellationToken task;
    CrossThreadHandle<AgentRunner> runner;
    bool handedOver = false;

    Start(AgentRequest request, std::optional<AgentProfile> profile, ModelChoice choice,
          std::shared_ptr<ToolManagerProtocol> toolManager, CrossThreadHandle<AgentRunner> runner)
        : request(std::move(request))
        , profile(std::move(profile))
        , choice(std::move(choice))
        , traceID(makeTraceID())
        , toolManager(std::move(toolManager))
        , handle(std::make_shared<AgentRunHandle>())
        , runner(std::move(runner))
    {
    }
    // A copy would run the destructor a second time and could answer the same request twice.
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    ~Start()
    {
        if (!handedOver)
            finish(handle->pause());
    }

    void finish(AgentRequestOutcome outcome)
    {
        // Flag and completion are both settled before the call, so a second finish, or one made
        // from within the completion, finds nothing left to call.
        handedOver = true;
        const auto completion = std::exchange(request.completion, nullptr);
        if (!completion)
            return;
        // The destructor ends up here too, and an exception leaving a destructor ends the program,
        // so whatever the completion throws is logged and goes no further.
        try {
            completion(std::move(outcome));
        } catch (...) {
            Vidiv::logError(QStringLiteral("Request completion failed"),
                     {{QStringLiteral("action"), QStringLiteral("process_prompt")}, {QStringLiteral("trace_id"), traceID}});
        }
    }
};

AgentRunner::AgentRunner(QObject* parent)
    : QObject(parent)
    , m_self(this)
{
}

AgentRunner::~AgentRunner()
{
    // Tasks and completions keep copies of this handle and may outlast the runner. Released before
    // the members go, it keeps their later calls from reaching a half-destroyed object.
    m_self.release();
}

AgentRunner& AgentRunner::shared()
{
    // First asked for on a worker thread (a run's log read in the background),
    // it still lives on the application's thread, where its timers and queued
    // signals run; a worker thread would never deliver them.
    static AgentRunner* const runner = [] {
        auto* made = new AgentRunner();
        // Qt moves an object only from the thread it lives in and only without a parent, which
        // holds for one just made here. Without an application object the runner stays on the
        // calling thread.
        if (QCoreApplication* application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *runner;
}

void AgentRunner::configure(std::shared_ptr<ToolManagerProtocol> toolManager)
{
    std::scoped_lock lock(m_lock);
    m_toolManager = std::move(toolManager);
}

std::shared_ptr<ToolManagerProtocol> AgentRunner::toolManager() const
{
    // Hands out a share of its own, so the caller uses the manager without the lock, and a later
    // configure does not take it away from a request already started.
    std::scoped_lock lock(m_lock);
    return m_toolManager;
}

QString AgentRunner::makeTraceID()
{
    // Without braces the first hyphen comes after 8 digits, so the cut holds digits only:
    // "3f2b8c1e-5a07-..." gives "3f2b8c1e".
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

ModelChoice AgentRunner::chosenModel(const std::optional<ModelChoice>& choice)
{
    if (choice)
        return *choice;
    const AIProvider provider = AIProviderSettings::selectedProvider();
    return ModelChoice(provider, AIProviderSettings::selectedModel(provider));
}

std::shared_ptr<AgentRunHandle> AgentRunner::processPrompt(AgentRequest request, std::optional<AgentProfile> profile,
                                                           std::optional<ModelChoice> modelChoice)
{
    auto start = std::make_shared<Start>(std::move(request), std::move(profile), chosenModel(modelChoice),
                                         toolManager(), m_self);
    const std::shared_ptr<AgentRunHandle> handle = start->handle;
    // Null, not empty, marks the continuation: an empty prompt that is not null counts as an
    // ordinary one, though both log a length of 0.
    const bool isFormContinuation = start->request.prompt.isNull();
    const qsizetype promptLength = start->request.prompt.size();
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("AgentRunner.processPrompt called"),
                         {{QStringLiteral("action"), QStringLiteral("process_prompt")},
                          {QStringLiteral("trace_id"), start->traceID},
                          {QStringLiteral("prompt_length"), promptLength},
                          {QStringLiteral("attachment_count"), qsizetype(start->request.attachments.size())}});
    if (!start->toolManager) {
        Vidiv::logError(QStringLiteral("AgentRunner tool manager not configured; call configure(toolManager:) first"),
                 {{QStringLiteral("action"), QStringLiteral("process_prompt")}, {QStringLiteral("trace_id"), start->traceID}});
        start->finish(VidivError::configurationError());
        return handle;
    }
    Vidiv::logger()->breadcrumb(QStringLiteral("Provider API request initiated"), QStringLiteral("provider_api"),
                                VidivLogLevel::info,
                                LogFields{{QStringLiteral("trace_id"), start->traceID},
                                          {QStringLiteral("prompt_length"), promptLength},
                                          {QStringLiteral("is_form_continuation"), isFormContinuation}});
    // Registered before the request is started: on the runner's thread it may run to its end
    // inside invoke, and clearing the task there must come after setting it.
    handle->setProcessingTask(start->task);
    // Requests start on the runner's thread, where their loops live.
    m_self.invoke([start](AgentRunner&) { runRequest(start); });
    return handle;
}

// Takes the Start by value, so the coroutine's frame holds a share of it across each wait. If the
// last share goes unanswered, as when the runner is gone and startLoop is not called, the Start's
// destructor answers with a pause.
QCoro::Task<> AgentRunner::runRequest(std::shared_ptr<Start> start)
{
    try {
        const std::function<QCoro::Task<AgentScope>()> scopeProvider = start->request.scopeProvider;
        if (!scopeProvider)
            throw VidivError::projectNotFound();
        const AgentScope scope = co_await scopeProvider();
        // A scope without a root has no folder to check and passes. A missing folder is answered
        // here rather than thrown, so failStart does not log it again as a configuration failure.
        if (scope.root() && !QFileInfo::exists(*scope.root())) {
            Vidiv::logError(QStringLiteral("Provider API project not found"), {{QStringLiteral("project_path"), *scope.root()}});
            start->finish(VidivError::projectNotFound());
        } else {
            // A stop that came while the scope was asked sends nothing.
            start->task.throwIfCancelled();
            ProviderRequestConfig config = co_await resolveProviderConfig(start->choice.provider,
                                                                                   start->choice.model);
            start->task.throwIfCancelled();
            // Still on the runner's thread, so the call is made at once (or not at all once it is gone).
            start->runner.invoke([start, config = std::move(config)](AgentRunner& runner) mutable {
                runner.startLoop(start, std::move(config));
            });
        }
    } catch (...) {
        failStart(*start, std::current_exception());
    }
    start->handle->clearProcessingTask();
}

void AgentRunner::failStart(Start& start, std::exception_ptr failure)
{
    try {
        // Rethrown so that the handlers can sort it by type; the first that fits wins, so the
        // general ones stay last. A stop is answered with a pause and not logged as a failure.
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        start.finish(start.handle->pause());
    } catch (const VidivError& error) {
        logConfigurationFailure(start.traceID, error.errorDescription());
        start.finish(error);
    } catch (const std::exception& error) {
        const QString description = UserFacingError::descriptionOf(error);
        logConfigurationFailure(start.traceID, description);
        start.finish(VidivError::serviceError(description));
    } catch (...) {
        logConfigurationFailure(start.traceID, QStringLiteral("Unknown error"));
        start.finish(VidivError::serviceError(QStringLiteral("Unknown error")));
    }
}

void AgentRunner::startLoop(std::shared_ptr<Start> start, ProviderRequestConfig config)
{
    // A model named by the profile wins over the caller's choice and the settings; the provider
    // stays the one that was resolved.
    if (start->profile && start->profile->modelPolicy().modelIdentifier())
        config.model = *start->profile->modelPolicy().modelIdentifier();
    const std::shared_ptr<AgentLoop> loop = makeLoop(config, start->traceID, start->toolManager, start->profile);
    // The last check before the loop enters the table, so a stopped request leaves no entry
    // behind.
    start->task.throwIfCancelled();
    addLoop(start->traceID, loop);

    AgentRequest request = std::move(start->request);
    // From here the loop's request carries the completion; with the flag set, the Start's
    // destructor keeps quiet.
    start->handedOver = true;
    request.completion = [handle = start->handle, runner = m_self, traceID = start->traceID,
                          completion = std::move(request.completion)](AgentRequestOutcome outcome) {
        // The handle lets go of the loop first, because it was given a bare pointer that must not
        // be used once the table has dropped its share.
        handle->clearRequestLoop();
        runner.invoke([traceID](AgentRunner& target) { target.removeLoop(traceID); });
        if (completion)
            completion(std::move(outcome));
    };
    loop->processRequest(std::move(request));
    // Only now may a stop reach the loop: before, it would find no request
    // to end. One that came meanwhile is applied here, before anything is sent.
    start->handle->setRequestLoop(loop.get());
}

std::shared_ptr<AgentLoop> AgentRunner::makeLoop(const ProviderRequestConfig& config, const QString& traceID,
                                                 std::shared_ptr<ToolManagerProtocol> toolManager,
                                                 std::optional<AgentProfile> profile) const
{
    AgentLoopSettings settings;
    settings.baseURL = config.baseURL;
    settings.apiKey = config.apiKey;
    settings.maxApiTokens = maxApiTokens;
    settings.model = config.model;
    settings.provider = config.provider;
    settings.maxToolRoundsLimit = config.maxToolRounds;
    settings.baseSystemPrompt = config.systemPrompt;
    settings.toolManager = std::move(toolManager);
    settings.extraHeaders = config.extraHeaders;
    // A config without a scope of its own falls back to the provider's name. compactConversation
    // converts the history with the same fallback, so the two must change together.
    settings.contextScope = config.contextScope.value_or(enumToString(config.provider));
    settings.refreshCredentials = config.refreshCredentials;
    settings.profile = std::move(profile);
    settings.traceID = traceID;
    // A loop is deleted on its own thread, never inside its own completion.
    return std::shared_ptr<AgentLoop>(new AgentLoop(std::move(settings)), [](AgentLoop* loop) { loop->deleteLater(); });
}

void AgentRunner::addLoop(const QString& traceID, std::shared_ptr<AgentLoop> loop)
{
    std::scoped_lock lock(m_lock);
    // The table's share keeps the loop alive after startLoop returns, as the handle is given only
    // a bare pointer. A repeated trace id would replace the earlier entry.
    m_activeLoops[traceID] = std::move(loop);
}

void AgentRunner::removeLoop(const QString& traceID)
{
    // Declared outside the locked block, so that the table's share is let go after the lock is
    // free. An id no longer in the table is passed over.
    std::shared_ptr<AgentLoop> removed;
    {
        std::scoped_lock lock(m_lock);
        const auto entry = m_activeLoops.find(traceID);
        if (entry == m_activeLoops.end())
            return;
        removed = std::move(entry->second);
        m_activeLoops.erase(entry);
    }
}

QStringList AgentRunner::activeTraceIDs() const
{
    std::scoped_lock lock(m_lock);
    QStringList ids;
    for (const auto& [traceID, loop] : m_activeLoops)
        ids.append(traceID);
    return ids;
}

std::optional<QString> AgentRunner::statusText(const AgentTool& tool, bool completed) const
{
    // The fixed status lines are asked first, then, for a name that is no ToolType, the tool
    // manager. A ToolType without a line gives none, and the manager is not asked.
    std::optional<QString> text = completed ? AgentToolStatusLine::completedText(tool)
                                            : AgentToolStatusLine::runningText(tool.name, tool.parameters);
    if (text)
        return text;
    if (enumFromString<ToolType>(tool.name))
        return std::nullopt;
    const std::shared_ptr<ToolManagerProtocol> manager = toolManager();
    return manager ? manager->statusText(tool, completed) : std::nullopt;
}

} // namespace duzudevi
