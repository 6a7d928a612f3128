#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QString>

#include <optional>

// The person's choice of a repository's type on the repo type screen: a tap
// on a type's row sets that type, or clears it when it is the one stored.
// Main thread.
namespace vosk::RepoTypeChoice {

// Where the screen was opened: from the project's details, or from a run
// that asked for a type.
enum class Source { projectDetails, run };

struct Outcome {
    // The type stored now, read back after the save.
    std::optional<RepoType> current;
    // The type the tap stored; none after a clearing or a failed save.
    std::optional<RepoType> set;

    bool operator==(const Outcome&) const = default;
};

// The type the project's run configuration holds for the repository key
// ("." for the project folder itself); none without an entry.
std::optional<RepoType> stored(const QString& projectFolder, const QString& key);

// Clearing removes the repository's whole entry, its asset namespace and
// last build too. A failed save is logged ("set_repo_type") and leaves
// current as it was; a saved one sends "repo_type_set" or "repo_type_cleared".
Outcome choose(RepoType tapped, std::optional<RepoType> current, const QString& projectFolder, const QString& key,
               Source source);

} // namespace vosk::RepoTypeChoice
