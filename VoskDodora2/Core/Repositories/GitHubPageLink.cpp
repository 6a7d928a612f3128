#include "Core/Repositories/GitHubPageLink.h"

#include "GitHub/GitHubRepository.h"

namespace vosk::GitHubPageLink {

bool opensInBrowser(const QUrl& page)
{
    if (!page.isValid() || page.scheme().toLower() != QLatin1StringView("https") || !page.userInfo().isEmpty())
        return false;
    const QString host = page.host().toLower();
    const QString webHost = duzudevi::GitHubRepository::webHost();
    return host == webHost || host == QStringLiteral("www.") + webHost;
}

} // namespace vosk::GitHubPageLink
