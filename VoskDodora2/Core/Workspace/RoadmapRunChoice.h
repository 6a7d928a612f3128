#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RepoType.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// The repository the roadmap bar's Run starts: of the runnable
// repositories at the project folder itself, an iOS app or a game first,
// else the first of them; else the first runnable repository at all.
struct RoadmapRunChoice {
    using TypeOf = std::function<std::optional<RepoType>(const ScopedRepository& repository)>;

    static std::optional<ScopedRepository> choose(const std::vector<ScopedRepository>& runnable,
                                                  const std::optional<QString>& projectFolder, const TypeOf& typeOf);
    // The type the project's run configuration records for the repository.
    static std::optional<RepoType> storedType(const ScopedRepository& repository);
};

} // namespace vosk
