#include "MCP/MCPAppsPage.h"

namespace duzudevi::MCPApps {

namespace {

// " " and the origins joined by spaces, or nothing without origins.
QString sourcesAfter(const QStringList& origins)
{
    return origins.isEmpty() ? QString() : QLatin1Char(' ') + origins.join(QLatin1Char(' '));
}

QString sourcesOr(const QStringList& origins, const QString& fallback)
{
    return origins.isEmpty() ? fallback : origins.join(QLatin1Char(' '));
}

} // namespace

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
