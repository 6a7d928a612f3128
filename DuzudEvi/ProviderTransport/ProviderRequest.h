#pragma once

#include <QByteArray>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {

// One HTTP request to a model provider, as a wire format builds it. The
// sender turns it into a QNetworkRequest and keeps it for retries that
// resend the same bytes.
struct ProviderRequest {
    QUrl url;
    QByteArray method = QByteArrayLiteral("POST");
    // In the order they were set; names compare without regard to case.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // Absent when the body could not be serialised: the request goes without one.
    std::optional<QByteArray> body;
    // The longest silence the request may wait for bytes.
    std::chrono::milliseconds timeout{60'000};

    // Replaces a header of the same name (any case) in its place, else appends it.
    void setHeader(const QByteArray& name, const QString& value);
    void setHeaders(const QMap<QString, QString>& headers);
    std::optional<QByteArray> header(const QByteArray& name) const;

    // Credentials never follow a redirect to another origin.
    QNetworkRequest networkRequest() const;

    // A POST of JSON to the endpoint that asks for a server-sent event stream.
    // Throws as endpointURL does.
    static ProviderRequest streamingJsonPost(const QString& baseURL, const QString& path);

    // The base URL with the path glued on as text. Throws
    // VidivError::configurationError when the result is not a usable URL, or
    // would carry credentials over plain http to a host other than loopback.
    static QUrl endpointURL(const QString& baseURL, const QString& path);

    bool operator==(const ProviderRequest&) const = default;
};

} // namespace duzudevi
