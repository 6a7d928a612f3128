#pragma once

#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Core/Repositories/GitHubRepository.h"

#include <QSet>
#include <QUrl>

#include <optional>
#include <vector>

namespace vosk {

// What one load of the person's repositories gathered from GitHub's pages,
// and where it goes next. Each repository id is kept once, where it first
// occurred. Paging ends at the last page, and is cut short where it could
// run for ever: a next address asked for before (a loop of Link headers), a
// page that adds no repository not seen before, or the page limit; and
// where GitHub names a next page the token may not go to.
class GitHubRepositoryPaging {
public:
    // 100 pages of 100: 10,000 repositories.
    static constexpr int pageLimit = 100;

    enum class Stop { lastPage, refusedAddress, repeatedAddress, nothingNew, pageLimit };

    explicit GitHubRepositoryPaging(const QUrl& firstPage);

    // Keeps the page's new repositories; the address to ask next, or none
    // when paging ends here (stop() says why).
    std::optional<QUrl> add(GitHubAPI::RepositoryPage page);

    const std::vector<GitHubRepository>& repositories() const { return m_repositories; }
    std::vector<GitHubRepository> takeRepositories() { return std::move(m_repositories); }
    int pageCount() const { return m_pageCount; }
    // Why paging ended; none while it goes on.
    std::optional<Stop> stop() const { return m_stop; }
    // Paging ended before GitHub's last page.
    bool isCut() const { return m_stop && *m_stop != Stop::lastPage; }

private:
    // How many of the page's repositories were new.
    qsizetype keepNew(std::vector<GitHubRepository>& repositories);
    std::optional<Stop> stopBefore(const QUrl& next, qsizetype added) const;

    QSet<QUrl> m_askedFor;
    QSet<qint64> m_seenIDs;
    std::vector<GitHubRepository> m_repositories;
    int m_pageCount = 0;
    std::optional<Stop> m_stop;
};

} // namespace vosk
