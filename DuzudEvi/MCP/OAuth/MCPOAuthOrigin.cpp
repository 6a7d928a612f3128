#include "MCP/OAuth/MCPOAuthOrigin.h"

namespace duzudevi::MCPOAuth {

namespace {

constexpr int httpsPort = 443;

// An IPv6 address goes in brackets, so that the origin reads back as a URL.
QString hostText(const QString& host)
{
    if (host.contains(QLatin1Char(':')))
        return QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}

} // namespace

std::optional<QString> origin(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (scheme.isEmpty() || host.isEmpty())
        return std::nullopt;
    QString text = scheme + QStringLiteral("://") + hostText(host);
    const int port = url.port();
    if (port >= 0 && !(scheme == QLatin1String("https") && port == httpsPort))
        text += QLatin1Char(':') + QString::number(port);
    return text;
}

} // namespace duzudevi::MCPOAuth
