// The browse tool's read parts over a page text of 1,048,576 UTF-16 units
// in lines of 80, a tenth of the lines with an emoji of several code
// points. The goal is 20 ms for one part.
//
// - `firstPart`: the part from offset 0 with the part size of a model of
//   128,000 tokens (96,000 characters), as the first read of a long page.
// - `lastPart`: the last part, from near the end, as the final read: the
//   whole text is counted either way.

#include "Core/Browser/BrowseTool.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vosk;

constexpr qsizetype pageUnits = 1024 * 1024;
constexpr qint64 partSize = 96'000;

const QString& pageText()
{
    static const QString text = [] {
        QString made;
        made.reserve(pageUnits + 100);
        for (int line = 0; made.size() < pageUnits; ++line) {
            QString row = QStringLiteral("Line %1 of the page, with words that carry on to fill it out: ").arg(line);
            if (line % 10 == 0)
                row += QString::fromUtf8("\U0001F44D\U0001F3FD ");
            while (row.size() < 79)
                row += u'x';
            made += row + u'\n';
        }
        made.truncate(pageUnits);
        return made;
    }();
    return text;
}

void firstPart(benchmark::State& state)
{
    const QString& text = pageText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BrowseTool::pagedText(text, 0, partSize));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size() * 2));
}

void lastPart(benchmark::State& state)
{
    const QString& text = pageText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BrowseTool::pagedText(text, 1'000'000, partSize));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size() * 2));
}

BENCHMARK(firstPart)->Unit(benchmark::kMillisecond);
BENCHMARK(lastPart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
