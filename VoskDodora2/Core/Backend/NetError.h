#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

namespace duzudevi {
class HttpError;
}

namespace vosk {

// A failed request as the failure log reads it: the URL-loading code on top,
// the network layer's own error beneath, and the first TLS problem as root.
struct NetError {
    QString domain;
    qint64 code = 0;
    QString description;
    QVariantMap userInfo;
    std::shared_ptr<const NetError> underlying;

    static inline const QString urlDomain = QStringLiteral("NSURLErrorDomain");
    static inline const QString networkReplyDomain = QStringLiteral("QNetworkReply.NetworkError");
    static inline const QString sslDomain = QStringLiteral("QSslError.SslError");

    static NetError fromHttpError(const duzudevi::HttpError& error);
};

} // namespace vosk
