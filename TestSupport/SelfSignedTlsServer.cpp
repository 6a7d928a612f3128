#include "SelfSignedTlsServer.h"

#include "TemporaryFolder.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace testsupport {

SelfSignedTlsServer::SelfSignedTlsServer()
{
    if (!QSslSocket::supportsSsl()) {
        m_unavailableReason = QStringLiteral("no TLS backend");
        return;
    }
    const TemporaryFolder folder;
    const QString certificatePath = folder.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                             "/CN=127.0.0.1", "-keyout", keyPath, "-out", certificatePath});
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0) {
        m_unavailableReason = QStringLiteral("openssl could not make a certificate");
        return;
    }
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_unavailableReason = QStringLiteral("the certificate could not be read");
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    m_server.setSslConfiguration(tls);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_unavailableReason = m_server.errorString();
}

QUrl SelfSignedTlsServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

} // namespace testsupport
