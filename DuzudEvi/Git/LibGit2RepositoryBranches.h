#pragma once

#include "Git/GitBranch.h"
#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace duzudevi::LibGit2Repository {

// Every local branch, then every remote-tracking branch (a remote's HEAD
// left out), each group sorted by name. Throws "branch_iterator_new",
// "branch_next" or "branch_name".
std::vector<GitBranch> branches(git_repository* repository);
std::vector<GitBranch> branches(const QString& folder);

// Makes the branch at the start revision (HEAD when none) and moves HEAD and
// the working folder onto it. On an unborn HEAD without a start revision it
// only points HEAD at the branch, which comes into being with the first
// commit. A checkout that fails takes the new branch away again.
void createBranch(git_repository* repository, const QString& name, const std::optional<QString>& startRevision);
void createBranch(const QString& folder, const QString& name, const std::optional<QString>& startRevision);

// Moves onto a local branch, or onto a new branch tracking the one
// remote-tracking branch of that name; answers with git's sentence.
QString switchBranch(git_repository* repository, const QString& name);
QString switchBranch(const QString& folder, const QString& name);

// Without force, refuses a branch whose commits the current branch does not hold.
void deleteBranch(git_repository* repository, const QString& name, bool force);
void deleteBranch(const QString& folder, const QString& name, bool force);

// The branch of that kind, or empty when there is none ("branch_lookup").
ReferenceHandle lookupBranch(git_repository* repository, const QString& name, git_branch_t kind);

// Whether a branch of that kind and name exists; a lookup that fails for any
// reason, an invalid name included, counts as no branch. Never throws.
bool branchExists(git_repository* repository, const QString& name, git_branch_t kind);

// The names of every branch of the kind, symbolic ones included.
QStringList branchNames(git_repository* repository, git_branch_t kind);

// Refuses a name git would not take for a branch.
void validateBranchName(const QString& name);

// Checks the commit's tree out safely: changes it does not touch are carried
// along, and one it would overwrite makes it throw GitError::refused with the
// refusal text, changing nothing.
void checkoutSafely(git_repository* repository, git_commit* commit, const QString& overwriteRefusal);

// Checks the commit's tree out safely (one change it would overwrite refuses
// the switch), then points HEAD at the reference, a full name as
// "refs/heads/main".
void checkoutAndMoveHead(git_repository* repository, git_commit* commit, const QString& referenceName);

} // namespace duzudevi::LibGit2Repository
