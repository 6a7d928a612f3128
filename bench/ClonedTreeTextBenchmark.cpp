// The file tree the project tools hand the agent after a clone ("Its
// files:"), over the folder of a cloned repository of 200,000 files (400
// folders of 500 source files). The repository is written once with
// `git fast-import` and cloned once through the app's git layer, as the
// intake's clone does (from a local address, which the intake refuses, so
// the layer is given the folder it may read); only the tree text is timed. The text
// shows at most 200 files and says how many more there are.

#include "Configuration/Vidiv.h"
#include "Logging/VidivLogger.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Git/GitManagerCreation.h"
#include "RunTask.h"

#include "BenchmarkGit.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>

namespace {

constexpr int clonedFolders = 400;
constexpr int filesPerClonedFolder = 500;

// A commit of every file, all of one small blob, as `git fast-import` reads it.
QByteArray importStream()
{
    QByteArray stream = "blob\nmark :1\n" + benchgit::fastImportData("int value() {\n    return compute(42) + 1;\n}\n")
        + "commit refs/heads/main\ncommitter Bench <bench@example.com> 1700000000 +0000\n"
        + benchgit::fastImportData("Initial commit\n");
    for (int folder = 0; folder < clonedFolders; ++folder)
        for (int file = 0; file < filesPerClonedFolder; ++file)
            stream += "M 100644 :1 module" + QByteArray::number(folder) + "/file" + QByteArray::number(file)
                + ".cpp\n";
    return stream + '\n';
}

class ClonedRepository {
public:
    ClonedRepository()
    {
        const QString app = m_root.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), true);
        const QString bare = m_root.filePath(QStringLiteral("big.git"));
        benchgit::run({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"),
                            QStringLiteral("--initial-branch=main"), bare});
        benchgit::run({QStringLiteral("-C"), bare, QStringLiteral("fast-import"), QStringLiteral("--quiet")},
                           importStream());
        m_folder = m_root.filePath(QStringLiteral("clones/big"));
        QDir().mkpath(m_root.filePath(QStringLiteral("clones")));
        const duzudevi::GitRemoteLimits limits{{m_root.path()}, duzudevi::CancellationToken()};
        testsupport::runTask(duzudevi::GitManager::clone(QUrl::fromLocalFile(bare).toString(), m_folder, limits),
                             std::chrono::minutes(30));
    }

    const QString& folder() const { return m_folder; }

private:
    QTemporaryDir m_root;
    QString m_folder;
};

ClonedRepository& clonedRepository()
{
    static ClonedRepository cloned;
    return cloned;
}

void clonedTreeText(benchmark::State& state)
{
    const QString& folder = clonedRepository().folder();
    qsizetype length = 0;
    for (auto _ : state) {
        const QString tree = vosk::ProjectTools::fileTreeText(folder);
        length = tree.size();
        benchmark::DoNotOptimize(tree.constData());
    }
    state.counters["files"] = double(clonedFolders * filesPerClonedFolder);
    state.counters["characters"] = double(length);
}

} // namespace

BENCHMARK(clonedTreeText)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    clonedRepository();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
