/*
 * Checks a machine's address and builds the authorised requests sent to it.
 */
#include "Core/BuildMachines/BuildMachineAddress.h"

#include "Foundation/HttpAddress.h"

namespace vosk::BuildMachineAddress {

std::optional<QUrl> url(const QString& apiUrl, const QString& path)
{
    const QUrl base(apiUrl, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() || base.hasQuery() || base.hasFragment()
        || !duzudevi::HttpAddress::mayCarryCredentials(base))
        return std::nullopt;
    const QUrl full(apiUrl + path, QUrl::StrictMode);
    // The base alone was checked above; the appended path can still make the address invalid.
    if (!full.isValid())
        return std::nullopt;
    return full;
}

duzudevi::HttpRequest request(const QUrl& url, const QByteArray& method, const QString& token, std::chrono::seconds timeout)
{
    duzudevi::HttpRequest request;
    request.url = url;
    request.method = method;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.idleTimeout = timeout;
    request.totalTimeout = timeout;
    request.usesCookies = false;
    return request;
}

} // namespace vosk::BuildMachineAddress
