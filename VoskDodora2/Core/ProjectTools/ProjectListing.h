#pragma once

#include "Core/ToolResults/PackToolOutcome.h"

#include <QString>

namespace vosk::ProjectTools {

// The list_projects tool: every project by name and path, what kind of
// folder it is, and how it relates to the calling chat. Main thread; reads
// only the projects list, whether each folder exists and the repository
// types, never the folders' files.
PackToolOutcome listProjects(const QString& chatID);

} // namespace vosk::ProjectTools
