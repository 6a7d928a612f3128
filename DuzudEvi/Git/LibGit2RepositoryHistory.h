#pragma once

#include "Git/GitCommitValues.h"
#include "Git/LibGit2Handles.h"

#include <QString>

#include <optional>

namespace duzudevi::LibGit2Repository {

// Commits reachable from the revision (HEAD when none), newest commit time
// first as `git log` walks them (each reached through a child already
// listed, so one dated after its child still follows it), at most maxCount
// of them. With a path, only commits that change
// something under it compared with their first parent, examining at most
// scanLimit commits. Throws the revision's GitError or LibGit2Error.
GitLogResult log(git_repository* repository, const std::optional<QString>& revision,
                 const std::optional<QString>& path, qint64 maxCount, qint64 scanLimit);
GitLogResult log(const QString& folder, const std::optional<QString>& revision, const std::optional<QString>& path,
                 qint64 maxCount, qint64 scanLimit);

// One commit with its diff against its first parent (every file added for a
// root commit).
GitShowResult show(git_repository* repository, const QString& revision);
GitShowResult show(const QString& folder, const QString& revision);

// The commit as the git layer describes it. Never fails.
GitCommitInfo commitInfo(git_commit* commit);

// The commit's diff against its first parent, limited to the pathspec (an
// empty one means everything), with its patch.
GitDiff commitDiff(git_repository* repository, git_commit* commit, const git_strarray& pathspec);

// Whether the commit changes anything under the pathspec compared with its
// first parent; a root commit touches every path it holds.
bool commitTouches(git_repository* repository, git_commit* commit, const git_strarray& pathspec);

} // namespace duzudevi::LibGit2Repository
