#pragma once

#include "Git/GitDiffValues.h"
#include "Git/LibGit2Handles.h"

#include <QString>

namespace duzudevi::LibGit2Repository {

// The uncommitted changes (as workingChangeSummary counts them) file by file
// with their hunks and lines, for the repository screens. At most
// perFileLineLimit lines of one file and totalLineLimit lines in all are
// kept; a file cut short is marked truncated but keeps exact counts.
GitWorkingChanges fileChanges(const QString& folder, qint64 perFileLineLimit, qint64 totalLineLimit);

// The same for a libgit2 diff, in its order (by path).
GitWorkingChanges collectFileChanges(git_diff* diff, qint64 perFileLineLimit, qint64 totalLineLimit);

} // namespace duzudevi::LibGit2Repository
