/*
 * Hands one self-signed certificate both to the TLS listener and to the trust scope held by the
 * server object, so what the server presents is what clients are made to accept.
 */
#include "FakeWebAPIServer.h"

#include <QSslServer>

namespace testsupport {

std::unique_ptr<FakeWebAPIServer> FakeWebAPIServer::start()
{
    const SelfSignedCertificate made = SelfSignedCertificate::forLoopback();
    return std::unique_ptr<FakeWebAPIServer>(new FakeWebAPIServer(made.listener(), made.certificate));
}

FakeWebAPIServer::FakeWebAPIServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate)
    : LoopbackHttpServer(std::move(listener))
    , m_trust(certificate)
{
}

QUrl FakeWebAPIServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

} // namespace testsupport
