/*
 * Turns a failed HTTP exchange into one flat error value and words it for people and logs.
 * fromHttpError() first asks who ended the exchange: aborts made by the client are translated from
 * their kind, real transport failures from Qt's code. The resulting URL error code then drives
 * numericCode() and reason(), while the original message travels along as the description.
 */
#include "ProviderTransport/ProviderNetworkError.h"

#include "Foundation/HttpError.h"

namespace duzudevi {

namespace {

// An idle timeout, for example, becomes timedOut here, whereas Qt's own code for the abort would
// have mapped to cancelled.
URLErrorCode codeForOwnAbort(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::cancelled:
        return URLErrorCode::cancelled;
    case HttpError::Kind::idleTimeout:
    case HttpError::Kind::totalTimeout:
        return URLErrorCode::timedOut;
    case HttpError::Kind::bodyTooLarge:
        return URLErrorCode::dataLengthExceedsMaximum;
    // fromHttpError() sends this kind to codeForQtError() instead. It is listed so that the switch
    // names each kind without a default, which lets the compiler warn when a new one is added.
    case HttpError::Kind::transport:
        break;
    }
    return URLErrorCode::unknown;
}

URLErrorCode codeForQtError(QNetworkReply::NetworkError error, bool sawCertificateError)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return URLErrorCode::cancelled;
    case QNetworkReply::TimeoutError:
        return URLErrorCode::timedOut;
    case QNetworkReply::RemoteHostClosedError:
        return URLErrorCode::networkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return URLErrorCode::cannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return URLErrorCode::cannotConnectToHost;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return URLErrorCode::notConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
        // Only the presence of a certificate error matters here; which one it was is kept in
        // sslErrorCode.
        return sawCertificateError ? URLErrorCode::serverCertificateUntrusted : URLErrorCode::secureConnectionFailed;
    // Qt has many more codes, among them those for proxy and HTTP status errors. They all end as
    // unknown, so the description is what tells them apart.
    default:
        return URLErrorCode::unknown;
    }
}

} // namespace

ProviderNetworkError ProviderNetworkError::urlError(URLErrorCode code, const QString& description)
{
    return ProviderNetworkError{code, description, std::nullopt, std::nullopt};
}

ProviderNetworkError ProviderNetworkError::otherError(const QString& description)
{
    return ProviderNetworkError{std::nullopt, description, std::nullopt, std::nullopt};
}

ProviderNetworkError ProviderNetworkError::fromHttpError(const HttpError& error)
{
    // Our own abort shows to Qt as a cancelled operation; the kind says why.
    const URLErrorCode code = error.kind() == HttpError::Kind::transport
        ? codeForQtError(error.networkError(), error.certificateError().has_value())
        : codeForOwnAbort(error.kind());
    ProviderNetworkError mapped = urlError(code, error.message());
    mapped.sslErrorCode = error.certificateError();
    mapped.qtNetworkError = int(error.networkError());
    return mapped;
}

int ProviderNetworkError::numericCode() const
{
    return code ? int(*code) : 0;
}

QString ProviderNetworkError::reason() const
{
    // This must come before the switch, since dereferencing an empty optional is undefined
    // behaviour.
    if (!code)
        return QStringLiteral("Unknown error: ") + description;
    switch (*code) {
    case URLErrorCode::notConnectedToInternet: return QStringLiteral("Not connected to internet");
    case URLErrorCode::networkConnectionLost: return QStringLiteral("Network connection lost");
    case URLErrorCode::timedOut: return QStringLiteral("Request timed out");
    case URLErrorCode::cancelled: return QStringLiteral("Request was cancelled");
    case URLErrorCode::cannotFindHost: return QStringLiteral("Cannot find host");
    case URLErrorCode::cannotConnectToHost: return QStringLiteral("Cannot connect to host");
    case URLErrorCode::dnsLookupFailed: return QStringLiteral("DNS lookup failed");
    case URLErrorCode::internationalRoamingOff: return QStringLiteral("International roaming off");
    case URLErrorCode::dataNotAllowed: return QStringLiteral("Data not allowed");
    case URLErrorCode::secureConnectionFailed: return QStringLiteral("Secure connection failed");
    case URLErrorCode::serverCertificateUntrusted: return QStringLiteral("Server certificate untrusted");
    // These two have no fixed sentence and show the description: a message "x" reads "Network
    // error: x". The fixed sentences above leave the description out.
    case URLErrorCode::unknown:
    case URLErrorCode::dataLengthExceedsMaximum:
        break;
    }
    return QStringLiteral("Network error: ") + description;
}

} // namespace duzudevi
