#pragma once

#include "Foundation/UserFacingError.h"

#include <QNetworkReply>

#include <optional>

namespace duzudevi {

// An HTTP exchange that got no complete answer: the transport failed (the
// host could not be reached, the connection dropped, TLS failed, a redirect
// left the origin), a limit of the request ran out, or it was cancelled.
// The message of a transport failure is the network layer's own description.
class HttpError : public UserFacingError {
public:
    enum class Kind { transport, idleTimeout, totalTimeout, bodyTooLarge, cancelled };

    // Qt reports every abort of ours as a cancelled operation; the kind says why.
    static HttpError ofKind(Kind kind, QNetworkReply::NetworkError networkError = QNetworkReply::OperationCanceledError);
    static HttpError transport(QNetworkReply::NetworkError networkError, const QString& description);

    Kind kind() const { return m_kind; }
    bool isTimeout() const { return m_kind == Kind::idleTimeout || m_kind == Kind::totalTimeout; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    // No connection could be opened to the one address tried: the request
    // never reached a server there, so another address of its host may be tried.
    bool isUnopenedConnection() const;

    // The first certificate problem the TLS handshake met (a QSslError::SslError).
    std::optional<int> certificateError() const { return m_certificateError; }
    HttpError& withCertificateError(std::optional<int> error);

private:
    HttpError(Kind kind, const QString& message, const QString& code, QNetworkReply::NetworkError networkError);

    Kind m_kind;
    QNetworkReply::NetworkError m_networkError;
    std::optional<int> m_certificateError;
};

} // namespace duzudevi
