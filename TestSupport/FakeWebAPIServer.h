#pragma once

#include "LoopbackHttpServer.h"
#include "SelfSignedCertificate.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace testsupport {

// A web API over TLS on 127.0.0.1, for the web API integrations: routes
// are registered as on any LoopbackHttpServer, every request is recorded,
// and its certificate is trusted while the server lives.
class FakeWebAPIServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    // Throws std::runtime_error when no certificate can be made.
    static std::unique_ptr<FakeWebAPIServer> start();

    // https://127.0.0.1:<port><pathAndQuery>
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

private:
    FakeWebAPIServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate);

    ScopedCertificateTrust m_trust;
};

} // namespace testsupport
