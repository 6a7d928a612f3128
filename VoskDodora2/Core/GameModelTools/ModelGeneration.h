#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// generate_3d_models: checks the request, then for each model collects the
// job already running, reuses the installed model or starts a job; follows
// the jobs, installs what they deliver and reports every model.
namespace vosk::ModelTools {

// Never throws.
QCoro::Task<PackToolOutcome> generate(duzudevi::Json input, QString repositoryFolder, duzudevi::AgentScope scope,
                                      std::optional<QString> mode, duzudevi::CancellationToken cancellation);

} // namespace vosk::ModelTools
