// A remote build's snapshot of a large project: 50,000 files of 40 KB (2 GB)
// in 500 folders of a git repository, with ignore rules, made as the build
// machines make it: on a worker, awaited from the GUI thread's event loop.
// `makeSnapshot` reports the time of one snapshot and `longestStall_ms`, the
// GUI thread's longest stall meanwhile (a 1 ms timer's longest gap) over
// every iteration but the first (`firstStall_ms`); the goal is no stall over
// 16 ms. The files are written once a run.

#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"
#include "Foundation/SerialQueue.h"
#include "Storage/AgentScope.h"

#include "BenchmarkGit.h"
#include "RunTask.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int folderCount = 500;
constexpr int filesPerFolder = 100;
constexpr int fileBytes = 40 * 1024;

// The repository, written on first use and kept for the run; its 2 GB go
// with the program's exit.
const QString& projectRoot()
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto made = std::make_unique<QTemporaryDir>();
        const QString root = made->filePath(QStringLiteral("App"));
        QDir().mkpath(root);
        benchgit::run({QStringLiteral("init"), QStringLiteral("--quiet"), root});
        benchgit::writeFile(root + QStringLiteral("/.gitignore"), "build/\n*.log\n");
        QByteArray contents(fileBytes, 'x');
        for (int folderIndex = 0; folderIndex < folderCount; ++folderIndex) {
            const QString sources = root + QStringLiteral("/Sources/Feature%1").arg(folderIndex);
            QDir().mkpath(sources);
            for (int file = 0; file < filesPerFolder; ++file) {
                // Every file different, so nothing can be shared between them.
                const QByteArray stamp = QByteArray::number(folderIndex * filesPerFolder + file);
                contents.replace(0, stamp.size(), stamp);
                benchgit::writeFile(sources + QStringLiteral("/View%1.swift").arg(file), contents);
            }
        }
        QDir().mkpath(root + QStringLiteral("/build"));
        benchgit::writeFile(root + QStringLiteral("/build/ignored.o"), "ignored");
        return made;
    }();
    static const QString root = folder->filePath(QStringLiteral("App"));
    return root;
}

void makeSnapshot(benchmark::State& state)
{
    const vosk::BuildLayout layout = *vosk::BuildLayout::make(duzudevi::AgentScope(projectRoot()));
    duzudevi::SerialQueue worker(QStringLiteral("project snapshots"));
    widgetbench::StallRecord stalls;
    size_t entries = 0;
    for (auto _ : state) {
        const widgetbench::StallProbe probe;
        std::function<vosk::ProjectSnapshot()> make = [layout] { return vosk::ProjectSnapshot::make(layout); };
        const vosk::ProjectSnapshot snapshot = testsupport::runTask(worker.run(std::move(make)));
        stalls.add(probe.longestMilliseconds());
        entries = snapshot.entries.size();
    }
    stalls.report(state);
    state.counters["entries"] = double(entries);
}

} // namespace

BENCHMARK(makeSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

TARNWICK_WIDGET_BENCHMARK_MAIN()
