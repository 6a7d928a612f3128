/*
 * Builds the error for a request without an HTTP answer; its code is always network_error, and a
 * time-out carries Qt's TimeoutError.
 */
#include "ChatGPTAuth/TransportError.h"

namespace duzudevi {

TransportError::TransportError(const QString& description, QNetworkReply::NetworkError networkError)
    : UserFacingError(description, QStringLiteral("network_error"))
    , m_networkError(networkError)
{
}

TransportError TransportError::timedOut()
{
    return TransportError(QStringLiteral("The request timed out."), QNetworkReply::TimeoutError);
}

} // namespace duzudevi
