/*
 * Maps a redirect to its URI and back, with an absent port standing for the custom scheme, so what
 * uri() writes fromUri can read again.
 */
#include "MCP/OAuth/OAuthRedirect.h"

#include <QUrl>

namespace duzudevi {

OAuthRedirect OAuthRedirect::loopback(quint16 port)
{
    return OAuthRedirect(port);
}

OAuthRedirect OAuthRedirect::customScheme()
{
    return OAuthRedirect(std::nullopt);
}

std::optional<OAuthRedirect> OAuthRedirect::fromUri(const QString& uri)
{
    if (uri == customSchemeURI)
        return customScheme();
    const QUrl url(uri, QUrl::StrictMode);
    // QUrl gives -1 for a missing port and refuses one past 65535.
    if (!url.isValid() || url.scheme() != u"http" || url.host() != u"localhost" || url.path() != u"/callback"
        || url.port() < 0)
        return std::nullopt;
    return loopback(quint16(url.port()));
}

QString OAuthRedirect::uri() const
{
    if (!m_port)
        return customSchemeURI;
    return QStringLiteral("http://localhost:%1/callback").arg(*m_port);
}

} // namespace duzudevi
