#pragma once

#include <QString>
#include <optional>

// The entry to git for the rest of the system. The frame that runs git work on
// a repository's own queue is in Git/GitManagerFrame.h.
namespace duzudevi::GitManager {

// The top folder of the git repository that encloses a location, for a
// location that is not itself a repository's top (a folder holding ".git"
// answers nothing at once). Below the home folder the search never climbs
// above it. Reads the disk on every call, never throws, logs nothing.
std::optional<QString> repositoryRoot(const QString& location);

// Whether the folder holds a ".git" entry of any kind: a folder, the file of a
// linked worktree or a submodule, even a dangling link.
bool holdsGitEntry(const QString& folder);

} // namespace duzudevi::GitManager
