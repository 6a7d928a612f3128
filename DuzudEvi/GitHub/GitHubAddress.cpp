/*
 * Compares the parsed scheme and host of an address, not its text, with the web host, so
 * "github.com" inside a path does not count.
 */
#include "GitHub/GitHubAddress.h"

#include <QUrl>

namespace duzudevi::GitHubRepository {

QString webHost()
{
    return QStringLiteral("github.com");
}

bool isGitHubHTTPS(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return url.scheme().toLower() == QLatin1StringView("https") && url.host().toLower() == webHost();
}

} // namespace duzudevi::GitHubRepository
