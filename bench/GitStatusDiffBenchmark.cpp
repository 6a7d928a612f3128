// How long GitManager takes to read the status and the diff of a repository
// of 50,000 tracked files (1,000 folders), next to `git status` and
// `git diff --stat` / `git diff` on the same tree in the same run. The tree
// has 100 edited files, 20 deleted ones and 100 untracked files in 10 new
// folders. Each operation goes through the repository's queue and is awaited
// on the main thread's event loop, as the screens and tools call it; the diff
// builds the diffstat and the whole patch.

#include "Git/GitManagerReads.h"
#include "RunTask.h"

#include "BenchmarkGit.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>


namespace {

using namespace duzudevi;

constexpr int fileCount = 50000;
constexpr int filesPerFolder = 50;
constexpr int editedEvery = 500;
constexpr int deletedEvery = 2500;
constexpr int untrackedCount = 100;

QByteArray sourceText(int index)
{
    QByteArray text;
    for (int line = 0; line < 20 + index % 40; ++line)
        text += "    const auto value" + QByteArray::number(line) + " = compute(" + QByteArray::number(index) + ");\n";
    return text;
}

QString trackedPath(const QString& root, int index)
{
    return root + QStringLiteral("/module%1/file%2.cpp").arg(index / filesPerFolder).arg(index);
}

struct GitTree {
    QTemporaryDir folder;
    QString root = folder.path();

    GitTree()
    {
        for (int index = 0; index < fileCount; ++index) {
            if (index % filesPerFolder == 0)
                QDir().mkpath(root + QStringLiteral("/module%1").arg(index / filesPerFolder));
            benchgit::writeFile(trackedPath(root, index), sourceText(index));
        }
        benchgit::runIn(root, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        benchgit::runIn(root, {QStringLiteral("add"), QStringLiteral("-A")});
        benchgit::runIn(root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Tree")});
        for (int index = 0; index < fileCount; index += editedEvery)
            benchgit::writeFile(trackedPath(root, index), sourceText(index) + "    edited();\n");
        for (int index = deletedEvery / 2; index < fileCount; index += deletedEvery)
            QFile::remove(trackedPath(root, index));
        for (int index = 0; index < untrackedCount; ++index) {
            const QString newFolder = root + QStringLiteral("/added%1").arg(index % 10);
            QDir().mkpath(newFolder);
            benchgit::writeFile(newFolder + QStringLiteral("/new%1.cpp").arg(index), sourceText(index));
        }
        // Warm the index's stat cache and the page cache for every contestant alike.
        benchgit::runIn(root, {QStringLiteral("status"), QStringLiteral("--porcelain")});
    }
};

GitTree& gitTree()
{
    static GitTree tree;
    return tree;
}

void gitManagerStatus(benchmark::State& state)
{
    qsizetype changes = 0;
    for (auto _ : state) {
        const GitStatus status = testsupport::runTask(GitManager::status(gitTree().root));
        changes = qsizetype(status.unstaged.size()) + status.untracked.size();
    }
    state.counters["changes"] = double(changes);
}

void gitManagerDiff(benchmark::State& state)
{
    qint64 files = 0;
    for (auto _ : state) {
        const GitDiff diff =
            testsupport::runTask(GitManager::diff(gitTree().root, GitDiffTarget::revision(QStringLiteral("HEAD")), {}));
        files = diff.filesChanged;
    }
    state.counters["changes"] = double(files);
}

void gitCommandLine(benchmark::State& state, const QStringList& arguments)
{
    qsizetype lines = 0;
    for (auto _ : state)
        lines = benchgit::run(QStringList{QStringLiteral("-C"), gitTree().root} + arguments).count('\n');
    state.counters["lines"] = double(lines);
}

void gitStatusCommand(benchmark::State& state)
{
    gitCommandLine(state, {QStringLiteral("status"), QStringLiteral("--porcelain")});
}

void gitDiffStatCommand(benchmark::State& state)
{
    gitCommandLine(state, {QStringLiteral("diff"), QStringLiteral("--stat"), QStringLiteral("HEAD")});
}

void gitDiffCommand(benchmark::State& state)
{
    gitCommandLine(state, {QStringLiteral("diff"), QStringLiteral("HEAD")});
}

void inMilliseconds(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

} // namespace

BENCHMARK(gitManagerStatus)->Apply(inMilliseconds);
BENCHMARK(gitStatusCommand)->Apply(inMilliseconds);
BENCHMARK(gitManagerDiff)->Apply(inMilliseconds);
BENCHMARK(gitDiffStatCommand)->Apply(inMilliseconds);
BENCHMARK(gitDiffCommand)->Apply(inMilliseconds);

int main(int argc, char** argv)
{
    // The queued operations resume their caller through this thread's event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Built before any timing starts, so no contestant pays for it.
    gitTree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
