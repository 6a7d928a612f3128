/*
 * Supplies the surroundings for update tests: an HTTPS service on loopback that serves signed
 * feeds and archives, and an install in a temporary folder whose program is a small shell script.
 * The same writer produces both the install on disk and the tree that gets packed, so an unpacked
 * archive has the layout of the install it replaces. Feeds are built from the actual archive
 * bytes, which keeps length and hash true unless a test alters what is served.
 */
#include "UpdateTestParts.h"

#include "TestSigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSslServer>

#include <stdexcept>

namespace tarnwick::updater::testing {

// One self-signed certificate serves both sides: the listener presents it and the trust object is
// built from it.
UpdateService::UpdateService()
    : m_certificate(testsupport::SelfSignedCertificate::forLoopback())
    , m_trust(m_certificate.certificate)
    , m_server(std::make_unique<testsupport::LoopbackHttpServer>(m_certificate.listener()))
{
}

QString UpdateService::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server->port()).arg(path);
}

void UpdateService::serve(const QString& path, QByteArray body)
{
    // The body is captured by value, so the route can answer long after the caller's bytes are
    // gone.
    m_server->route("GET", path, [body](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, body);
    });
}

void UpdateService::publishFeed(const QByteArray& feed)
{
    serve(QStringLiteral("/feed.json"), feed);
    serve(QStringLiteral("/feed.json.sig"), signWithTestKey(feed));
}

QByteArray UpdateService::feedOf(const QString& version, const QString& archiveUrl, const QByteArray& archive,
                                  const QString& extraKeys)
{
    // The extra keys go in with the last arg call, so a percent sign and digit inside them isn't
    // taken for a placeholder.
    const QString item = QStringLiteral("{\"version\": \"%1\", \"url\": \"%2\", \"length\": %3, \"sha256\": \"%4\"%5}")
                             .arg(version, archiveUrl)
                             .arg(archive.size())
                             .arg(QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()),
                                  extraKeys);
    return QStringLiteral("{\"items\": [%1]}").arg(item).toUtf8();
}

TemporaryInstall::TemporaryInstall(const QString& version)
{
    writeInstall(prefix(), version);
}

void TemporaryInstall::writeInstall(const QString& folder, const QString& version) const
{
    QDir().mkpath(folder + QStringLiteral("/bin"));
    QFile marker(folder + QStringLiteral("/.tarnwick-user-install"));
    // Opening for writing is enough to create the marker; it stays empty.
    marker.open(QIODevice::WriteOnly);
    QFile program(folder + QStringLiteral("/bin/Tarnwick"));
    program.open(QIODevice::WriteOnly);
    // When run, the script appends its version and arguments to the relaunch record, which is how
    // a test learns which version was really started.
    program.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(version, relaunchRecord()).toUtf8());
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QMap<QString, QByteArray> TemporaryInstall::files() const
{
    QMap<QString, QByteArray> files;
    // Hidden files are included because the marker's name starts with a dot.
    QDirIterator entries(prefix(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(prefix()).relativeFilePath(path), file.readAll());
    }
    return files;
}

QStringList TemporaryInstall::rootEntries() const
{
    return QDir(m_root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray TemporaryInstall::archiveOf(const QString& version) const
{
    return archive(version, true);
}

QByteArray TemporaryInstall::archiveWithoutMarkerOf(const QString& version) const
{
    return archive(version, false);
}

QByteArray TemporaryInstall::archive(const QString& version, bool withMarker) const
{
    testsupport::TemporaryFolder staging;
    const QString tree = staging.filePath(QStringLiteral("tree"));
    writeInstall(tree, version);
    if (!withMarker)
        QFile::remove(tree + QStringLiteral("/.tarnwick-user-install"));
    const QString archive = staging.filePath(QStringLiteral("update.tar.gz"));
    // Packs the contents of the tree, not the tree folder itself, so the files sit at the top of
    // the archive.
    if (QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"), tree, QStringLiteral(".")})
        != 0)
        throw std::runtime_error("tar failed");
    // The bytes are read before the staging folder goes out of scope and is removed.
    return staging.readFile(QStringLiteral("update.tar.gz"));
}

// The shell prints its own process id and exits. Waiting for it to finish means the id returned no
// longer belongs to that running process.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    process.waitForFinished();
    return process.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace tarnwick::updater::testing
