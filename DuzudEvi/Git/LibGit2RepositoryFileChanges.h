#pragma once

#include "Git/GitDiffValues.h"
#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

namespace duzudevi::LibGit2Repository {

// The uncommitted changes (as workingChangeSummary counts them) file by file
// with their hunks and lines, for the repository screens. At most
// perFileLineLimit lines of one file and totalLineLimit lines in all are
// kept; a file cut short is marked truncated but keeps exact counts.
GitWorkingChanges fileChanges(const QString& folder, qint64 perFileLineLimit, qint64 totalLineLimit);
// The same for the files at the exact paths only (a rename is found when both
// of its paths are given); every changed file when there are none.
GitWorkingChanges fileChanges(const QString& folder, const QStringList& paths, qint64 perFileLineLimit,
                              qint64 totalLineLimit);

// The files fileChanges lists, with their kinds and paths only: no counts, no
// lines and not whether they are binary, so that no patch is made and no
// file is read but those git must hash to tell a change or a rename.
// summary.filesChanged counts them; its line counts stay 0.
GitWorkingChanges changedFiles(const QString& folder);

// The same for a libgit2 diff, in its order (by path).
GitWorkingChanges collectFileChanges(git_diff* diff, qint64 perFileLineLimit, qint64 totalLineLimit);

} // namespace duzudevi::LibGit2Repository
