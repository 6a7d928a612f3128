#include "FakeWebAPIServer.h"

#include <QSslServer>

#include <stdexcept>

namespace testsupport {

std::unique_ptr<FakeWebAPIServer> FakeWebAPIServer::start()
{
    const SelfSignedCertificate made = SelfSignedCertificate::make(
        QStringLiteral("127.0.0.1"), {QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    if (!made.unavailableReason.isEmpty())
        throw std::runtime_error(made.unavailableReason.toStdString());
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(made.serverConfiguration());
    return std::unique_ptr<FakeWebAPIServer>(new FakeWebAPIServer(std::move(listener), made.certificate));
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
