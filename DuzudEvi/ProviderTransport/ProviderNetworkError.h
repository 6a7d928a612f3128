#pragma once

#include "ProviderTransport/URLErrorCode.h"

#include <QString>
#include <optional>

namespace duzudevi {

class HttpError;

// Why a model request got no complete answer: a failure of the transport
// (with its URL error code), or a failure met while reading the stream that
// is none of the transport's (then without a code).
struct ProviderNetworkError {
    // Absent for a failure outside the URL loading layer.
    std::optional<URLErrorCode> code;
    QString description;
    // The first certificate problem TLS reported (a QSslError::SslError).
    std::optional<int> sslErrorCode;
    // Qt's code for the failure, when Qt reported it.
    std::optional<int> qtNetworkError;

    static ProviderNetworkError urlError(URLErrorCode code, const QString& description);
    static ProviderNetworkError otherError(const QString& description);

    // Maps how an exchange failed. Certificate problems are told apart from
    // other TLS failures, since only the latter are retried.
    static ProviderNetworkError fromHttpError(const HttpError& error);

    bool isURLError(URLErrorCode wanted) const { return code == wanted; }
    // The URL error code as a number; 0 for a failure outside the URL loading layer.
    int numericCode() const;
    // What went wrong, as the thinking line and the logs say it.
    QString reason() const;

    bool operator==(const ProviderNetworkError&) const = default;
};

} // namespace duzudevi
