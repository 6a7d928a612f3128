#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/Calls/IntegrationOutcomeRecorder.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "MCP/MCPResourcesPage.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vosk::IntegrationTools {

// Runs "mcp_list_resources" (one page of the server's resources as JSON) or
// "mcp_read_resource" (one resource's contents, rendered). Never throws;
// failures reach the recorder. GUI thread.
QCoro::Task<PackToolOutcome> callResourceTool(Entry entry, duzudevi::CatalogTool tool, duzudevi::JSONValue arguments,
                                              std::optional<ToolCallContext> context,
                                              std::shared_ptr<IntegrationServices> services, OutcomeRecorder recorder,
                                              duzudevi::CancellationToken cancellation);

// The list answer: "resources", "templates" when there are any and
// "next_cursor" when the server gave one, compact with sorted keys.
QString resourceListAnswer(const duzudevi::MCPResourcesPage& page);

} // namespace vosk::IntegrationTools
