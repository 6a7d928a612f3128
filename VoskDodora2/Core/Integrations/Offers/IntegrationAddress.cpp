#include "Core/Integrations/Offers/IntegrationAddress.h"

namespace vosk::IntegrationAddress {

std::optional<QUrl> normalized(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return std::nullopt;
    url.setScheme(QStringLiteral("https"));
    url.setHost(url.host().toLower());
    url.setFragment(QString());
    // The setters can leave the URL invalid, so it is checked again.
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace vosk::IntegrationAddress
