#pragma once

#include "Git/GitCommitValues.h"
#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

namespace duzudevi::LibGit2Repository {

// Stages the paths (everything when empty) and commits them on HEAD. During a
// merge it commits the merge whole: it refuses named paths and conflicted
// files that still hold conflict markers, marks the others resolved and makes
// the merge commit with every parent. Refuses while another operation is left
// half done. A failure after the staging leaves the changes staged.
GitCommitResult commit(git_repository* repository, const QStringList& paths, const QString& workingFolder,
                       const QString& message, const QString& name, const QString& email);
GitCommitResult commit(const QString& folder, const QStringList& paths, const QString& message, const QString& name,
                       const QString& email);

// Adds the files under the paths (everything when empty) as they are in the
// working folder, deletions included; ignored files stay out unless tracked.
void stage(git_index* index, const QStringList& paths);

// The index's conflicted paths in index order.
QStringList conflictedPaths(git_index* index);

// Makes the merge commit from the index: HEAD's commit, then every MERGE_HEAD
// commit as parents; ends the merge state.
GitCommitResult concludeMerge(git_index* index, git_repository* repository, const QString& message,
                              const QString& name, const QString& email);

// The identity the repository's git configuration names, else the one given,
// at the current time.
SignatureHandle signature(git_repository* repository, const QString& name, const QString& email);

// The diffstat text from the older commit (the empty tree when none) to the newer one.
QString statBetween(git_repository* repository, git_commit* older, git_commit* newer);

} // namespace duzudevi::LibGit2Repository
