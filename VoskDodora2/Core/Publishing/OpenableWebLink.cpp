/*
 * Parses strictly, so text that Qt would otherwise correct into an address yields nothing, and
 * takes the scheme in either letter case.
 */
#include "Core/Publishing/OpenableWebLink.h"

namespace vosk {

std::optional<QUrl> openableWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return std::nullopt;
    return url;
}

} // namespace vosk
