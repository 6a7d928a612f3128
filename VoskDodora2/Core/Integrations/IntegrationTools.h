#pragma once

#include "WireFormats/DeferredToolGroup.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "WireFormats/ToolLoading.h"
#include "Core/ToolCalls/ToolCallContext.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The agent's side of the integrations: searching, calling and adding them,
// as the app's tool dispatch reaches them. Each function hands on to its own
// folder: AgentTools/ (entries, definitions, search, status lines), Calls/
// (calling a tool, results, kept output) and Offers/ (approvals, offers).
namespace vosk::IntegrationTools {

// "search_integration_tools", "call_integration_tool", "read_integration_output", "add_integration".
const QSet<QString>& metaToolNames();

std::vector<Entry> entries(const duzudevi::AgentScope& scope);
std::vector<duzudevi::DeferredToolGroup> deferredGroups(const std::vector<Entry>& entries,
                                                       IntegrationSchemaCache& schemas);
std::vector<duzudevi::Json> definitions(duzudevi::ToolLoading loading);
QString instructions(const std::vector<Entry>& entries, duzudevi::ToolLoading loading);
// The definition of "add_integration", once offered.
std::optional<duzudevi::Json> addIntegrationDefinition();
std::optional<QString> actionLine(const duzudevi::AgentTool& call, bool completed);

PackToolOutcome search(const duzudevi::AgentTool& call, const std::vector<Entry>& entries);
PackToolOutcome searchAndLoad(const duzudevi::AgentTool& call, const std::vector<Entry>& entries);
// From any thread; the call runs on the GUI thread. Without services no
// integration tool is known. searchToolName: "search_integration_tools" for
// call_integration_tool, "tool_search" for a direct call.
QCoro::Task<PackToolOutcome> callIntegrationTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                 std::optional<ToolCallContext> context,
                                                 std::shared_ptr<IntegrationServices> services,
                                                 QString searchToolName, duzudevi::CancellationToken cancellation);
PackToolOutcome readOutput(const duzudevi::AgentTool& call, const std::optional<QString>& threadID);
QCoro::Task<PackToolOutcome> addIntegration(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                            std::optional<ToolCallContext> context,
                                            duzudevi::CancellationToken cancellation);

} // namespace vosk::IntegrationTools
