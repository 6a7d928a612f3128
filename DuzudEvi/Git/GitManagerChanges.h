#pragma once

#include "Git/GitCommitValues.h"
#include "Git/GitMergeResult.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The git operations that change a repository's history or branches. Each is
// one turn on the repository's queue and throws GitError::notARepository for a
// folder without ".git" before libgit2 is touched, or what its libgit2 work
// throws (its refusals as GitError). Those that rewrite the working files
// first wait for a claim on their project's files and hold it while they run
// (GitManagerFrame.h); their libgit2 work is in GitManagerBodies.h.
namespace duzudevi::GitManager {

// Stages the paths (every change when empty) and commits them, as the
// signed-in GitHub account or the default author (read now, before the turn),
// unless the repository's own configuration names an author. Concludes a
// merge in progress. No project claim: the working files stay as they are.
QCoro::Task<GitCommitResult> commit(QString repository, QString message, QStringList paths);

// Without force, refuses a branch whose commits the current branch lacks.
QCoro::Task<void> deleteBranch(QString repository, QString name, bool force);

// Makes the branch at the start point (HEAD when none) and moves onto it;
// with leavingChanges the current branch's uncommitted changes stay behind
// with it, saved under the author of the moment. Claims the project.
QCoro::Task<void> createBranchLeavingChanges(QString repository, QString name, std::optional<QString> startPoint,
                                             bool leavingChanges);

// Moves onto the branch and brings back the changes left on it; answers the
// sentence to show. Claims the project.
QCoro::Task<QString> switchBranch(QString repository, QString name);

// Returns the paths (every tracked file when empty) to HEAD. Claims the project.
QCoro::Task<void> restore(QString repository, QStringList paths);

// Merges the revision into HEAD with git's message, as the author of the
// moment. Claims the project.
QCoro::Task<GitMergeResult> merge(QString repository, QString revision);

// Ends a merge in progress without committing it. Claims the project.
QCoro::Task<void> abortMerge(QString repository);

} // namespace duzudevi::GitManager
