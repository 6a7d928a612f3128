#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/Packs/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

// Running a web app, game or iOS app on this computer ("run_app"). Not part
// of the application yet: the tool is not offered and a call answers
// "Unknown tool run_app.", and no run exists to stop.
namespace vosk::LocalRuns {

std::optional<duzudevi::Json> runAppDefinition(const QStringList& repositories);
QCoro::Task<PackToolOutcome> runApp(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                    duzudevi::CancellationToken cancellation);
// Stops every web or game run whose repository lies inside the folder.
void stopRunsInside(const QString& folder);

} // namespace vosk::LocalRuns
