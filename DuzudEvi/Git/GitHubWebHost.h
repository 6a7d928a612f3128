#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QUrl>

// GitHub's website as the git layer meets it in remote addresses: the one
// host it offers the GitHub token to.
namespace duzudevi::GitHubWebHost {

// The host of GitHub's website, in the addresses of repositories on GitHub.
inline QString host()
{
    return QStringLiteral("github.com");
}

// Whether the address is HTTPS on GitHub's web host (scheme and host
// compared without regard to case; a subdomain is another host). Anything
// that does not parse is false.
inline bool isHTTPSAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return url.scheme().toLower() == QLatin1StringView("https") && url.host().toLower() == host();
}

} // namespace duzudevi::GitHubWebHost
