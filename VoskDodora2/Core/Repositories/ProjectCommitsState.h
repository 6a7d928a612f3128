#pragma once

#include "Core/Repositories/RepositoryGit.h"

#include "Git/GitCommitValues.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The commit history of one repository folder for the history list: the
// newest commits of the checked-out branch a page at a time, and whether
// older ones exist. Each page is a fresh read from HEAD, so commits made
// meanwhile come in at the top; only the answer of the last load started is
// applied. Every change signal fires only when its value really changed. GUI
// thread only; the git work runs on the repository's queue.
class ProjectCommitsState : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 pageSize = 30;

    explicit ProjectCommitsState(QObject* parent = nullptr);
    explicit ProjectCommitsState(std::shared_ptr<RepositoryGit> git, QObject* parent = nullptr);

    // Newest first.
    const std::vector<duzudevi::GitCommitInfo>& commits() const { return m_commits; }
    // Older commits exist beyond commits().
    bool hasMore() const { return m_hasMore; }
    // A load has finished, whatever it found.
    bool hasLoaded() const { return m_hasLoaded; }
    // A load waits for the git layer.
    bool isLoading() const { return m_isLoading; }
    // The last failed load's description; none after a successful one.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // The repository folder, set by the owner before it loads.
    const std::optional<QString>& projectURL() const { return m_projectURL; }
    void setProjectURL(std::optional<QString> projectURL);
    // The loads started so far.
    qint64 generation() const { return m_generation; }

    // Shows the newest count commits; returns once the answer is applied or
    // overtaken by a later load.
    QCoro::Task<> load(qint64 count);
    // One page more, when there is more and nothing is loading.
    QCoro::Task<> loadMore();

signals:
    void commitsChanged();
    void hasMoreChanged();
    void hasLoadedChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    void setCommits(std::vector<duzudevi::GitCommitInfo> commits);
    void setHasMore(bool hasMore);
    void setHasLoaded(bool hasLoaded);
    void setIsLoading(bool isLoading);
    void setErrorMessage(std::optional<QString> message);

    std::shared_ptr<RepositoryGit> m_git;
    std::vector<duzudevi::GitCommitInfo> m_commits;
    bool m_hasMore = false;
    bool m_hasLoaded = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_projectURL;
    qint64 m_generation = 0;
};

} // namespace vosk
