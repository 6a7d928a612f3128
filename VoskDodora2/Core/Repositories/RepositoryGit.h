#pragma once

#include "Git/GitBranch.h"
#include "Git/GitCommitValues.h"
#include "Git/GitDiffValues.h"
#include "Git/GitMergeResult.h"
#include "Git/GitRemoteLimits.h"
#include "Git/GitRemoteValues.h"
#include "Git/GitStatus.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The git calls the repository models make. Each goes to GitManager, which
// runs it on the repository's own queue; every call is virtual so that a test
// can hold or fail one behind a model.
class RepositoryGit {
public:
    virtual ~RepositoryGit() = default;

    // The one every model uses unless it is given another.
    static std::shared_ptr<RepositoryGit> gitManager();

    virtual QCoro::Task<std::vector<duzudevi::GitBranch>> branches(QString repository);
    virtual QCoro::Task<duzudevi::GitStatus> status(QString repository);
    virtual QCoro::Task<std::vector<duzudevi::GitRemote>> remotes(QString repository);
    virtual QCoro::Task<QString> switchBranch(QString repository, QString name);
    virtual QCoro::Task<void> createBranchLeavingChanges(QString repository, QString name,
                                                         std::optional<QString> startPoint, bool leavingChanges);
    virtual QCoro::Task<duzudevi::GitFetchResult> fetch(QString repository, QString remote,
                                                        duzudevi::GitRemoteLimits limits);
    virtual QCoro::Task<duzudevi::GitPullResult> pull(QString repository, std::optional<QString> remote,
                                                      std::optional<QString> branch, duzudevi::GitRemoteLimits limits);
    virtual QCoro::Task<duzudevi::GitPushResult> push(QString repository, std::optional<QString> branch,
                                                      std::optional<QString> remote, std::optional<QString> remoteBranch,
                                                      duzudevi::GitRemoteLimits limits);
    virtual QCoro::Task<duzudevi::GitLogResult> log(QString repository, std::optional<QString> revision,
                                                    std::optional<QString> path, qint64 maxCount, qint64 scanLimit);
    virtual QCoro::Task<duzudevi::GitChangeSummary> workingChanges(QString repository);
    // The changed files with their lines, of the files at the exact paths only.
    virtual QCoro::Task<duzudevi::GitWorkingChanges> fileChanges(QString repository, QStringList paths,
                                                                 qint64 perFileLineLimit, qint64 totalLineLimit);
    // The changed files named, without counts or lines.
    virtual QCoro::Task<duzudevi::GitWorkingChanges> changedFiles(QString repository);
    virtual QCoro::Task<duzudevi::GitCommitResult> commit(QString repository, QString message, QStringList paths);
};

} // namespace vosk
