#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <variant>

// The entry of the 3D model tools of the Game template pack: the check that
// the repository is a Three.js game of the template, the chat's hosted-model
// mode, and the dispatch to each tool's handler.
namespace vosk::ModelTools {

// Never throws: every failure is an outcome with success false.
QCoro::Task<PackToolOutcome> call(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                  duzudevi::CancellationToken cancellation);
// The game repository's folder, or the refusal that says why the call's
// repository is not a Three.js game of the Game template.
std::variant<QString, PackToolOutcome> gameRepository(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope);
// None for a name that is not a model tool.
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::ModelTools
