// Parsing a streamed MCP answer of server-sent events as it arrives in 16 KB
// chunks: one fifth small events, four fifths one long data line. The goal:
// 50 MB in under a second, in time linear in the size (the complexity
// report), however the line is cut. The anchor finds the same line feeds
// with memchr over the same chunks, the least any parser does.

#include "MCP/SSEParser.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <cstring>

namespace {

constexpr qsizetype chunkBytes = 16 * 1024;

// Small JSON-RPC notifications, then one long line, then the answer.
QByteArray eventStream(qsizetype totalBytes)
{
    const QByteArray small = R"(event: message
data: {"jsonrpc":"2.0","method":"notifications/progress","params":{"progressToken":1,"progress":50,"total":100}}

)";
    QByteArray stream;
    const qsizetype smallPart = totalBytes / 5;
    while (stream.size() < smallPart)
        stream += small;
    const qsizetype longLine = totalBytes - stream.size() - 64;
    stream += "data: " + QByteArray(longLine, 'x') + "\n\n";
    stream += "data: {\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}\n\n";
    return stream;
}

QList<QByteArray> chunksOf(const QByteArray& stream)
{
    QList<QByteArray> chunks;
    for (qsizetype offset = 0; offset < stream.size(); offset += chunkBytes)
        chunks.append(stream.mid(offset, chunkBytes));
    return chunks;
}

void SSEParserInChunks(benchmark::State& state)
{
    const QByteArray stream = eventStream(state.range(0));
    const QList<QByteArray> chunks = chunksOf(stream);
    for (auto _ : state) {
        // The long line is past the 8 MB cap of a session; raised here to read it.
        duzudevi::SSEParser parser(2 * stream.size());
        size_t events = 0;
        for (const QByteArray& chunk : chunks)
            events += parser.feed(chunk).size();
        events += parser.finish().size();
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetComplexityN(state.range(0));
}

void LineFeedsByMemchrAnchor(benchmark::State& state)
{
    const QByteArray stream = eventStream(state.range(0));
    const QList<QByteArray> chunks = chunksOf(stream);
    for (auto _ : state) {
        size_t lines = 0;
        for (const QByteArray& chunk : chunks) {
            const char* at = chunk.constData();
            const char* end = at + chunk.size();
            while ((at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at))))) {
                ++lines;
                ++at;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

constexpr int64_t megabytes = 1024 * 1024;

} // namespace

BENCHMARK(SSEParserInChunks)
    ->RangeMultiplier(2)
    ->Range(12 * megabytes + megabytes / 2, 50 * megabytes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(LineFeedsByMemchrAnchor)->Arg(50 * megabytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
