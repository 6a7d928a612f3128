/*
 * Lists commits and describes single ones, judging each by its difference from its first parent.
 * log resolves the revision to a start commit, and walkHistory draws commits from a
 * NewestFirstWalk until the wanted count, the scan limit or the end of history stops it. The path
 * filter and show both rest on firstParentDiff: commitTouches only asks whether it holds a delta,
 * while commitDiff turns it into the diff that show returns.
 */
#include "Git/LibGit2RepositoryHistory.h"

#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryRevision.h"
#include "Git/NewestFirstWalk.h"

namespace duzudevi::LibGit2Repository {

namespace {

// The first parent's tree; none for a root commit, or one whose parent lies
// beyond a shallow clone's boundary, which then compares with the empty tree
// as git does.
TreeHandle firstParentTree(git_repository* repository, git_commit* commit)
{
    const CommitHandle parent = presentParent(repository, commit, 0);
    return parent ? commitTree(parent.get()) : nullptr;
}

// A merge commit is compared with its first parent alone, so it shows all that the merge brought
// into that line of history.
DiffHandle firstParentDiff(git_repository* repository, git_commit* commit, const git_strarray& pathspec)
{
    const TreeHandle tree = commitTree(commit);
    const TreeHandle parentTree = firstParentTree(repository, commit);
    return diffBetweenTrees(repository, parentTree.get(), tree.get(), pathspec);
}

GitLogResult walkHistory(git_repository* repository, git_commit* start, const std::optional<QString>& path,
                         qint64 maxCount, qint64 scanLimit)
{
    GitLogResult result;
    NewestFirstWalk walk(repository, start);
    const QStringList paths = path ? QStringList{*path} : QStringList();
    withCStringArray(paths, [&](git_strarray pathspec) {
        qint64 examined = 0;
        // A maxCount of zero or below gives an empty result without taking a commit from the walk.
        while (qint64(result.commits.size()) < maxCount) {
            const CommitHandle commit = walk.next();
            if (!commit)
                return;
            // Without a path the && skips the increment, so scanLimit has no effect. With a path
            // and a limit of 100, the 101st commit sets the flag and is not compared; a history of
            // exactly 100 commits ends above with the flag unset.
            if (path && ++examined > scanLimit) {
                result.scanLimitReached = true;
                return;
            }
            if (!path || commitTouches(repository, commit.get(), pathspec))
                result.commits.push_back(commitInfo(commit.get()));
        }
    });
    return result;
}

} // namespace

GitLogResult log(git_repository* repository, const std::optional<QString>& revision,
                 const std::optional<QString>& path, qint64 maxCount, qint64 scanLimit)
{
    // walkHistory only borrows the commit, so this handle has to live until the walk is over.
    const CommitHandle start = resolveCommit(revision.value_or(QStringLiteral("HEAD")), repository);
    return walkHistory(repository, start.get(), path, maxCount, scanLimit);
}

GitLogResult log(const QString& folder, const std::optional<QString>& revision, const std::optional<QString>& path,
                 qint64 maxCount, qint64 scanLimit)
{
    return withRepositoryToRead(folder, [&](git_repository* repository) {
        return log(repository, revision, path, maxCount, scanLimit);
    });
}

GitShowResult show(git_repository* repository, const QString& revision)
{
    const CommitHandle commit = resolveCommit(revision, repository);
    GitDiff diff = commitDiff(repository, commit.get(), git_strarray{nullptr, 0});
    return {commitInfo(commit.get()), std::move(diff)};
}

GitShowResult show(const QString& folder, const QString& revision)
{
    return withRepositoryToRead(folder, [&revision](git_repository* repository) { return show(repository, revision); });
}

GitDiff commitDiff(git_repository* repository, git_commit* commit, const git_strarray& pathspec)
{
    const DiffHandle diff = firstParentDiff(repository, commit, pathspec);
    return makeDiff(diff.get(), true);
}

bool commitTouches(git_repository* repository, git_commit* commit, const git_strarray& pathspec)
{
    const DiffHandle diff = firstParentDiff(repository, commit, pathspec);
    // The number of deltas is enough here, so no patch text is made for the commits a path filter
    // passes over.
    return git_diff_num_deltas(diff.get()) > 0;
}

} // namespace duzudevi::LibGit2Repository
