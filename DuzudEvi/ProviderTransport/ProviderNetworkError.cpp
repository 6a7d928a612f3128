#include "ProviderTransport/ProviderNetworkError.h"

namespace duzudevi {

namespace {

ProviderNetworkError fromOwnAbort(ProviderNetworkError::AbortReason reason)
{
    switch (reason) {
    case ProviderNetworkError::AbortReason::cancelled:
        return ProviderNetworkError::urlError(URLErrorCode::cancelled, QStringLiteral("The request was cancelled."));
    case ProviderNetworkError::AbortReason::timedOut:
        return ProviderNetworkError::urlError(URLErrorCode::timedOut, QStringLiteral("The request timed out."));
    case ProviderNetworkError::AbortReason::bodyTooLarge:
        return ProviderNetworkError::urlError(URLErrorCode::dataLengthExceedsMaximum,
                                              QStringLiteral("The response was larger than the size limit."));
    case ProviderNetworkError::AbortReason::none:
        break;
    }
    return ProviderNetworkError::urlError(URLErrorCode::unknown, QStringLiteral("Unknown network failure."));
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
        return sawCertificateError ? URLErrorCode::serverCertificateUntrusted : URLErrorCode::secureConnectionFailed;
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

ProviderNetworkError ProviderNetworkError::fromReply(QNetworkReply::NetworkError error, const QString& errorString,
                                                     AbortReason abortReason, std::optional<int> firstCertificateError)
{
    // Our own abort shows as a cancelled operation; the kept reason says why.
    ProviderNetworkError mapped = abortReason != AbortReason::none
        ? fromOwnAbort(abortReason)
        : urlError(codeForQtError(error, firstCertificateError.has_value()), errorString);
    mapped.sslErrorCode = firstCertificateError;
    mapped.qtNetworkError = int(error);
    return mapped;
}

int ProviderNetworkError::numericCode() const
{
    return code ? int(*code) : 0;
}

QString ProviderNetworkError::reason() const
{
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
    case URLErrorCode::unknown:
    case URLErrorCode::dataLengthExceedsMaximum:
        break;
    }
    return QStringLiteral("Network error: ") + description;
}

} // namespace duzudevi
