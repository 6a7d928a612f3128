#pragma once

#include "Core/Repositories/GitHubOwnerSummary.h"
#include "Core/Repositories/GitHubRepository.h"
#include "Core/Repositories/GitHubRepositoryPaging.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// Every repository the signed-in GitHub account can see, for the screens
// that pick one to clone: loaded page by page, grouped into owners, with a
// short sentence when a load fails. Each screen that shows GitHub
// repositories keeps its own browser; a load keeps the list of the last one
// that completed until it completes itself, so a failed load never empties
// the screen. A 401 marks the shared sign-in state refused. Every change
// signal fires only when its value changed. GUI thread only.
class GitHubRepositoryBrowser : public QObject {
    Q_OBJECT

public:
    struct Failure {
        // The sentence to show.
        QString message;
        // Signing in to GitHub (again) is the remedy.
        bool needsSignIn = false;

        bool operator==(const Failure&) const = default;
    };

    explicit GitHubRepositoryBrowser(QObject* parent = nullptr);
    // A load still running is abandoned: its request is cancelled.
    ~GitHubRepositoryBrowser() override;

    // The last completed load's list, in GitHub's order, each id once.
    const std::vector<GitHubRepository>& repositories() const { return m_repositories; }
    // A load has completed, at some time.
    bool hasLoaded() const { return m_hasLoaded; }
    // Why the last load failed; cleared when the next one starts.
    const std::optional<Failure>& failure() const { return m_failure; }
    // Distinct repositories the running load received so far (after a load,
    // what it last received).
    qsizetype loadedCount() const { return m_loadedCount; }
    bool isLoading() const { return m_isLoading; }
    // The last completed load stopped before GitHub's last page, so the
    // list may lack repositories (the owners page says so).
    bool isCut() const { return m_isCut; }
    // The last completed load was cut at the page limit: the list holds the
    // first pageLimit pages' repositories.
    bool isCutAtPageLimit() const { return m_isCutAtPageLimit; }

    // The owners of repositories(), worked out once per completed load with
    // the account signed in then.
    const std::vector<GitHubOwnerSummary>& owners() const { return m_owners; }
    // The repositories whose owner's login is exactly the given one, in list order.
    std::vector<GitHubRepository> repositoriesOwnedBy(const QString& login) const;

    // Starts a load unless one completed, one is running or the last failed.
    void loadIfNeeded();
    // Starts a load unless one is running, then waits for the running load
    // to end, however it ends. Never throws.
    QCoro::Task<> refresh();

signals:
    // With owners() and isCut().
    void repositoriesChanged();
    void hasLoadedChanged();
    void failureChanged();
    void loadedCountChanged();
    void isLoadingChanged();

private:
    using Clock = std::chrono::steady_clock;

    void reload();
    QCoro::Task<> loadAllPages(duzudevi::CancellationToken cancellation,
                               std::shared_ptr<duzudevi::FirstOutcome<void>> ended);
    void complete(GitHubRepositoryPaging& paging, Clock::time_point startedAt);
    void fail(const std::exception& error, int pageCount, Clock::time_point startedAt);

    void setLoadedCount(qsizetype count);
    void setIsLoading(bool loading);
    void setFailure(std::optional<Failure> failure);
    void setHasLoaded(bool loaded);

    std::vector<GitHubRepository> m_repositories;
    std::vector<GitHubOwnerSummary> m_owners;
    bool m_hasLoaded = false;
    bool m_isCut = false;
    bool m_isCutAtPageLimit = false;
    std::optional<Failure> m_failure;
    qsizetype m_loadedCount = 0;
    bool m_isLoading = false;
    // The running load's; it ends when the load does.
    duzudevi::CancellationToken m_cancellation;
    QFuture<void> m_loadEnded;
};

} // namespace vosk
