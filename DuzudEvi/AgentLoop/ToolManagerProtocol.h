#pragma once

#include "Json/Json.h"
#include "Projects/ProjectContextManager.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"
#include "Tools/ToolExecutionResult.h"
#include "WireFormats/DeferredToolGroup.h"
#include "WireFormats/ToolLoading.h"

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

// How a batch of tool calls ended: one result per call in batch order, or the
// description of the error that stopped the batch.
struct ToolBatchFailure {
    QString description;
};
using ToolBatchOutcome = std::variant<std::vector<ToolExecutionResult>, ToolBatchFailure>;

// The agent loop's only way to tools. One instance serves every loop of the
// process, so each operation may be called from any thread at any time.
class ToolManagerProtocol {
public:
    // Called exactly once, from any thread; a completion let go uncalled fails the batch.
    using BatchCompletion = std::function<void(ToolBatchOutcome outcome)>;

    virtual ~ToolManagerProtocol() = default;

    // Runs one batch; on success result i answers tool i.
    virtual void executeTools(std::vector<AgentTool> tools, AgentScope scope, BatchCompletion completion) = 0;
    virtual std::vector<Json> toolDefinitions() = 0;
    virtual std::vector<Json> toolDefinitions(const AgentScope& scope) = 0;
    virtual std::vector<Json> toolDefinitions(const AgentScope& scope, ToolLoading loading) = 0;
    virtual std::vector<DeferredToolGroup> deferredToolGroups(const AgentScope& scope) = 0;
    // The status line of a call of a tool the agent library does not know.
    virtual std::optional<QString> statusText(const AgentTool& tool, bool completed) = 0;
    virtual QString systemPrompt(const AgentScope& scope) = 0;
    virtual QString systemPrompt(const AgentScope& scope, ToolLoading loading) = 0;
    virtual std::shared_ptr<ProjectContextManager> projectContextManager() = 0;
    // Stops the given running calls; their results are ignored when they come.
    virtual void cancel(const std::vector<AgentTool>& tools) = 0;
};

// A tool manager that reports each finished call of a batch on its own. The
// loop records every report in a checkpoint, so a resumed request never runs
// a finished call twice.
class IncrementalToolManagerProtocol : public ToolManagerProtocol {
public:
    // Takes the call's position in the batch (from 0) and its result, from
    // any thread. The manager waits for the returned future before it reports
    // the next call, and reports every call before it completes the batch.
    // The future fails when the loop is gone before it recorded the report.
    using ToolCompletionReport = std::function<QFuture<void>(int position, ToolExecutionResult result)>;

    using ToolManagerProtocol::executeTools;
    virtual void executeTools(std::vector<AgentTool> tools, AgentScope scope, ToolCompletionReport onToolCompleted,
                              BatchCompletion completion) = 0;
};

} // namespace duzudevi
