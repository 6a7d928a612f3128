// How fast a command's output is captured: 50 MB written into one output
// sink (15,000 characters of head and of tail, the rest counted) in 1-byte
// chunks, as a program printing byte by byte hands them over, and in 64 KiB
// chunks, the most one read takes from the pipe; plain ASCII lines, and lines
// with accented letters and emoji (multi-byte sequences, split between
// chunks in the 1-byte case). The time should grow linearly with the output.

#include "Core/Shell/ShellOutputSink.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>

namespace {

constexpr qsizetype outputSize = 50 * 1000 * 1000;

QByteArray outputOf(const QByteArray& line)
{
    QByteArray output;
    output.reserve(outputSize + line.size());
    while (output.size() < outputSize)
        output.append(line);
    output.truncate(outputSize);
    return output;
}

const QByteArray& asciiOutput()
{
    static const QByteArray output = outputOf("compiling src/module/file.cpp [ 42%] warning: unused variable 'x'\n");
    return output;
}

const QByteArray& unicodeOutput()
{
    static const QByteArray output = outputOf("résumé naïve café — ✓ done 🚀 in 1.2 s, ünïcödé everywhere\n");
    return output;
}

void captureOutput(benchmark::State& state, const QByteArray& output)
{
    const qsizetype chunkSize = state.range(0);
    for (auto _ : state) {
        vosk::ShellOutputSink sink;
        for (qsizetype offset = 0; offset < output.size(); offset += chunkSize)
            sink.append(QByteArrayView(output.constData() + offset, std::min(chunkSize, output.size() - offset)));
        benchmark::DoNotOptimize(sink.text());
    }
    state.SetBytesProcessed(state.iterations() * output.size());
}

void asciiCapture(benchmark::State& state)
{
    captureOutput(state, asciiOutput());
}

void unicodeCapture(benchmark::State& state)
{
    captureOutput(state, unicodeOutput());
}

} // namespace

BENCHMARK(asciiCapture)->Arg(1)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(unicodeCapture)->Arg(1)->Arg(65536)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
