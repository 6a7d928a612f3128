// How long the walk for protected entries (".git", ".codex", ".agents",
// ".aws") takes before each sandboxed command, on a project like one with a
// large node_modules: 2,000 package folders of 50 files each and a ".git"
// in every 100th package, 104,000 entries in all. Measured without limits,
// and the whole preparation of a sandboxed command (filter, scan and
// argument vector) with the default limits, which cut a scan short after
// 200 ms. The aim is well under 50 ms for a project of this size with warm
// caches.

#include "Configuration/Vidiv.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/ProtectedEntries.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace vosk::ShellSessions;

constexpr int packageCount = 2000;
constexpr int filesPerPackage = 50;
constexpr int gitEveryPackages = 100;

struct BenchmarkProject {
    QTemporaryDir folder;
    QString root;
    int entryCount = 0;
};

void makeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
}

const BenchmarkProject& benchmarkProject()
{
    static BenchmarkProject project;
    if (project.entryCount > 0)
        return project;
    project.root = project.folder.filePath(QStringLiteral("project"));
    const QString modules = project.root + QStringLiteral("/node_modules");
    QDir().mkpath(modules);
    project.entryCount = 1;
    for (int package = 0; package < packageCount; ++package) {
        const QString folder = modules + QStringLiteral("/package-%1/lib").arg(package);
        QDir().mkpath(folder);
        project.entryCount += 2;
        for (int file = 0; file < filesPerPackage; ++file)
            makeFile(folder + QStringLiteral("/file-%1.js").arg(file));
        project.entryCount += filesPerPackage;
        if (package % gitEveryPackages == 0) {
            QDir().mkpath(modules + QStringLiteral("/package-%1/.git").arg(package));
            ++project.entryCount;
        }
    }
    return project;
}

void scanWithoutLimits(benchmark::State& state)
{
    const BenchmarkProject& project = benchmarkProject();
    const ProtectedEntryScanLimits unlimited{std::numeric_limits<std::int64_t>::max(), std::chrono::hours(1)};
    ProtectedEntryScan scan;
    for (auto _ : state) {
        scan = scanProtectedEntries({project.root}, unlimited);
        benchmark::DoNotOptimize(scan);
    }
    if (scan.entries.size() != packageCount / gitEveryPackages)
        state.SkipWithError("the scan missed protected entries");
    state.counters["entries"] = double(scan.visitedEntries);
    state.counters["entries/s"] = benchmark::Counter(double(scan.visitedEntries) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void prepareSandboxedCommandWithDefaultLimits(benchmark::State& state)
{
    const BenchmarkProject& project = benchmarkProject();
    SandboxRequest request;
    request.commandArguments = {QStringLiteral("/bin/bash"), QStringLiteral("-c"), QStringLiteral("true")};
    request.chatFolders = {project.root};
    std::int64_t protectedBinds = 0;
    for (auto _ : state) {
        SandboxPreparation preparation = prepareSandboxedCommand(request);
        if (!preparation.command) {
            state.SkipWithError(preparation.refusal.toStdString().c_str());
            break;
        }
        protectedBinds = preparation.command->arguments.count(QStringLiteral("--ro-bind-try"));
        benchmark::DoNotOptimize(preparation);
    }
    state.counters["protected_binds"] = double(protectedBinds);
}

BENCHMARK(scanWithoutLimits)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(prepareSandboxedCommandWithDefaultLimits)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
