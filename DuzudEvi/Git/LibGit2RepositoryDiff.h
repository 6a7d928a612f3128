#pragma once

#include "Git/GitDiffValues.h"
#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

#include <type_traits>

namespace duzudevi::LibGit2Repository {

// The diff of a target, limited to the paths (all files when empty), as
// diffstat and unified patch with libgit2's defaults (3 context lines, no
// untracked files, renames detected). A revision target fails as
// resolveCommit does.
GitDiff diff(git_repository* repository, const GitDiffTarget& target, const QStringList& paths);
// Opens the repository at the folder for it.
GitDiff diff(const QString& folder, const GitDiffTarget& target, const QStringList& paths);

// The commit's tree ("commit_tree").
TreeHandle commitTree(git_commit* commit);
// HEAD's tree; empty while HEAD has no commit.
TreeHandle headTree(git_repository* repository);
// The tree of the commit the revision names.
TreeHandle revisionTree(const QString& revision, git_repository* repository);

// A libgit2 diff (still the caller's) in text form: renames found first, then
// git's diffstat laid out for 80 columns and, when asked, the patch; all
// empty when nothing changed. Invalid UTF-8 reads as replacement characters.
GitDiff makeDiff(git_diff* diff, bool withPatch);

// Totals of a libgit2 diff.
GitChangeSummary changeSummary(git_diff* diff);

// How a working diff's paths select files: as git pathspec patterns, or as
// the exact paths of files (a name with "*" or "[" is then no pattern).
enum class PathMatch { patterns, exactPaths };

// Everything that differs between HEAD (nothing while unborn) and the working
// folder, staged or not, with untracked files one by one and their lines
// counted as added, renames detected; the body gets the diff while it lives.
DiffHandle makeWorkingDiff(git_repository* repository, const git_strarray& pathspec,
                           PathMatch match = PathMatch::patterns);

template<class Body>
std::invoke_result_t<Body&, git_diff*> workingDiff(git_repository* repository, const git_strarray& pathspec, Body body)
{
    const DiffHandle diff = makeWorkingDiff(repository, pathspec);
    return body(diff.get());
}

// The totals of every uncommitted change, new files included.
GitChangeSummary workingChangeSummary(const QString& folder);

} // namespace duzudevi::LibGit2Repository
