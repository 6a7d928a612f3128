/*
 * Makes one self-signed loopback certificate per process and turns its public key into a pin among
 * the engine's arguments. The signalling server's TLS configuration and the pin both come from
 * shared(), so the key the server presents is the key the engine was told to accept.
 */
#include "StreamTestCertificate.h"

#include "Views/Bridges/EngineArguments.h"

#include "TemporaryFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

namespace vosk::testing::StreamTestCertificate {

const testsupport::SelfSignedCertificate& shared()
{
    // Made on the first call and kept for the whole process; a second certificate would have
    // another key and no longer match the pin.
    static const testsupport::SelfSignedCertificate certificate = testsupport::SelfSignedCertificate::forLoopback();
    return certificate;
}

namespace {

// The certificate's public key as the engine pins it: the SHA-256 of its
// DER SubjectPublicKeyInfo, in Base64, as openssl reads it from the certificate.
QByteArray publicKeyPin(const QSslCertificate& certificate)
{
    const testsupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("cert.pem"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(certificate.toPem());
    // Closing writes out buffered data, so openssl reads the complete file.
    file.close();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), path, QStringLiteral("-noout"),
                                              QStringLiteral("-pubkey")});
    openssl.waitForFinished();
    QByteArray pem = openssl.readAllStandardOutput();
    // Without its frame lines and line breaks the PEM is plain Base64; it is decoded first because
    // the pin hashes the DER bytes, not their text.
    pem.replace("-----BEGIN PUBLIC KEY-----", "").replace("-----END PUBLIC KEY-----", "").replace("\n", "");
    const QByteArray der = QByteArray::fromBase64(pem.simplified().replace(" ", ""));
    return QCryptographicHash::hash(der, QCryptographicHash::Sha256).toBase64();
}

} // namespace

void trustInEngine(EngineArguments& arguments)
{
    const testsupport::SelfSignedCertificate& certificate = shared();
    if (!certificate.unavailableReason.isEmpty())
        return;
    const QByteArray pin = publicKeyPin(certificate.certificate);
    arguments.add(QStringLiteral("--ignore-certificate-errors-spki-list=") + QString::fromLatin1(pin));
}

} // namespace vosk::testing::StreamTestCertificate
