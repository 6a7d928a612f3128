#pragma once

#include "Git/CommitIdentity.h"

#include <QString>

#include <git2.h>

// Uncommitted work left behind on the branch it was made on, kept as a stash
// entry whose message names the branch, and brought back when the branch is
// checked out again.
namespace duzudevi::LibGit2Repository {

enum class LeftChangesRestore {
    // No entry for the branch.
    none,
    // The newest entry was applied and removed from the stash.
    restored,
    // The entry would overwrite files in the working folder or conflicts; it
    // stays in the stash.
    conflicted,
};

// Moves the tracked changes (staged or not) and the untracked files into a
// stash entry for the branch, leaving ignored files alone; stashed by the
// repository's configured identity, else the given one. False, with nothing
// changed, when there is nothing to save. Throws LibGit2Error.
bool leaveChanges(git_repository* repository, const QString& branch, const CommitIdentity& identity);
bool leaveChanges(const QString& folder, const QString& branch, const CommitIdentity& identity);

// Applies the branch's newest left-changes entry, also one written under the
// earlier product's name, without overwriting anything in the working folder,
// and drops it only when it applied. Throws LibGit2Error.
LeftChangesRestore restoreLeftChanges(git_repository* repository, const QString& branch);
LeftChangesRestore restoreLeftChanges(const QString& folder, const QString& branch);

} // namespace duzudevi::LibGit2Repository
