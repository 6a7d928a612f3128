// A process for the crash tests of the updater's work folder; the tests kill
// it. Given an install's program and an update archive, it goes through an
// update's steps on disk as the updater takes them: makes the work folder,
// writes the download into it in two halves, unpacks it and swaps it in,
// then removes the folder. Given a step number above 0, it kills itself once
// it reaches that step (counted from 1), before the step's work goes on; it
// prints "done <steps>" after a whole run.

#include "Install/ArchiveInstall.h"
#include "Install/UpdateWorkFolder.h"
#include "Install/UserInstall.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {

using namespace tarnwick::updater;

int reachedSteps = 0;
int killStep = 0;

void reach()
{
    if (++reachedSteps == killStep)
        std::raise(SIGKILL);
}

bool writeDownload(const QString& archivePath, const QString& target)
{
    QFile archive(archivePath);
    QFile download(target);
    if (!archive.open(QIODevice::ReadOnly) || !download.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = archive.readAll();
    const qsizetype half = bytes.size() / 2;
    download.write(bytes.left(half));
    download.flush();
    reach();
    download.write(bytes.mid(half));
    download.close();
    reach();
    return download.error() == QFile::NoError;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    const std::optional<InstallLocation> location = UserInstall::locate(QString::fromLocal8Bit(argv[1]));
    killStep = std::atoi(argv[3]);
    if (!location)
        return 3;
    UpdateWorkFolder::setStepHookForTesting(reach);
    std::shared_ptr<UpdateWorkFolder> folder = UpdateWorkFolder::make(*location);
    if (!folder || !writeDownload(QString::fromLocal8Bit(argv[2]), folder->path() + QStringLiteral("/update.tar.gz")))
        return 4;
    ArchiveInstall install(*location, folder->path() + QStringLiteral("/update.tar.gz"), folder->path());
    std::optional<UpdateFailure> failure;
    install.start([&failure](std::optional<UpdateFailure> result) {
        failure = std::move(result);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    if (failure)
        return 5;
    reach();
    folder.reset();
    std::printf("done %d\n", reachedSteps);
    return 0;
}
