#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QString>

namespace vosk {

// The type's name for a person: "iOS App", "Web App" or "Game".
QString repoTypeTitle(RepoType type);

} // namespace vosk
