#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Integrations/CatalogTool.h"
#include "MCP/MCPError.h"

#include <QCoroTask>
#include <QPointer>

namespace duzudevi {
class IntegrationStore;
class MCPConnections;
} // namespace duzudevi

namespace vosk::IntegrationTools {

// A failed MCP request as a sentence for the agent that says what to do
// next. Hands the integration's new health to the connections' state sink
// without waiting for it (sign-in, key or unreachable; an rpc failure and
// inputRequired leave it). When the server says it does not know the tool
// (-32601/-32602), reads its tool list again and tells the agent when the
// tool is gone. Never throws; a failed re-read is dropped.
QCoro::Task<PackToolOutcome> failureOutcome(duzudevi::MCPError error, Entry entry, duzudevi::CatalogTool tool,
                                            duzudevi::IntegrationStore* store,
                                            QPointer<duzudevi::MCPConnections> connections);

} // namespace vosk::IntegrationTools
