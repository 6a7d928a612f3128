/*
 * Unpacks the archive with an external tar, checks the result and exchanges it with the install.
 * The steps run as a chain: start() launches the process, its end or its failure to start leads to
 * unpacked(), and that calls swapIn() only after exit code 0. Each way out goes through m_done,
 * with a failure or with nothing on success.
 */
#include "Install/ArchiveInstall.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tarnwick::updater {

ArchiveInstall::ArchiveInstall(InstallLocation location, QString archivePath, QString workFolder, QObject* parent)
    : QObject(parent)
    , m_location(std::move(location))
    , m_archivePath(std::move(archivePath))
    , m_unpackFolder(workFolder + QStringLiteral("/unpacked"))
{
}

// The callback is stored first because a folder that cannot be made is reported at once, before
// start() returns.
void ArchiveInstall::start(Done done)
{
    m_done = std::move(done);
    if (!QDir().mkpath(m_unpackFolder)) {
        m_done(UpdateFailure::notInstalled(m_unpackFolder + QStringLiteral(": cannot be made")));
        return;
    }
    auto* tar = new QProcess(this);
    tar->setProgram(QStringLiteral("tar"));
    // GNU tar refuses member names that climb out with "..", and keeps no owners from the archive.
    tar->setArguments({QStringLiteral("-xzf"), m_archivePath, QStringLiteral("-C"), m_unpackFolder,
                       QStringLiteral("--no-same-owner")});
    connect(tar, &QProcess::finished, this, [this, tar](int exitCode, QProcess::ExitStatus status) {
        tar->deleteLater();
        // The exit code means nothing after a crash, so -1 stands in for it and takes the failure
        // path.
        unpacked(status == QProcess::NormalExit ? exitCode : -1, QString::fromLocal8Bit(tar->readAllStandardError()));
    });
    connect(tar, &QProcess::errorOccurred, this, [this, tar](QProcess::ProcessError error) {
        // A tar that never started emits no finished signal, so it is reported here. Other errors,
        // such as a crash, are followed by finished; handling them here too would report twice.
        if (error != QProcess::FailedToStart)
            return;
        tar->deleteLater();
        unpacked(-1, tar->errorString());
    });
    tar->start();
}

void ArchiveInstall::unpacked(int exitCode, const QString& errors)
{
    if (exitCode != 0) {
        m_done(UpdateFailure::notInstalled(QStringLiteral("unpacking failed: ") + errors.trimmed()));
        return;
    }
    m_done(swapIn());
}

std::optional<UpdateFailure> ArchiveInstall::swapIn()
{
    const QDir unpacked(m_unpackFolder);
    if (!QFileInfo::exists(unpacked.filePath(UserInstall::marker)))
        return UpdateFailure::notInstalled(QStringLiteral("the archive is not an install: it has no ") + UserInstall::marker);
    // The path is the running install's own, so an archive must keep its layout: for
    // "bin/Tarnwick" the program has to be at "unpacked/bin/Tarnwick".
    const QFileInfo program(unpacked.filePath(m_location.programRelativePath));
    if (!program.isFile() || !program.isExecutable())
        return UpdateFailure::notInstalled(QStringLiteral("the archive has no program at ") + m_location.programRelativePath);
    if (!UserInstall::exchange(m_unpackFolder, m_location.prefix))
        return UpdateFailure::notInstalled(QStringLiteral("the folders could not be swapped: ") + qt_error_string(errno));
    return std::nullopt;
}

} // namespace tarnwick::updater
