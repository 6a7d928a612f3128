/*
 * Makes its certificate and starts listening in the constructor; on failure it keeps the reason
 * and stays silent.
 */
#include "SelfSignedTlsServer.h"

#include "SelfSignedCertificate.h"

namespace testsupport {

SelfSignedTlsServer::SelfSignedTlsServer()
{
    const SelfSignedCertificate made = SelfSignedCertificate::make(QStringLiteral("127.0.0.1"));
    if (!made.unavailableReason.isEmpty()) {
        m_unavailableReason = made.unavailableReason;
        return;
    }
    m_server.setSslConfiguration(made.serverConfiguration());
    // Port 0 lets the system pick a free port, which url() reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_unavailableReason = m_server.errorString();
}

QUrl SelfSignedTlsServer::url(const QString& path) const
{
    // The path follows the port directly, so it must begin with a slash.
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

} // namespace testsupport
