#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QString>

namespace vosk::WebRunPrompt {

// How the prompt names the repository: "." for the project's own, its
// folder name inside the project, "../" and the folder name for a used
// project's (also when the scope names it by its absolute path).
QString displayPath(const ScopedRepository& repository);

// What the agent is asked when nothing says how to start a web app.
QString needsCommand(const ScopedRepository& repository);

} // namespace vosk::WebRunPrompt
