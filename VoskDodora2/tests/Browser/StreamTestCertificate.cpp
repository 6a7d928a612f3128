#include "StreamTestCertificate.h"

#include "TemporaryFolder.h"

#include <QProcess>

#include <stdexcept>

namespace vosk::testing::StreamTestCertificate {

const testsupport::SelfSignedCertificate& shared()
{
    static const testsupport::SelfSignedCertificate certificate = testsupport::SelfSignedCertificate::forLoopback();
    return certificate;
}

namespace {

void runCertutil(const QStringList& arguments)
{
    QProcess certutil;
    certutil.start(QStringLiteral("certutil"), arguments);
    if (!certutil.waitForFinished() || certutil.exitStatus() != QProcess::NormalExit || certutil.exitCode() != 0)
        throw std::runtime_error("certutil failed: " + certutil.readAllStandardError().toStdString());
}

} // namespace

void trustInEngine()
{
    const testsupport::SelfSignedCertificate& certificate = shared();
    // The engine reads the user's trust store from $HOME/.pki/nssdb once, as
    // it starts; this home lives as long as the program.
    static const testsupport::TemporaryFolder home;
    const QString store = QStringLiteral("sql:") + home.makeFolder(QStringLiteral(".pki/nssdb"));
    const QString pem = home.writeFile(QStringLiteral("stream-fake.pem"), certificate.certificate.toPem());
    runCertutil({QStringLiteral("-N"), QStringLiteral("-d"), store, QStringLiteral("--empty-password")});
    runCertutil({QStringLiteral("-A"), QStringLiteral("-d"), store, QStringLiteral("-n"), QStringLiteral("stream-fake"),
                 QStringLiteral("-t"), QStringLiteral("C,,"), QStringLiteral("-i"), pem});
    qputenv("HOME", home.path().toUtf8());
}

} // namespace vosk::testing::StreamTestCertificate
