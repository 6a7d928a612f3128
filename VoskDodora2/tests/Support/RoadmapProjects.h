#pragma once

#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "GitCommandLine.h"
#include "TemporaryFolder.h"

#include <QString>

namespace vosk::tests {

// Gives the project folder (relative to the temporary folder) an empty game
// repository at its root, so that a roadmap applies to the project.
inline void makeRoadmapApply(const testsupport::TemporaryFolder& temp, const QString& relativeProjectFolder)
{
    testsupport::initRepository(temp, relativeProjectFolder + QStringLiteral("/game"));
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("game"), temp.filePath(relativeProjectFolder));
}

} // namespace vosk::tests
