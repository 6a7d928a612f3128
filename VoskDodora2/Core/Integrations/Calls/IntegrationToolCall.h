#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "Integrations/Integration.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vosk::IntegrationTools {

// One call of a connected integration's tool for the agent: finds the tool
// behind the call's "tool" name among the project's integrations, checks the
// arguments against its schema, asks the person when the call needs it, runs
// it on this computer's data, a web API or an MCP server, keeps a long result
// aside and sends "integration_tool_called" for every call it dispatched.
// Never throws; every problem is a failed outcome worded for the agent.
// GUI thread. searchToolName is the search the agent is pointed to when no
// tool has the name.
QCoro::Task<PackToolOutcome> runIntegrationToolCall(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                    std::optional<ToolCallContext> context,
                                                    std::shared_ptr<IntegrationServices> services,
                                                    std::optional<QString> stateRoot, QString searchToolName,
                                                    duzudevi::CancellationToken cancellation);

// The call's "arguments": an object given as JSON text is that object, other
// text stays a string, null or missing is an empty object.
duzudevi::JSONValue callArguments(const duzudevi::Json& parameters);

// What the event reports as "read_only": the tool's readOnlyHint, or for a
// web API's plain "request" tool a GET, HEAD or OPTIONS method (GET when none).
bool countsAsReadOnly(const duzudevi::Integration& integration, const duzudevi::CatalogTool& tool,
                      const duzudevi::JSONValue& arguments);

// The failure for arguments the schema refuses, naming each complaint and the schema.
QString schemaMismatchMessage(const QString& name, const QStringList& complaints, const duzudevi::JSONValue& schema);

} // namespace vosk::IntegrationTools
