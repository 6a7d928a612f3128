#pragma once

#include "Tools/AgentTool.h"

#include <QString>

#include <optional>

namespace duzudevi {
class IntegrationStore;
}

// The chat's status line of an integration tool call, running ("...") or finished.
namespace vosk::IntegrationTools {

// None when the call's name is not an integration tool's.
std::optional<QString> actionLine(const duzudevi::AgentTool& call, bool finished, duzudevi::IntegrationStore& store);

// The line of one connected service's tool: "Integration: Verbing title...",
// or "Calling <name>..." when the name resolves to no stored tool.
QString toolLine(const QString& agentFacingName, bool finished, duzudevi::IntegrationStore& store);

} // namespace vosk::IntegrationTools
