#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk::RunBarStopTarget {

// The repository whose run a Run bar's Stop stops: the first reached one
// whose folder, standardized, is the bar's key; none when no such one is reached.
std::optional<ScopedRepository> repository(const std::vector<ScopedRepository>& reachedRepositories,
                                           const QString& barKey);

} // namespace vosk::RunBarStopTarget
