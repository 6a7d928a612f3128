#include "ProviderTransport/ProviderRequest.h"

#include "Configuration/Vidiv.h"
#include "ChatGPTAuth/SignInHttpClient.h"
#include "Errors/VidivError.h"


namespace duzudevi {

void ProviderRequest::setHeader(const QByteArray& name, const QString& value)
{
    for (auto& [existingName, existingValue] : headers) {
        if (existingName.compare(name, Qt::CaseInsensitive) == 0) {
            existingName = name;
            existingValue = value.toUtf8();
            return;
        }
    }
    headers.emplace_back(name, value.toUtf8());
}

void ProviderRequest::setHeaders(const QMap<QString, QString>& extraHeaders)
{
    for (auto entry = extraHeaders.cbegin(); entry != extraHeaders.cend(); ++entry)
        setHeader(entry.key().toUtf8(), entry.value());
}

std::optional<QByteArray> ProviderRequest::header(const QByteArray& name) const
{
    for (const auto& [existingName, value] : headers) {
        if (existingName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QNetworkRequest ProviderRequest::networkRequest() const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

QUrl ProviderRequest::endpointURL(const QString& baseURL, const QString& path)
{
    const QUrl url(baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !ChatGPTAuth::mayCarryCredentials(url)) {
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
