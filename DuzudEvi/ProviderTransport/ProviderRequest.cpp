/*
 * Builds provider requests and converts them to the client's own request type under a session's
 * limits. A wire format usually starts from streamingJsonPost(), which checks the address and sets
 * the two basic headers, then adds its body and further headers. httpRequest() leaves the object
 * unchanged, so the same request can be converted again for a retry.
 */
#include "ProviderTransport/ProviderRequest.h"

#include "Configuration/Vidiv.h"
#include "Errors/VidivError.h"
#include "Foundation/HttpAddress.h"

namespace duzudevi {

void ProviderRequest::setHeader(const QByteArray& name, const QString& value)
{
    HttpHeaderList::set(headers, name, value.toUtf8());
}

void ProviderRequest::setHeaders(const QMap<QString, QString>& extraHeaders)
{
    // The map is walked in key order, so of two keys that differ only in case the later one wins.
    // Headers set earlier, such as Content-Type, are replaced too.
    for (auto entry = extraHeaders.cbegin(); entry != extraHeaders.cend(); ++entry)
        setHeader(entry.key().toUtf8(), entry.value());
}

std::optional<QByteArray> ProviderRequest::header(const QByteArray& name) const
{
    return HttpHeaderList::value(headers, name);
}

HttpRequest ProviderRequest::httpRequest(const ProviderSessionConfiguration& configuration) const
{
    HttpRequest request;
    request.url = url;
    request.method = method;
    request.headers = headers;
    // A request whose body could not be serialised still goes, with an empty one.
    request.body = body.value_or(QByteArray());
    // With the default 60 s here and a session limit of 30 s, the request may stay silent for 30
    // s.
    request.idleTimeout = std::min(timeout, configuration.requestTimeout);
    request.totalTimeout = configuration.resourceTimeout;
    request.maximumBodyBytes = configuration.maximumBodyBytes;
    return request;
}

QNetworkRequest ProviderRequest::networkRequest() const
{
    return httpRequest({}).networkRequest();
}

QUrl ProviderRequest::endpointURL(const QString& baseURL, const QString& path)
{
    const QUrl url(baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !HttpAddress::mayCarryCredentials(url)) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Provider base URL cannot be used for a request"),
                             {{QStringLiteral("action"), QStringLiteral("build_provider_request")},
                              {QStringLiteral("scheme"), url.scheme()},
                              {QStringLiteral("host"), url.host()}});
        throw VidivError::configurationError();
    }
    return url;
}

ProviderRequest ProviderRequest::streamingJsonPost(const QString& baseURL, const QString& path)
{
    ProviderRequest request;
    request.url = endpointURL(baseURL, path);
    request.setHeader("Content-Type", QStringLiteral("application/json"));
    request.setHeader("Accept", QStringLiteral("text/event-stream"));
    return request;
}

} // namespace duzudevi
