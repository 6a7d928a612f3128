/*
 * Finds the repository behind the page in two passes over the reached ones, by the port of a local
 * run and then by the host of a live site, treating an unset lookup as no answer.
 */
#include "Core/WorkspaceRuntime/BrowserPublishSource.h"

namespace vosk::BrowserPublishSource {

namespace {

bool servesPort(const Facts& facts, const ScopedRepository& repository, int port)
{
    const std::optional<QUrl> served = facts.servedURL ? facts.servedURL(repository) : std::nullopt;
    // QUrl::port() is -1 when the address names no port; the caller passes only ports from 0 up,
    // so such an address never matches.
    return served && served->port() == port;
}

bool hasSiteOnHost(const Facts& facts, const ScopedRepository& repository, const QString& host)
{
    const std::optional<QString> link = facts.siteLink ? facts.siteLink(repository) : std::nullopt;
    // QUrl keeps hosts in lower case, so the comparison ignores case.
    return link && QUrl(*link).host() == host;
}

} // namespace

std::optional<ScopedRepository> servingRepository(const Facts& facts)
{
    if (!facts.pageURL)
        return std::nullopt;
    const QString host = facts.pageURL->host();
    if (host.isEmpty())
        return std::nullopt;
    if (const int port = facts.pageURL->port(); port >= 0) {
        for (const ScopedRepository& repository : facts.reachedRepositories)
            if (servesPort(facts, repository, port))
                return repository;
    }
    // A separate pass, so a port match on a later repository wins over a host match on an earlier
    // one.
    for (const ScopedRepository& repository : facts.reachedRepositories)
        if (hasSiteOnHost(facts, repository, host))
            return repository;
    return std::nullopt;
}

} // namespace vosk::BrowserPublishSource
