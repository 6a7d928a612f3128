/*
 * Answers an agent's tool requests by joining two sources: tools the app runs itself and those of
 * the wrapped manager m_base. A scoped toolDefinitions call computes the pack output and keeps it
 * in m_lastOutput, from which systemPrompt and deferredToolGroups answer when scope and loading
 * match. executeTools starts runBatch on m_batchThreads, which walks the calls in order, sending
 * app calls to runAppCall and runs of other calls to runLibraryCalls, then posts one outcome to
 * the main thread. cancel may come at any moment from another thread, and meets the running batch
 * only through the two containers under m_runningLock.
 */
#include "Core/AppTools/AppToolManager.h"

#include "AgentRunner/AgentRunner.h"
#include "Core/ApiKeys/ApiKeyTools.h"
#include "Core/Integrations/AgentTools/IntegrationActionLine.h"
#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/IntegrationTools.h"
#include "Core/Packs/CapabilityPack.h"
#include "Core/Packs/SharedTool.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/SubAgentRuns/AgentRunCoordinator.h"
#include "ToolEngine/VidivToolDefinitions.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFutureInterface>

#include <atomic>

namespace vosk {

namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::Json;
using duzudevi::ToolExecutionResult;
using duzudevi::ToolLoading;

// A double underscore anywhere is enough: a name such as "a__b" counts as an integration call even
// when no such integration is on, so it is run by the app and not passed to the wrapped manager.
bool isIntegrationTool(const QString& name)
{
    return IntegrationTools::metaToolNames().contains(name) || name == IntegrationTools::loadingSearchName
        || name.contains(QStringLiteral("__"));
}

const QSet<QString>& appToolNames()
{
    // Built once, on first use; C++ makes that initialisation thread-safe, and the later reads
    // from batch threads need no lock because the set no longer changes.
    static const QSet<QString> names = [] {
        QSet<QString> collected = CapabilityPack::allToolNames();
        collected.unite(AppToolManager::sharedToolNames());
        collected.unite(CapabilityPack::agentToolNames());
        return collected;
    }();
    return names;
}

// Queued even when the caller is already on the main thread, so the completion does not run inside
// the caller's stack. Without an application object there is no event loop to post to, and it runs
// at once on the current thread. The outcome is moved out on delivery, so deliver may be called
// only once.
void completeOnMainThread(duzudevi::ToolManagerProtocol::BatchCompletion completion, duzudevi::ToolBatchOutcome outcome)
{
    std::function<void()> deliver = [completion = std::move(completion), outcome = std::move(outcome)]() mutable {
        completion(std::move(outcome));
    };
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        deliver();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(deliver), Qt::QueuedConnection);
}

ToolExecutionResult stoppedResult(const AgentTool& call)
{
    ToolExecutionResult result = ToolExecutionResult::text(call.name, false, QStringLiteral("Stopped."));
    // The id ties this result to the model's call; the name alone could not tell two calls of the
    // same tool apart.
    result.toolUseId = call.toolUseId;
    return result;
}

// The wrapped manager's answer to one batch, settled once: a completion it
// lets go uncalled fails the batch rather than leave the run waiting.
class LibraryBatchPromise {
public:
    LibraryBatchPromise() { m_promise.reportStarted(); }
    ~LibraryBatchPromise()
    {
        if (!m_settled)
            settle(duzudevi::ToolBatchFailure{QStringLiteral("The tool batch ended without an answer.")});
    }
    LibraryBatchPromise(const LibraryBatchPromise&) = delete;
    LibraryBatchPromise& operator=(const LibraryBatchPromise&) = delete;

    QFuture<duzudevi::ToolBatchOutcome> future() { return m_promise.future(); }
    void settle(duzudevi::ToolBatchOutcome outcome)
    {
        // The exchange is atomic, so when two threads settle at once exactly one sees false and
        // goes on; the other's outcome is dropped.
        if (m_settled.exchange(true))
            return;
        // The result goes in before the finish, since finishing is what resumes the awaiting
        // coroutine, which then reads the result.
        m_promise.reportAndMoveResult(std::move(outcome));
        m_promise.reportFinished();
    }

private:
    QFutureInterface<duzudevi::ToolBatchOutcome> m_promise;
    std::atomic<bool> m_settled = false;
};

// Waits for the caller to record a report; a caller that went away is no failure here.
QCoro::Task<> awaitReport(QFuture<void> recorded)
{
    try {
        co_await recorded;
    } catch (...) {
    }
}

} // namespace

AppToolManager::AppToolManager(std::shared_ptr<duzudevi::IncrementalToolManagerProtocol> base,
                               std::shared_ptr<IntegrationServices> integrations)
    : m_base(std::move(base))
    , m_integrations(std::move(integrations))
{
}

AppToolManager::~AppToolManager() = default;

std::shared_ptr<AppToolManager> AppToolManager::installInSharedRunner(
    std::shared_ptr<duzudevi::IncrementalToolManagerProtocol> base, std::shared_ptr<IntegrationServices> integrations)
{
    auto manager = std::make_shared<AppToolManager>(std::move(base), std::move(integrations));
    duzudevi::AgentRunner::shared().configure(manager);
    return manager;
}

bool AppToolManager::isAppTool(const QString& name)
{
    return appToolNames().contains(name) || isIntegrationTool(name);
}

const QSet<QString>& AppToolManager::sharedToolNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> collected = SharedTools::hapticsToolNames();
        collected.unite(ApiKeyTools::toolNames());
        collected.insert(QStringLiteral("run_app"));
        collected.insert(QStringLiteral("load_skill"));
        return collected;
    }();
    return names;
}

// With two library definitions and three app ones the list has five entries and the marker sits on
// the fifth. With no app definitions it lands on the last library one, and an empty list stays
// empty. The loop takes each definition by value because erase must change a copy, not the
// library's list.
std::vector<Json> AppToolManager::mergeDefinitions(const std::vector<Json>& app, const std::vector<Json>& library)
{
    std::vector<Json> merged;
    merged.reserve(library.size() + app.size());
    for (Json definition : library) {
        if (definition.is_object())
            definition.erase("cache_control");
        merged.push_back(std::move(definition));
    }
    merged.insert(merged.end(), app.begin(), app.end());
    if (!merged.empty() && merged.back().is_object())
        merged.back()["cache_control"] = {{"type", "ephemeral"}};
    return merged;
}

std::vector<IntegrationTools::Entry> AppToolManager::integrationEntries(const AgentScope& scope) const
{
    if (!m_integrations)
        return {};
    return IntegrationTools::entries(scope.root(), m_integrations->store());
}

PackOutput AppToolManager::packOutput(const AgentScope& scope, ToolLoading loading,
                                      const std::vector<IntegrationTools::Entry>& entries)
{
    PackOutput output = CapabilityPack::combinedOutput(ProjectProbe::make(scope));
    // Offered whether or not any integration is on, unlike the definitions and instructions below,
    // which need at least one entry.
    if (std::optional<Json> addIntegration = IntegrationTools::addIntegrationDefinition())
        output.tools.push_back(std::move(*addIntegration));
    if (!entries.empty()) {
        for (Json& definition : IntegrationTools::definitions(loading))
            output.tools.push_back(std::move(definition));
        output.promptSections.append(IntegrationTools::instructions(entries, loading));
    }
    return output;
}

std::vector<duzudevi::DeferredToolGroup> AppToolManager::integrationGroups(
    const std::vector<IntegrationTools::Entry>& entries, ToolLoading loading)
{
    if (loading == ToolLoading::upFront)
        return {};
    return IntegrationTools::deferredGroups(entries, m_schemas);
}

std::optional<AppToolManager::CachedOutput> AppToolManager::cachedOutput() const
{
    // Returns a copy, so the caller can go on reading its snapshot after another thread has
    // replaced m_lastOutput.
    const std::scoped_lock guard(m_outputLock);
    return m_lastOutput;
}

// Works without a project and leaves m_lastOutput alone, so it does not displace what a scoped
// request has stored.
std::vector<Json> AppToolManager::toolDefinitions()
{
    const AgentScope none = AgentScope::none();
    return mergeDefinitions(packOutput(none, ToolLoading::upFront, integrationEntries(none)).tools,
                            duzudevi::VidivToolDefinitions::all());
}

std::vector<Json> AppToolManager::toolDefinitions(const AgentScope& scope)
{
    return toolDefinitions(scope, ToolLoading::upFront);
}

std::vector<Json> AppToolManager::toolDefinitions(const AgentScope& scope, ToolLoading loading)
{
    const std::vector<IntegrationTools::Entry> entries = integrationEntries(scope);
    CachedOutput computed{scope, loading, packOutput(scope, loading, entries), integrationGroups(entries, loading)};
    // Copied now because computed is moved into the cache below. The slow work is done before the
    // lock is taken, which then covers just the move.
    std::vector<Json> appTools = computed.output.tools;
    {
        const std::scoped_lock guard(m_outputLock);
        m_lastOutput = std::move(computed);
    }
    return mergeDefinitions(appTools, duzudevi::VidivToolDefinitions::all());
}

// Uses the groups computed along with the latest definitions if those were on demand for this
// scope. If a request for scope B came after the one for scope A, asking for A misses and computes
// afresh; the miss is not stored, as only the scoped toolDefinitions writes the cache.
std::vector<duzudevi::DeferredToolGroup> AppToolManager::deferredToolGroups(const AgentScope& scope)
{
    const std::optional<CachedOutput> cached = cachedOutput();
    if (cached && cached->scope == scope && cached->loading == ToolLoading::onDemand)
        return cached->deferred;
    return integrationGroups(integrationEntries(scope), ToolLoading::onDemand);
}

QString AppToolManager::systemPrompt(const AgentScope& scope)
{
    return systemPrompt(scope, ToolLoading::upFront);
}

QString AppToolManager::systemPrompt(const AgentScope& scope, ToolLoading loading)
{
    const std::optional<CachedOutput> cached = cachedOutput();
    // A match reuses the sections computed with the tool list, so prompt and tools describe the
    // same state of the project without probing it again. Until the next scoped toolDefinitions
    // call, a change in the project does not show in a cached prompt.
    const PackOutput output =
        cached && cached->scope == scope && cached->loading == loading
        ? cached->output
        : packOutput(scope, loading, integrationEntries(scope));
    QStringList sections{HostedPrompts::currentText(PromptBlock::general)};
    sections += output.promptSections;
    // Blank sections go before the join; otherwise "A", "" and "B" would be joined with four line
    // breaks between A and B instead of two.
    sections.removeIf([](const QString& section) { return section.trimmed().isEmpty(); });
    return sections.join(QStringLiteral("\n\n"));
}

// The first matching kind wins, and integration names are tested first, so a name with a double
// underscore does not reach the pack lookups. A name that no kind claims gives no text.
std::optional<QString> AppToolManager::statusText(const AgentTool& tool, bool completed)
{
    // A call's line names the integration the call reaches.
    if (isIntegrationTool(tool.name) && m_integrations)
        return IntegrationTools::actionLine(tool, completed, m_integrations->store());
    if (isIntegrationTool(tool.name))
        return IntegrationTools::actionLine(tool, completed);
    if (sharedToolNames().contains(tool.name))
        return SharedTools::statusLine(tool, completed);
    if (const AgentDefinition* agent = CapabilityPack::agentForTool(tool.name))
        return AgentRunCoordinator::finishedLine(tool, *agent, completed);
    if (const AgentDefinition* agent = CapabilityPack::agentForRunTool(tool.name))
        return agent->runToolStatusLine ? agent->runToolStatusLine(tool, completed) : std::nullopt;
    if (const auto pack = CapabilityPack::packForTool(tool.name))
        return pack->statusLine(tool, completed);
    return std::nullopt;
}

std::shared_ptr<duzudevi::ProjectContextManager> AppToolManager::projectContextManager()
{
    return m_base->projectContextManager();
}

// Sorts the calls three ways: library calls go to the wrapped manager, running app calls have
// their token cancelled, and app calls not running are marked so that runAppCall stops them when
// their turn comes.
void AppToolManager::cancel(const std::vector<AgentTool>& tools)
{
    std::vector<duzudevi::CancellationToken> running;
    std::vector<AgentTool> libraryCalls;
    {
        const std::scoped_lock guard(m_runningLock);
        for (const AgentTool& tool : tools) {
            if (!isAppTool(tool.name)) {
                libraryCalls.push_back(tool);
                continue;
            }
            if (const auto found = m_runningHostTools.constFind(tool.invocationID); found != m_runningHostTools.constEnd())
                running.push_back(*found);
            else
                m_cancelledInvocations.insert(tool.invocationID);
        }
    }
    // Cancelled after m_runningLock is released: the mutex is not recursive, so anything a token
    // sets off that needed the lock on this thread would deadlock.
    for (const duzudevi::CancellationToken& token : running)
        token.cancel();
    m_base->cancel(libraryCalls);
}

void AppToolManager::executeTools(std::vector<AgentTool> tools, AgentScope scope, BatchCompletion completion)
{
    executeTools(std::move(tools), std::move(scope), ToolCompletionReport(), std::move(completion));
}

void AppToolManager::executeTools(std::vector<AgentTool> tools, AgentScope scope, ToolCompletionReport onToolCompleted,
                                  BatchCompletion completion)
{
    // runBatch takes its arguments by value, so its coroutine frame owns copies and does not
    // depend on the lambda's captures living on. Only this is borrowed, which is why
    // m_batchThreads must end before the other members.
    std::function<QCoro::Task<>()> batch = [this, tools = std::move(tools), scope = std::move(scope),
                                            onToolCompleted = std::move(onToolCompleted),
                                            completion = std::move(completion)]() {
        return runBatch(tools, scope, onToolCompleted, completion);
    };
    m_batchThreads.start(std::move(batch));
}

// For the calls app, library, library, app, index 0 runs alone, 1 and 2 go out as one batch with
// offset 1, and 3 runs alone; results keep that order. A failed app call is an ordinary result and
// the walk goes on, but a failed library batch ends everything: later calls do not run and the
// results gathered so far are not delivered.
QCoro::Task<> AppToolManager::runBatch(std::vector<AgentTool> tools, AgentScope scope,
                                       ToolCompletionReport onToolCompleted, BatchCompletion completion)
{
    std::vector<ToolExecutionResult> results;
    size_t index = 0;
    while (index < tools.size()) {
        if (isAppTool(tools[index].name)) {
            ToolExecutionResult result = co_await runAppCall(tools[index], scope);
            results.push_back(result);
            // Awaited before the next call starts, so an app call's report is recorded before any
            // later call can act. The result was copied into results first because it is moved
            // away here.
            if (onToolCompleted)
                co_await awaitReport(onToolCompleted(int(index), std::move(result)));
            ++index;
            continue;
        }
        size_t end = index;
        // The call at index is known not to be an app tool, so end moves at least one step and the
        // outer loop always advances.
        while (end < tools.size() && !isAppTool(tools[end].name))
            ++end;
        std::vector<AgentTool> libraryCalls(tools.begin() + qsizetype(index), tools.begin() + qsizetype(end));
        duzudevi::ToolBatchOutcome outcome = co_await runLibraryCalls(std::move(libraryCalls), scope, int(index), onToolCompleted);
        if (auto* failure = std::get_if<duzudevi::ToolBatchFailure>(&outcome)) {
            // Done before the completion is posted, so a mark left by this batch cannot stop a
            // later call that has the same invocation id.
            forgetCancellations(tools);
            completeOnMainThread(std::move(completion), std::move(*failure));
            co_return;
        }
        // Not reported here: onToolCompleted was already handed to the wrapped manager along with
        // the calls.
        for (ToolExecutionResult& result : std::get<std::vector<ToolExecutionResult>>(outcome))
            results.push_back(std::move(result));
        index = end;
    }
    forgetCancellations(tools);
    completeOnMainThread(std::move(completion), std::move(results));
}

QCoro::Task<ToolExecutionResult> AppToolManager::runAppCall(AgentTool call, AgentScope scope)
{
    duzudevi::CancellationToken cancellation;
    {
        const std::scoped_lock guard(m_runningLock);
        // Checking the mark and registering the token happen under one lock. A cancel therefore
        // comes either before, and the call is stopped here, or after, and finds the token;
        // between two separate locks it could be lost.
        if (m_cancelledInvocations.remove(call.invocationID))
            co_return stoppedResult(call);
        m_runningHostTools.insert(call.invocationID, cancellation);
    }
    // Kept because call is moved into the tool below, and the id is still needed to take the token
    // out. The locks sit in their own blocks so that none is held across co_await, after which the
    // coroutine may resume on another thread.
    const QString invocationID = call.invocationID;
    ToolExecutionResult result = co_await runAppTool(std::move(call), std::move(scope), cancellation, m_integrations);
    {
        const std::scoped_lock guard(m_runningLock);
        m_runningHostTools.remove(invocationID);
    }
    co_return result;
}

QCoro::Task<duzudevi::ToolBatchOutcome> AppToolManager::runLibraryCalls(std::vector<AgentTool> calls, AgentScope scope,
                                                                       int offset, ToolCompletionReport onToolCompleted)
{
    auto promise = std::make_shared<LibraryBatchPromise>();
    QFuture<duzudevi::ToolBatchOutcome> finished = promise->future();
    ToolCompletionReport shifted;
    // With no report to forward, shifted stays empty too; a wrapper would look callable and then
    // throw on calling the empty function. With offset 1, the batch's position 1 is reported as 2
    // in the whole list.
    if (onToolCompleted) {
        shifted = [onToolCompleted, offset](int position, ToolExecutionResult result) {
            return onToolCompleted(offset + position, std::move(result));
        };
    }
    BatchCompletion settle = [promise](duzudevi::ToolBatchOutcome outcome) { promise->settle(std::move(outcome)); };
    m_base->executeTools(std::move(calls), std::move(scope), std::move(shifted), std::move(settle));
    co_return co_await finished;
}

// Removes the marks runAppCall did not use up, such as those of calls cancelled after they had
// finished or skipped because a library batch failed.
void AppToolManager::forgetCancellations(const std::vector<AgentTool>& tools)
{
    const std::scoped_lock guard(m_runningLock);
    for (const AgentTool& tool : tools)
        m_cancelledInvocations.remove(tool.invocationID);
}

} // namespace vosk
