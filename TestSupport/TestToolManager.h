#pragma once

#include "AgentLoop/ToolManagerProtocol.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace testsupport {

// What a test tool manager offers and answers, and what it was asked. Each
// batch runs on a thread of its own, as a real manager's may; a batch can be
// held at its start until the test lets it go.
class ToolManagerScript {
public:
    using Json = duzudevi::Json;
    using AgentTool = duzudevi::AgentTool;
    using ToolExecutionResult = duzudevi::ToolExecutionResult;
    using Report = std::function<void(int position, const ToolExecutionResult& result)>;

    ToolManagerScript();
    ~ToolManagerScript();

    // One tool named "read_file" with a required "file_path" parameter.
    static Json readFileDefinition();

    std::vector<Json> definitions;
    // Offered through "tool_search" when the loop loads tools on demand.
    std::vector<duzudevi::DeferredToolGroup> deferredGroups;
    QString systemPromptText = QStringLiteral("You are a careful coding agent.");
    // Without it every call succeeds with the message "ran <name>".
    std::function<ToolExecutionResult(const AgentTool& call)> answer;
    // What the completion receives for a batch's answers; without it the answers themselves.
    std::function<duzudevi::ToolBatchOutcome(std::vector<ToolExecutionResult> answers)> batchOutcome;
    // Status lines of tools the agent library does not know.
    std::function<std::optional<QString>(const AgentTool& call, bool completed)> statusTextFor;

    // Holds every later batch at its start until releaseBatches().
    void holdBatches();
    void releaseBatches();
    bool isBatchWaiting() const;

    std::vector<std::vector<AgentTool>> executedBatches() const;
    std::vector<std::vector<AgentTool>> cancelledCalls() const;

    // Answers each call in order, reporting each (when a report is given)
    // before the completion.
    void runBatch(std::vector<AgentTool> tools, Report report,
                  duzudevi::ToolManagerProtocol::BatchCompletion completion);
    std::optional<QString> statusText(const AgentTool& tool, bool completed) const;
    void recordCancel(const std::vector<AgentTool>& tools);

private:
    ToolExecutionResult answerFor(const AgentTool& call) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = false;
    bool m_waiting = false;
    std::vector<std::vector<AgentTool>> m_executed;
    std::vector<std::vector<AgentTool>> m_cancelled;
    std::vector<std::thread> m_threads;
};

// A tool manager of either kind (batch only, or reporting each call) over a script.
template<class Protocol>
class ScriptedToolManager : public Protocol {
public:
    using Json = duzudevi::Json;
    using AgentTool = duzudevi::AgentTool;
    using AgentScope = duzudevi::AgentScope;
    using ToolLoading = duzudevi::ToolLoading;

    ToolManagerScript script;

    using Protocol::executeTools;
    void executeTools(std::vector<AgentTool> tools, AgentScope, duzudevi::ToolManagerProtocol::BatchCompletion completion) override
    {
        script.runBatch(std::move(tools), {}, std::move(completion));
    }
    std::vector<Json> toolDefinitions() override { return script.definitions; }
    std::vector<Json> toolDefinitions(const AgentScope&) override { return script.definitions; }
    std::vector<Json> toolDefinitions(const AgentScope&, ToolLoading) override { return script.definitions; }
    std::vector<duzudevi::DeferredToolGroup> deferredToolGroups(const AgentScope&) override
    {
        return script.deferredGroups;
    }
    std::optional<QString> statusText(const AgentTool& tool, bool completed) override
    {
        return script.statusText(tool, completed);
    }
    QString systemPrompt(const AgentScope&) override { return script.systemPromptText; }
    QString systemPrompt(const AgentScope&, ToolLoading) override { return script.systemPromptText; }
    std::shared_ptr<duzudevi::ProjectContextManager> projectContextManager() override
    {
        return std::make_shared<duzudevi::ProjectContextManager>();
    }
    void cancel(const std::vector<AgentTool>& tools) override { script.recordCancel(tools); }
};

using TestToolManager = ScriptedToolManager<duzudevi::ToolManagerProtocol>;

class IncrementalTestToolManager : public ScriptedToolManager<duzudevi::IncrementalToolManagerProtocol> {
public:
    using ScriptedToolManager::executeTools;
    // Waits for the loop to record each report before the next, as the loop
    // requires. A report fails when the loop is gone before it recorded it.
    void executeTools(std::vector<AgentTool> tools, AgentScope, ToolCompletionReport onToolCompleted,
                      BatchCompletion completion) override
    {
        script.runBatch(
            std::move(tools),
            [this, onToolCompleted](int position, const duzudevi::ToolExecutionResult& result) {
                try {
                    onToolCompleted(position, result).waitForFinished();
                } catch (const std::exception&) {
                    ++unrecordedReports;
                }
            },
            std::move(completion));
    }

    std::atomic<int> unrecordedReports = 0;
};

} // namespace testsupport
