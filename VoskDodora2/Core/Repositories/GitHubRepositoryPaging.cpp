/*
 * Follows GitHub's page links for one load: the caller hands each page to add(), requests the
 * address it returns and ends when it returns none. The first address is recorded as asked for
 * too, so a link back to it counts as a loop.
 */
#include "Core/Repositories/GitHubRepositoryPaging.h"

namespace vosk {

GitHubRepositoryPaging::GitHubRepositoryPaging(const QUrl& firstPage)
{
    m_askedFor.insert(firstPage);
}

std::optional<QUrl> GitHubRepositoryPaging::add(GitHubAPI::RepositoryPage page)
{
    ++m_pageCount;
    const qsizetype added = keepNew(page.repositories);
    if (!page.next) {
        m_stop = page.nextRefused ? Stop::refusedAddress : Stop::lastPage;
        return std::nullopt;
    }
    m_stop = stopBefore(*page.next, added);
    if (m_stop)
        return std::nullopt;
    m_askedFor.insert(*page.next);
    return page.next;
}

qsizetype GitHubRepositoryPaging::keepNew(std::vector<GitHubRepository>& repositories)
{
    const std::size_t before = m_repositories.size();
    for (GitHubRepository& repository : repositories) {
        if (m_seenIDs.contains(repository.id))
            continue;
        m_seenIDs.insert(repository.id);
        m_repositories.push_back(std::move(repository));
    }
    return qsizetype(m_repositories.size() - before);
}

// The order decides which reason is given: page 100 with a next address stops as pageLimit only if
// that address is new and the page added something.
std::optional<GitHubRepositoryPaging::Stop> GitHubRepositoryPaging::stopBefore(const QUrl& next, qsizetype added) const
{
    if (m_askedFor.contains(next))
        return Stop::repeatedAddress;
    if (added == 0)
        return Stop::nothingNew;
    if (m_pageCount >= pageLimit)
        return Stop::pageLimit;
    return std::nullopt;
}

} // namespace vosk
