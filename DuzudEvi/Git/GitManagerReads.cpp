/*
 * Wraps each read in a body that owns its arguments and runs as one uncoordinated turn through
 * perform. Sharing the serial queue with the changing operations means a read does not see a
 * queued commit or merge half done, but also that it may wait behind a long transfer. Results and
 * errors come back through the returned task unchanged.
 */
#include "Git/GitManagerReads.h"

#include "Git/GitManagerFrame.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryFileChanges.h"
#include "Git/LibGit2RepositoryHistory.h"
#include "Git/LibGit2RepositoryStatus.h"

// Reading never rewrites the working tree, so none of these is coordinated.
namespace duzudevi::GitManager {

QCoro::Task<GitStatus> status(QString repository)
{
    // The body captures a copy of the path, since the parameter is gone once this function
    // returns.
    return perform(repository, false, [repository] { return LibGit2Repository::status(repository); });
}

QCoro::Task<GitDiff> diff(QString repository, GitDiffTarget target, QStringList paths)
{
    // Target and paths are moved into the body, so the caller may change its own values while the
    // read waits.
    return perform(repository, false, [repository, target = std::move(target), paths = std::move(paths)] {
        return LibGit2Repository::diff(repository, target, paths);
    });
}

QCoro::Task<GitLogResult> log(QString repository, std::optional<QString> revision, std::optional<QString> path,
                              qint64 maxCount, qint64 scanLimit)
{
    return perform(repository, false,
                   [repository, revision = std::move(revision), path = std::move(path), maxCount, scanLimit] {
                       // Both limits are passed on as given; nothing here clamps zero or negative
                       // values.
                       return LibGit2Repository::log(repository, revision, path, maxCount, scanLimit);
                   });
}

QCoro::Task<GitShowResult> show(QString repository, QString revision)
{
    // The revision is resolved when the turn runs, so a name such as "HEAD" means the commit it
    // points to then, not at the time of the call.
    return perform(repository, false, [repository, revision = std::move(revision)] {
        return LibGit2Repository::show(repository, revision);
    });
}

QCoro::Task<std::optional<QString>> headCommit(QString repository)
{
    // A missing commit arrives as an empty optional, not as an error.
    return perform(repository, false, [repository] { return LibGit2Repository::headSHA(repository); });
}

QCoro::Task<GitChangeSummary> workingChanges(QString repository)
{
    return perform(repository, false, [repository] { return LibGit2Repository::workingChangeSummary(repository); });
}

QCoro::Task<GitWorkingChanges> fileChanges(QString repository, qint64 perFileLineLimit, qint64 totalLineLimit)
{
    // The two limits are plain numbers copied into the body; the cutting happens inside the
    // LibGit2Repository call.
    return perform(repository, false, [repository, perFileLineLimit, totalLineLimit] {
        return LibGit2Repository::fileChanges(repository, perFileLineLimit, totalLineLimit);
    });
}

QCoro::Task<GitWorkingChanges> fileChanges(QString repository, QStringList paths, qint64 perFileLineLimit,
                                           qint64 totalLineLimit)
{
    return perform(repository, false, [repository, paths = std::move(paths), perFileLineLimit, totalLineLimit] {
        // An empty list is passed on too, and does not turn into the overload without paths.
        return LibGit2Repository::fileChanges(repository, paths, perFileLineLimit, totalLineLimit);
    });
}

QCoro::Task<GitWorkingChanges> changedFiles(QString repository)
{
    // Takes no line limits because no patch text is produced that could be cut.
    return perform(repository, false, [repository] { return LibGit2Repository::changedFiles(repository); });
}

QCoro::Task<std::vector<GitBranch>> branches(QString repository)
{
    return perform(repository, false, [repository] { return LibGit2Repository::branches(repository); });
}

} // namespace duzudevi::GitManager
