#pragma once

#include "AgentLoop/ToolManagerProtocol.h"
#include "Foundation/CancellationToken.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AgentTools/IntegrationSchemaCache.h"
#include "Core/Packs/PackOutput.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "ToolEngine/BatchThreads.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace vosk {

class IntegrationServices;

// The application's tool side of every agent request: the agent library's
// own tools (through the wrapped manager) plus the tools of the capability
// packs, the shared tools, the sub-agents and the integrations, and the
// system prompt made of the "general" block and the packs' sections. Calls
// run one after another in the model's order: each app call alone, each run
// of consecutive library calls as one batch of the wrapped manager. One
// instance serves the whole process; every operation may be called from any
// thread. The calls run on a tool batch's thread: a tool that needs an object
// of the GUI thread (the chats, the projects, the runs, the pages) hops there
// with onMainThread or onMainThreadAwaiting, and those objects assert it.
class AppToolManager final : public duzudevi::IncrementalToolManagerProtocol {
public:
    // Without integration services no integration tool can be called.
    explicit AppToolManager(std::shared_ptr<duzudevi::IncrementalToolManagerProtocol> base,
                            std::shared_ptr<IntegrationServices> integrations = nullptr);
    ~AppToolManager() override;

    // Launch makes the process's one manager over the library's tool engine
    // and installs it in the shared agent runner, through which every agent
    // request of the app reaches its tools.
    static std::shared_ptr<AppToolManager> installInSharedRunner(
        std::shared_ptr<duzudevi::IncrementalToolManagerProtocol> base,
        std::shared_ptr<IntegrationServices> integrations = nullptr);

    // Whether the app, not the agent library, runs a tool of this name.
    static bool isAppTool(const QString& name);
    // The tools the shared-tool runner serves: haptics, API keys, "run_app", "load_skill".
    static const QSet<QString>& sharedToolNames();
    // The library's definitions (their cache marker dropped) then the app's,
    // with one "cache_control" marker, on the last definition.
    static std::vector<duzudevi::Json> mergeDefinitions(const std::vector<duzudevi::Json>& app,
                                                        const std::vector<duzudevi::Json>& library);

    // Runs one app call to its end; every failure is a result with success false.
    static QCoro::Task<duzudevi::ToolExecutionResult> runAppTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                                 duzudevi::CancellationToken cancellation,
                                                                 std::shared_ptr<IntegrationServices> integrations = nullptr);

    // Sends "app_tool_completed" for one run from the main thread, without
    // waiting: "tool", "success", "latency_ms", "cancelled", then the
    // outcome's own properties, which win.
    static void logToolRun(const duzudevi::AgentTool& call, const PackToolOutcome& outcome,
                           std::chrono::steady_clock::duration elapsed, bool cancelled);

    void executeTools(std::vector<duzudevi::AgentTool> tools, duzudevi::AgentScope scope,
                      BatchCompletion completion) override;
    void executeTools(std::vector<duzudevi::AgentTool> tools, duzudevi::AgentScope scope,
                      ToolCompletionReport onToolCompleted, BatchCompletion completion) override;
    std::vector<duzudevi::Json> toolDefinitions() override;
    std::vector<duzudevi::Json> toolDefinitions(const duzudevi::AgentScope& scope) override;
    std::vector<duzudevi::Json> toolDefinitions(const duzudevi::AgentScope& scope, duzudevi::ToolLoading loading) override;
    std::vector<duzudevi::DeferredToolGroup> deferredToolGroups(const duzudevi::AgentScope& scope) override;
    std::optional<QString> statusText(const duzudevi::AgentTool& tool, bool completed) override;
    QString systemPrompt(const duzudevi::AgentScope& scope) override;
    QString systemPrompt(const duzudevi::AgentScope& scope, duzudevi::ToolLoading loading) override;
    std::shared_ptr<duzudevi::ProjectContextManager> projectContextManager() override;
    void cancel(const std::vector<duzudevi::AgentTool>& tools) override;

private:
    // The pack output of the latest scoped definitions request.
    struct CachedOutput {
        duzudevi::AgentScope scope;
        duzudevi::ToolLoading loading;
        PackOutput output;
        std::vector<duzudevi::DeferredToolGroup> deferred;
    };

    // The integrations on in the scope's project, from the services' store;
    // none without services, whose tools no call could reach.
    std::vector<IntegrationTools::Entry> integrationEntries(const duzudevi::AgentScope& scope) const;
    static PackOutput packOutput(const duzudevi::AgentScope& scope, duzudevi::ToolLoading loading,
                                 const std::vector<IntegrationTools::Entry>& entries);
    std::vector<duzudevi::DeferredToolGroup> integrationGroups(const std::vector<IntegrationTools::Entry>& entries,
                                                               duzudevi::ToolLoading loading);
    std::optional<CachedOutput> cachedOutput() const;

    QCoro::Task<> runBatch(std::vector<duzudevi::AgentTool> tools, duzudevi::AgentScope scope,
                           ToolCompletionReport onToolCompleted, BatchCompletion completion);
    // The result of an app call: "Stopped." when it was cancelled before its turn.
    QCoro::Task<duzudevi::ToolExecutionResult> runAppCall(duzudevi::AgentTool call, duzudevi::AgentScope scope);
    // Runs consecutive library calls as one batch of the wrapped manager,
    // reporting each at its position in the whole list (offset + its own).
    QCoro::Task<duzudevi::ToolBatchOutcome> runLibraryCalls(std::vector<duzudevi::AgentTool> calls,
                                                            duzudevi::AgentScope scope, int offset,
                                                            ToolCompletionReport onToolCompleted);
    void forgetCancellations(const std::vector<duzudevi::AgentTool>& tools);

    std::shared_ptr<duzudevi::IncrementalToolManagerProtocol> m_base;
    const std::shared_ptr<IntegrationServices> m_integrations;
    // The integrations' input schemas as the model sees them, kept from one tool list to the next.
    IntegrationTools::IntegrationSchemaCache m_schemas;

    mutable std::mutex m_outputLock;
    std::optional<CachedOutput> m_lastOutput;

    // Guards the two below; never held across a suspension.
    std::mutex m_runningLock;
    // The cancellation of each app call that runs now, by invocation id.
    QHash<QString, duzudevi::CancellationToken> m_runningHostTools;
    // App calls cancelled before their turn came.
    QSet<QString> m_cancelledInvocations;

    // Last, so it is gone (waiting for running batches) before what they use.
    duzudevi::BatchThreads m_batchThreads;
};

} // namespace vosk
