#pragma once

#include <QString>
#include <optional>

// The entry to git for the rest of the system: the checks here run on the
// calling thread. The frame that runs git work on a repository's own queue is
// in Git/GitManagerFrame.h; the queued operations are in
// Git/GitManagerReads.h, Git/GitManagerChanges.h, Git/GitManagerRemotes.h and
// Git/GitManagerNetwork.h, and their libgit2 work that the git tools queue
// themselves in Git/GitManagerBodies.h; the ignore check in
// Git/GitManagerIgnoreCheck.h.
namespace duzudevi::GitManager {

// The top folder of the git repository that encloses a location, for a
// location that is not itself a repository's top (a folder holding ".git"
// answers nothing at once). Below the home folder the search never climbs
// above it. Reads the disk on every call, never throws, logs nothing.
std::optional<QString> repositoryRoot(const QString& location);

// Whether the folder holds a ".git" entry of any kind: a folder, the file of a
// linked worktree or a submodule, even a dangling link. Never throws.
bool isRepository(const QString& folder);

// Whether the folder is itself the top of a working repository with its own
// ".git" folder (not a folder inside one, a linked worktree or a submodule).
// Never throws.
bool isRepositoryRoot(const QString& folder);

} // namespace duzudevi::GitManager
