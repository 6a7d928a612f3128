/*
 * Builds the errors of an HTTP exchange. An abort gets a fixed message and code for its kind,
 * while a transport failure carries the description it is given. Both factories go through the
 * private constructor, so kind and code stay matched.
 */
#include "Foundation/HttpError.h"

namespace duzudevi {

HttpError::HttpError(Kind kind, const QString& message, const QString& code, QNetworkReply::NetworkError networkError)
    : UserFacingError(message, code)
    , m_kind(kind)
    , m_networkError(networkError)
{
}

HttpError HttpError::ofKind(Kind kind, QNetworkReply::NetworkError networkError)
{
    switch (kind) {
    case Kind::idleTimeout:
    case Kind::totalTimeout:
        return HttpError(kind, QStringLiteral("The request timed out."), QStringLiteral("timed_out"), networkError);
    case Kind::bodyTooLarge:
        return HttpError(kind, QStringLiteral("The response was larger than the size limit."),
                         QStringLiteral("response_too_large"), networkError);
    case Kind::cancelled:
        return HttpError(kind, QStringLiteral("The request was cancelled."), QStringLiteral("cancelled"), networkError);
    case Kind::transport:
        break;
    }
    // Kind::transport lands here, with a general description because this factory takes none from
    // its caller.
    return transport(networkError, QStringLiteral("Unknown network failure."));
}

HttpError HttpError::transport(QNetworkReply::NetworkError networkError, const QString& description)
{
    return HttpError(Kind::transport, description, QStringLiteral("network_error"), networkError);
}

bool HttpError::isUnopenedConnection() const
{
    // The kind is tested first because an abort carries a network error too.
    // HttpExchange::sendToNextAddress moves on only when this is true, so a timeout or a failed
    // TLS handshake is not retried elsewhere.
    return m_kind == Kind::transport
        && (m_networkError == QNetworkReply::ConnectionRefusedError
            || m_networkError == QNetworkReply::UnknownNetworkError);
}

HttpError& HttpError::withCertificateError(std::optional<int> error)
{
    m_certificateError = error;
    return *this;
}

} // namespace duzudevi
