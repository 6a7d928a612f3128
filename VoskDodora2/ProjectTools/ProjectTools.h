#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Packs/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// The project tools "list_projects", "create_project", "clone_repository"
// and "use_project". Not part of the application yet: none is offered and a
// call answers "Unknown tool <name>.".
namespace vosk::ProjectTools {

std::vector<duzudevi::Json> definitions();
QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation);
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::ProjectTools
