// How fast a build machine's event stream is read: a 16 MB build log of
// stdout and stderr events with ids, arriving in 8 KB chunks as a network
// read hands them over, cut into output lines. The goal: the whole log in
// 100 ms or less.

#include "Core/BuildMachines/BuildEventLines.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

constexpr qsizetype logBytes = 16 * 1024 * 1024;
constexpr qsizetype chunkBytes = 8 * 1024;

QByteArray buildLog()
{
    QByteArray log;
    log.reserve(logBytes + 256);
    for (int id = 1; log.size() < logBytes; ++id) {
        const char* kind = id % 7 == 0 ? "stderr" : "stdout";
        log += "id: " + QByteArray::number(id) + "\nevent: " + kind
            + "\ndata: CompileSwift normal arm64 /Users/builder/Project/Sources/File" + QByteArray::number(id)
            + ".swift (in target 'App' from project 'App')\n\n";
    }
    return log + "event: exitCode\ndata: 0\n\n";
}

void BM_BuildEventStream16MBIn8KBChunks(benchmark::State& state)
{
    const QByteArray log = buildLog();
    for (auto _ : state) {
        vosk::BuildEventLines lines;
        lines.startConnection();
        for (qsizetype offset = 0; offset < log.size(); offset += chunkBytes)
            lines.append(QByteArrayView(log).sliced(offset, std::min(chunkBytes, log.size() - offset)));
        benchmark::DoNotOptimize(lines.lines().size());
        if (!lines.exitCode())
            state.SkipWithError("the stream did not end with its exit code");
    }
    state.SetBytesProcessed(state.iterations() * log.size());
}
BENCHMARK(BM_BuildEventStream16MBIn8KBChunks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
