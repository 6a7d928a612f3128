#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/Calls/IntegrationOutcomeRecorder.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "MCP/ToolViewRecord.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vosk::IntegrationTools {

// Calls an MCP server's tool through the integration's live connection: puts
// the tool's page into the chat first when it has one, lets the server ask
// and report progress, reads the tool list again and calls once more when
// the server says its tools changed (-32020), keeps the stored connection
// details and the integration's state current and turns the answer into an
// outcome. Never throws; failures reach the recorder. GUI thread.
QCoro::Task<PackToolOutcome> callMCPTool(Entry entry, duzudevi::CatalogTool tool, duzudevi::JSONValue arguments,
                                         QString invocationID, std::optional<ToolCallContext> context,
                                         std::shared_ptr<IntegrationServices> services, OutcomeRecorder recorder,
                                         duzudevi::CancellationToken cancellation);

// A broken answer stream may be sent again only for a tool the server hints
// is read-only or idempotent.
bool mayResend(const duzudevi::CatalogTool& tool);

// The saved view of a call of a tool that has a page, running, made now.
duzudevi::ToolViewRecord toolViewRecord(const duzudevi::Integration& integration, const duzudevi::CatalogTool& tool,
                                        const duzudevi::JSONValue& arguments);

} // namespace vosk::IntegrationTools
