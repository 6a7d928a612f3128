#pragma once

#include "Git/GitStatus.h"
#include "Git/LibGit2Handles.h"

#include <QString>

#include <optional>

namespace duzudevi::LibGit2Repository {

// The working folder's state in one pass, as `git status` shows it: untracked
// folders as one entry ending in "/", renames detected between HEAD and the
// index only, each list in libgit2's order (by path, case-sensitively).
// Throws "repository_index" or "index_read" (reading the index),
// "status_options_init", "status_list_new" or "repository_head".
GitStatus status(git_repository* repository);
// Opens the repository at the folder for it ("repository_open").
GitStatus status(const QString& folder);

struct UpstreamState {
    // The upstream's short name ("origin/main").
    std::optional<QString> upstream;
    // Commits only on the current branch, and only on the upstream.
    qint64 ahead = 0;
    qint64 behind = 0;

    bool operator==(const UpstreamState&) const = default;
};

// The current branch's upstream and how far apart they are; nothing and 0
// whenever any of it cannot be read. Never throws.
UpstreamState upstreamState(git_repository* repository);

// The name of an operation left half done ("merge", "rebase", "revert",
// "cherry-pick", "bisect", "am", "git operation"), or nothing. Never throws.
std::optional<QString> unfinishedOperation(git_repository* repository);
// The same for a value of git_repository_state.
std::optional<QString> unfinishedOperationName(int repositoryState);

} // namespace duzudevi::LibGit2Repository
