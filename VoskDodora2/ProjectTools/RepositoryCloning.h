#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Packs/PackToolOutcome.h"

#include <QCoroTask>
#include <QString>

namespace vosk::ProjectTools {

// The tool clone_repository — a copy of a repository as a new project, a project of its own or a repository inside the chat's project.
// Main thread; never throws.
QCoro::Task<PackToolOutcome> cloneRepository(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation);

} // namespace vosk::ProjectTools
