#pragma once

#include "Git/GitBranch.h"
#include "Git/GitCommitValues.h"
#include "Git/GitDiffValues.h"
#include "Git/GitStatus.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The git operations that read a repository. Each is one turn on the
// repository's queue without a project claim, and throws
// GitError::notARepository for a folder without ".git" before libgit2 is
// touched, or what its libgit2 work throws. The same work without the queue,
// for bodies that already run on it, is the LibGit2Repository operation of the
// same name that takes the folder.
namespace duzudevi::GitManager {

QCoro::Task<GitStatus> status(QString repository);

// Paths limit the diff; empty means every path.
QCoro::Task<GitDiff> diff(QString repository, GitDiffTarget target, QStringList paths);

// From the revision (HEAD when none), newest first; with a path only the
// commits that change it, examining at most scanLimit commits.
QCoro::Task<GitLogResult> log(QString repository, std::optional<QString> revision, std::optional<QString> path,
                              qint64 maxCount, qint64 scanLimit);

QCoro::Task<GitShowResult> show(QString repository, QString revision);

// The full 40-digit id of HEAD's commit; nothing while HEAD has no commit.
QCoro::Task<std::optional<QString>> headCommit(QString repository);

// The totals of every uncommitted change, new files included.
QCoro::Task<GitChangeSummary> workingChanges(QString repository);

// The uncommitted changes file by file, cut at the per-file and total line
// limits (the repository screens ask for 2000 and 20000).
QCoro::Task<GitWorkingChanges> fileChanges(QString repository, qint64 perFileLineLimit, qint64 totalLineLimit);
// The same for the files at the exact paths only; every changed file when there are none.
QCoro::Task<GitWorkingChanges> fileChanges(QString repository, QStringList paths, qint64 perFileLineLimit,
                                           qint64 totalLineLimit);
// The files fileChanges lists, with their kinds and paths only: no patch is made.
QCoro::Task<GitWorkingChanges> changedFiles(QString repository);

// Local branches, then remote-tracking ones, each sorted by name.
QCoro::Task<std::vector<GitBranch>> branches(QString repository);

} // namespace duzudevi::GitManager
