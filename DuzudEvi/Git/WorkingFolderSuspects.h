#pragma once

#include "Git/LibGit2Handles.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duzudevi::LibGit2Repository {

// Whether names in tracked folders that the index does not hold are wanted.
enum class UntrackedNames { skipped, listed };

// When the index file was last written, read before libgit2 reads the index:
// a working file changed in that second or later may differ from the index
// although its stat data still match.
timespec indexFileTime(git_repository* repository);

// What libgit2 has to look at to compare the working folder with the index,
// found on several threads as git's index preload does: the tracked files
// whose stat data do not prove them unchanged since the index recorded them
// (missing, replaced, touched since the index was written, submodules), with
// every file below a tracked folder that is no longer a folder (and, when
// listed, that folder's own path), and, when listed, the names in tracked
// folders that the index does not know (untracked or ignored files and
// folders, for libgit2 to sort out), each folder holding some with one of
// its index entries, without which libgit2 would take the folder for an
// untracked one. Repository-relative paths, sorted, each once.
//
// Nothing when libgit2 had better compare every file: the index has
// conflicts or ignores case, or a path it would have to read as a pattern has
// a character special to patterns.
//
// The calling thread runs the work beside (once, whatever the answer) while
// the other threads stat; it may read the repository and the index, but
// neither may change.
std::optional<std::vector<std::string>> workingFolderSuspects(git_repository* repository, git_index* index,
                                                              timespec indexWritten, UntrackedNames untracked,
                                                              const std::function<void()>& beside = {});

} // namespace duzudevi::LibGit2Repository
