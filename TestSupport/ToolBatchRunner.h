#pragma once

#include "ToolEngine/VidivToolManager.h"

#include <chrono>
#include <vector>

namespace testsupport {

// One batch through the real tool engine, as the agent loop sends it.
struct ToolBatchRun {
    std::vector<duzudevi::ToolExecutionResult> results;
    // The positions the engine reported one by one, in the order it reported them.
    std::vector<int> reportedPositions;
    // Whether the completion came on the thread that ran the batch's caller.
    bool completedOnCallingThread = false;
};

// Runs the calls as one batch and waits, running the event loop, for its
// completion. Throws when the batch does not complete within the timeout.
ToolBatchRun runToolBatch(duzudevi::VidivToolManager& engine, std::vector<duzudevi::AgentTool> calls,
                          duzudevi::AgentScope scope,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Calls from a JSON array of {"name", "parameters", "toolUseId"?, "invocationID"?};
// calls without an invocation id get "call-<position>". Throws on another shape.
std::vector<duzudevi::AgentTool> toolCallsFromJson(const duzudevi::Json& calls);

// Each result as "[position] name success=true|false" and its message on the following lines.
QString describeResults(const std::vector<duzudevi::ToolExecutionResult>& results);

} // namespace testsupport
