#pragma once

#include "Foundation/HttpHeaders.h"
#include "Foundation/HttpRequest.h"
#include "ProviderTransport/ProviderSessionConfiguration.h"

#include <QByteArray>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace duzudevi {

// One HTTP request to a model provider, as a wire format builds it. The
// sender keeps it for retries that resend the same bytes.
struct ProviderRequest {
    QUrl url;
    QByteArray method = QByteArrayLiteral("POST");
    // In the order they were set; names compare without regard to case.
    HttpHeaders headers;
    // Absent when the body could not be serialised: the request goes without one.
    std::optional<QByteArray> body;
    // The longest silence the request may wait for bytes.
    std::chrono::milliseconds timeout{60'000};

    // Replaces a header of the same name (any case) in its place, else appends it.
    void setHeader(const QByteArray& name, const QString& value);
    void setHeaders(const QMap<QString, QString>& headers);
    std::optional<QByteArray> header(const QByteArray& name) const;

    // The request under a session's limits: the longest silence is the
    // shorter of the request's and the session's, the whole transfer is
    // bounded by the session, and so is the body.
    HttpRequest httpRequest(const ProviderSessionConfiguration& configuration) const;
    // What Qt would be asked for, under the same redirect rules as the client's.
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
