#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Packs/PackToolOutcome.h"

#include <QCoroTask>
#include <QString>

namespace vosk::ProjectTools {

// The tool create_project — a new project, or a new repository inside the chat's project.
// Main thread; never throws.
QCoro::Task<PackToolOutcome> createProject(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation);

} // namespace vosk::ProjectTools
