/*
 * Runs openssl in a temporary folder and reads the two PEM files it writes back into Qt objects. A
 * missing TLS backend or a failed openssl run is reported through unavailableReason, which callers
 * of make() check before using the pair; forLoopback() turns it into an exception. The server
 * settings are built from the pair, while the trust class works on Qt's process-wide default
 * configuration.
 */
#include "SelfSignedCertificate.h"

#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

#include <stdexcept>

namespace testsupport {

std::unique_ptr<QSslServer> SelfSignedCertificate::listener() const
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(serverConfiguration());
    return server;
}

SelfSignedCertificate SelfSignedCertificate::forLoopback()
{
    SelfSignedCertificate made = make(QStringLiteral("127.0.0.1"), {QStringLiteral("localhost")},
                                      {QStringLiteral("127.0.0.1")});
    if (!made.unavailableReason.isEmpty())
        throw std::runtime_error(made.unavailableReason.toStdString());
    return made;
}

QSslConfiguration SelfSignedCertificate::serverConfiguration() const
{
    // Copies the default as it is now, so a later change to the default does not reach a server
    // already configured.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    return tls;
}

namespace {

QString subjectAlternativeNames(const QStringList& dnsNames, const QStringList& ipAddresses)
{
    QStringList entries;
    for (const QString& name : dnsNames)
        entries.append(QStringLiteral("DNS:") + name);
    for (const QString& address : ipAddresses)
        entries.append(QStringLiteral("IP:") + address);
    return QStringLiteral("subjectAltName=") + entries.join(u',');
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    // An unreadable file yields empty bytes, which become a null certificate or key that make()
    // reports.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::make(const QString& commonName, const QStringList& dnsNames,
                                                  const QStringList& ipAddresses)
{
    SelfSignedCertificate made;
    if (!QSslSocket::supportsSsl()) {
        made.unavailableReason = QStringLiteral("no TLS backend");
        return made;
    }
    // Removed on every return, so both files must be loaded into memory before this function ends.
    const TemporaryFolder folder;
    const QString certificatePath = folder.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    // -nodes leaves the key unencrypted, so it can be read below without a passphrase; the rsa key
    // type must match the QSsl::Rsa given there.
    QStringList arguments{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=" + commonName,
                          "-keyout", keyPath, "-out", certificatePath};
    if (!dnsNames.isEmpty() || !ipAddresses.isEmpty())
        arguments << QStringLiteral("-addext") << subjectAlternativeNames(dnsNames, ipAddresses);
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the program could not be started, so a missing
    // openssl ends here as well.
    if (!openssl.waitForFinished(testsupport::hangLimitInMilliseconds) || openssl.exitCode() != 0) {
        made.unavailableReason = QStringLiteral("openssl could not make a certificate");
        return made;
    }
    made.certificate = QSslCertificate(fileContents(certificatePath));
    made.key = QSslKey(fileContents(keyPath), QSsl::Rsa);
    if (made.certificate.isNull() || made.key.isNull())
        made.unavailableReason = QStringLiteral("the certificate could not be read");
    return made;
}

// Nested objects must end in reverse order, since each puts back the whole configuration it found,
// not just its own certificate.
ScopedCertificateTrust::ScopedCertificateTrust(const QSslCertificate& certificate)
    : m_previous(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration configuration = m_previous;
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

ScopedCertificateTrust::~ScopedCertificateTrust()
{
    QSslConfiguration::setDefaultConfiguration(m_previous);
}

} // namespace testsupport
