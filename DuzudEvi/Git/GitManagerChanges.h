#pragma once

#include "Git/GitCommitValues.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The git operations that change a repository's history or branches. Each is
// one turn on the repository's queue and throws GitError::notARepository for a
// folder without ".git" before libgit2 is touched, or what its libgit2 work
// throws (its refusals as GitError).
namespace duzudevi::GitManager {

// Stages the paths (every change when empty) and commits them, as the
// signed-in GitHub account or the default author (read now, before the turn),
// unless the repository's own configuration names an author. Concludes a
// merge in progress. No project claim: the working files stay as they are.
QCoro::Task<GitCommitResult> commit(QString repository, QString message, QStringList paths);

// Without force, refuses a branch whose commits the current branch lacks.
QCoro::Task<void> deleteBranch(QString repository, QString name, bool force);

} // namespace duzudevi::GitManager
