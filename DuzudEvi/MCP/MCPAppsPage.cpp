/*
 * Narrows a page's origin lists to what its server may lead to, and writes the lists out as a
 * Content-Security-Policy. The narrowing returns a changed copy and the policy is built from
 * whatever lists its page holds, so the policy has to be asked of that copy.
 */
#include "MCP/MCPAppsPage.h"

#include "Foundation/PublicAddresses.h"
#include "Foundation/WrittenAddress.h"

namespace duzudevi::MCPApps {

namespace {

// The host an origin text names, as written ("*.example.com" included).
QString originHost(const QString& origin)
{
    return WrittenAddress::host(WrittenAddress::authority(origin));
}

// Link-local hosts are dropped for every server, private ones unless the flag allows them. The
// list comes by value, so the caller's stays as it was.
QStringList reachable(QStringList origins, bool mayReachLocalHosts)
{
    origins.removeIf([mayReachLocalHosts](const QString& origin) {
        const QString host = originHost(origin);
        return PublicAddresses::isLinkLocalHost(host) || (!mayReachLocalHosts && PublicAddresses::isPrivateHost(host));
    });
    return origins;
}

// " " and the origins joined by spaces, or nothing without origins.
QString sourcesAfter(const QStringList& origins)
{
    return origins.isEmpty() ? QString() : QLatin1Char(' ') + origins.join(QLatin1Char(' '));
}

// The fallback stands in for the origins and is not added to them: with a base origin listed,
// "base-uri" no longer contains 'self'.
QString sourcesOr(const QStringList& origins, const QString& fallback)
{
    return origins.isEmpty() ? fallback : origins.join(QLatin1Char(' '));
}

} // namespace

Page Page::reachingFrom(const QUrl& server) const
{
    const bool serverIsLocal = PublicAddresses::isPrivateURLHost(server);
    Page held = *this;
    held.connectDomains = reachable(connectDomains, serverIsLocal);
    held.resourceDomains = reachable(resourceDomains, serverIsLocal);
    held.frameDomains = reachable(frameDomains, serverIsLocal);
    held.baseURIDomains = reachable(baseURIDomains, serverIsLocal);
    return held;
}

QString Page::contentSecurityPolicy() const
{
    const QString resources = sourcesAfter(resourceDomains);
    const QStringList directives{
        QStringLiteral("default-src 'none'"),
        QStringLiteral("script-src 'self' 'unsafe-inline'") + resources,
        QStringLiteral("style-src 'self' 'unsafe-inline'") + resources,
        QStringLiteral("connect-src 'self'") + sourcesAfter(connectDomains),
        QStringLiteral("img-src 'self' data:") + resources,
        QStringLiteral("font-src 'self'") + resources,
        QStringLiteral("media-src 'self' data:") + resources,
        QStringLiteral("frame-src ") + sourcesOr(frameDomains, QStringLiteral("'none'")),
        QStringLiteral("object-src 'none'"),
        QStringLiteral("base-uri ") + sourcesOr(baseURIDomains, QStringLiteral("'self'")),
    };
    return directives.join(QStringLiteral("; "));
}

} // namespace duzudevi::MCPApps
