#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QString>

// What the workspace asks the agent when the person's Run of an iOS app
// finds nothing that says how to build it.
namespace vosk::IOSBuildPrompt {

// Names the repository as the agent sees it ("." for the project's own folder).
QString text(const ScopedRepository& repository);

} // namespace vosk::IOSBuildPrompt
