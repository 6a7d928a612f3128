#pragma once

#include <QString>
#include <optional>

// Synchronous operations on repositories through libgit2. Each runs entirely
// on the calling thread and frees every libgit2 handle it took before it
// returns.
namespace duzudevi::LibGit2Repository {

// Starts libgit2 once per process, whichever thread comes first; every
// operation calls it before its first libgit2 call. libgit2 is never shut down.
void startLibGit2();

// The working folder (standardized) of the repository found by searching
// from the folder upward, not above the ceiling folder when one is given and
// not into another file system. Nothing for a bare repository, no repository,
// or any failure.
std::optional<QString> repositoryRoot(const QString& folder, const std::optional<QString>& ceiling);

} // namespace duzudevi::LibGit2Repository
