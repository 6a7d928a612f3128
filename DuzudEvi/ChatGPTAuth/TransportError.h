#pragma once

#include "Foundation/UserFacingError.h"

#include <QNetworkReply>

namespace duzudevi {

// A request that got no HTTP answer: the host could not be reached, the
// connection dropped, TLS failed or the time ran out. The message is the
// network layer's own description.
class TransportError : public UserFacingError {
public:
    TransportError(const QString& description, QNetworkReply::NetworkError networkError);

    static TransportError timedOut();

    QNetworkReply::NetworkError networkError() const { return m_networkError; }

private:
    QNetworkReply::NetworkError m_networkError;
};

} // namespace duzudevi
