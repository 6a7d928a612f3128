#pragma once

#include "MCP/MCPElicitation.h"
#include "MCP/MCPElicitationResponse.h"
#include "Values/JSONValue.h"

#include <QCoroTask>

#include <functional>

namespace duzudevi {

// Puts one server question to the person and gives the answer. An empty
// function means no person is at hand (a catalog refresh, say).
using MCPElicitationHandler = std::function<QCoro::Task<MCPElicitationResponse>(MCPElicitation)>;

// Receives every notification message of an answer stream, whole.
using MCPNotificationHandler = std::function<void(JSONValue)>;

} // namespace duzudevi
