#include "Install/UpdateWorkFolder.h"

#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"
#include "UpdateTestParts.h"
#include "UpdaterTestLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

// An update killed (SIGKILL) at each step it takes on disk leaves its work
// folder; the next launch or check removes it, and nothing beside it that the
// updater did not make.

namespace tarnwick::updater::testing {
namespace {

QString rootOf(const TemporaryInstall& install)
{
    return QFileInfo(install.prefix()).absolutePath();
}

InstallLocation locationOf(const TemporaryInstall& install)
{
    return UserInstall::locate(install.programPath()).value();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What beside the install belongs to others and must stay: names close to a
// work folder's, a link under a work folder's name that leads to a folder of
// files, a folder of that name with files of its own, another install's.
struct Neighbours {
    explicit Neighbours(const QString& root)
        : root(root)
    {
        writeFile(root + QStringLiteral("/Tarnwick.update-notes"), "notes");
        writeFile(root + QStringLiteral("/Tarnwick.update-ABC1234/update.tar.gz"), "seven characters");
        writeFile(root + QStringLiteral("/precious/keep.txt"), "keep");
        QFile::link(root + QStringLiteral("/precious"), root + QStringLiteral("/Tarnwick.update-Lnk123"));
        writeFile(root + QStringLiteral("/Tarnwick.update-Own123/keep.txt"), "theirs");
        writeFile(root + QStringLiteral("/Other.update-Oth123/") + UpdateWorkFolder::marker, "");
    }

    const QStringList names{"Other.update-Oth123", "Tarnwick.update-ABC1234", "Tarnwick.update-Lnk123",
                            "Tarnwick.update-Own123", "Tarnwick.update-notes", "precious"};

    void expectUntouched() const
    {
        QFile kept(root + QStringLiteral("/precious/keep.txt"));
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "keep");
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Tarnwick.update-Lnk123")).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Tarnwick.update-Own123/keep.txt")));
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Other.update-Oth123/") + UpdateWorkFolder::marker));
    }

    QString root;
};

struct ChildRun {
    bool killed = false;
    int steps = 0;
};

ChildRun runChild(const TemporaryInstall& install, const QString& archive, int killStep)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TARNWICK_UPDATE_WORK_CHILD), {install.programPath(), archive, QString::number(killStep)});
    EXPECT_TRUE(child.waitForFinished(testsupport::hangLimitInMilliseconds));
    ChildRun run;
    run.killed = child.exitStatus() == QProcess::CrashExit;
    if (!run.killed) {
        EXPECT_EQ(child.exitCode(), 0);
        const QByteArray said = child.readAllStandardOutput();
        EXPECT_TRUE(said.startsWith("done ")) << said.constData();
        run.steps = said.mid(5).trimmed().toInt();
    }
    return run;
}

// The names in order, as one line a failure shows readably.
std::string sorted(QStringList names)
{
    names.sort();
    return names.join(QStringLiteral(", ")).toStdString();
}

TEST(UpdateWorkFolderTest, AnUpdateKilledAtAnyStepLeavesAWholeInstallAndTheNextLaunchRemovesItsFolderAlone)
{
    const auto killedAt = [](int step) {
        TemporaryInstall install(QStringLiteral("1.0.0"));
        const QMap<QString, QByteArray> olderFiles = install.files();
        QMap<QString, QByteArray> newerFiles = olderFiles;
        newerFiles[QStringLiteral("bin/Tarnwick")].replace("1.0.0", "2.0.0");
        testsupport::TemporaryFolder staging;
        const QString archive = staging.writeFile("update.tar.gz", install.archiveOf(QStringLiteral("2.0.0")));
        const Neighbours neighbours(rootOf(install));

        const ChildRun run = runChild(install, archive, step);
        EXPECT_EQ(run.killed, step > 0);
        // The next launch.
        UpdateWorkFolder::removeLeftBehind(locationOf(install));
        EXPECT_EQ(sorted(install.rootEntries()), sorted(neighbours.names + QStringList{QStringLiteral("Tarnwick")}));
        const QMap<QString, QByteArray> files = install.files();
        EXPECT_TRUE(files == olderFiles || files == newerFiles) << "the install is one version, whole";
        EXPECT_EQ(files == newerFiles, step == 0 || step > 5) << "swapped after the download's two halves";
        neighbours.expectUntouched();
        return run;
    };
    const ChildRun whole = killedAt(0);
    // Made, locked, marked, the two halves, swapped, then each file removed and the marker last.
    ASSERT_EQ(whole.steps, 10);
    for (int step = 1; step <= whole.steps; ++step) {
        SCOPED_TRACE(step);
        killedAt(step);
    }
}

TEST(UpdateWorkFolderTest, AFolderStillHeldIsKeptAndEarlierOrEmptyOnesGo)
{
    TemporaryInstall install;
    const QString root = rootOf(install);
    std::shared_ptr<UpdateWorkFolder> held = UpdateWorkFolder::make(locationOf(install));
    ASSERT_TRUE(held);
    EXPECT_TRUE(QFileInfo(held->path()).fileName().startsWith(QStringLiteral("Tarnwick.update-")));
    writeFile(held->path() + QStringLiteral("/update.tar.gz"), "downloading");
    // As the updater left them before it marked its folders, and one killed before it could.
    writeFile(root + QStringLiteral("/Tarnwick.update-Old123/update.tar.gz"), "old");
    writeFile(root + QStringLiteral("/Tarnwick.update-Old456/unpacked/bin/Tarnwick"), "old");
    QFile::link(QStringLiteral("/etc"), root + QStringLiteral("/Tarnwick.update-Old456/unpacked/etc"));
    QDir().mkpath(root + QStringLiteral("/Tarnwick.update-Emp123"));

    EXPECT_EQ(UpdateWorkFolder::removeLeftBehind(locationOf(install)), 3);
    EXPECT_EQ(sorted(install.rootEntries()), sorted({QStringLiteral("Tarnwick"), QFileInfo(held->path()).fileName()}));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/etc/passwd"))) << "the link was removed, not followed";

    const QString path = held->path();
    held.reset();
    EXPECT_FALSE(QFileInfo::exists(path)) << "the folder goes with its holder";
}

} // namespace
} // namespace tarnwick::updater::testing
