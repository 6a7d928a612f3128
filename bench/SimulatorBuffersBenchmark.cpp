// The simulator service's byte buffers. Taking 100,000 lines out of a 10 MB
// buffer must not be quadratic (the goal: under 100 ms), and a 100 MB single
// line fed in 64 KiB chunks must take time linear in its size (the
// complexity report), however long the line grows before its end.

#include "RADurerirEdad/Data/ConsumableBuffer.h"
#include "RADurerirEdad/Data/LineConsumer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace radureriredad;

void ConsumableBufferLines(benchmark::State& state)
{
    const qsizetype lines = state.range(0);
    // 100 bytes a line: 10 MB for 100,000 lines.
    const QByteArray line = QByteArray(99, 'l') + '\n';
    QByteArray text;
    text.reserve(lines * line.size());
    for (qsizetype index = 0; index < lines; ++index)
        text += line;
    for (auto _ : state) {
        ConsumableBuffer buffer;
        buffer.consumeData(text);
        qsizetype taken = 0;
        while (buffer.consumeLineData())
            ++taken;
        benchmark::DoNotOptimize(taken);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(ConsumableBufferLines)->Arg(100000)->Unit(benchmark::kMillisecond);

void LineConsumerLongLine(benchmark::State& state)
{
    const qsizetype total = state.range(0);
    const QByteArray chunk(64 * 1024, 'x');
    for (auto _ : state) {
        qsizetype delivered = 0;
        LineConsumer consumer(nullptr, [&delivered](const QByteArray& line) { delivered += line.size(); });
        for (qsizetype fed = 0; fed < total; fed += chunk.size())
            consumer.consumeData(chunk);
        consumer.consumeEndOfFile();
        benchmark::DoNotOptimize(delivered);
    }
    state.SetComplexityN(total);
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(LineConsumerLongLine)->RangeMultiplier(4)->Range(1 << 20, 100 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
