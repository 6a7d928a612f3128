// How fast the agent reads a kept integration result: one page of a 10 MB,
// 200,000-line kept output through the read_integration_output handler, as
// each call does it (the whole file read and split again). By lines: the
// first page and a page from the middle. By pattern: a case-insensitive
// expression that only a few lines match (every line is tested), one that
// most lines match (the page fills at once), and an invalid expression
// (plain text). Goal: under 100 ms a page. The file is made once per run in a
// temporary folder.

#include "Core/Integrations/Calls/KeptOutput.h"
#include "Core/Integrations/Calls/ReadIntegrationOutput.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int lineCount = 200'000;
const QString chatID = QStringLiteral("chat-bench");

struct KeptFixture {
    QTemporaryDir folder;
    QString id;

    KeptFixture()
    {
        QString text;
        text.reserve(10'500'000);
        for (int number = 1; number <= lineCount; ++number) {
            const QString marker = number % 5000 == 0 ? QStringLiteral("ERROR timeout") : QStringLiteral("ok");
            text += QStringLiteral("16:00:00.000 req ") + QString::number(number).rightJustified(6, u'0')
                + QStringLiteral(" GET /items status ") + marker + QStringLiteral(" 12ms\n");
        }
        id = vosk::IntegrationTools::keepOutput(text, chatID, folder.path());
    }
};

const KeptFixture& fixture()
{
    static const KeptFixture kept;
    return kept;
}

void readPage(benchmark::State& state, duzudevi::Json input)
{
    input["id"] = fixture().id.toStdString();
    const QString folder = fixture().folder.path();
    for (auto _ : state) {
        const vosk::PackToolOutcome outcome = vosk::IntegrationTools::readOutput(input, chatID, folder);
        if (!outcome.success)
            state.SkipWithError(outcome.message.toStdString().c_str());
        benchmark::DoNotOptimize(outcome.message);
    }
}

void firstPage(benchmark::State& state)
{
    readPage(state, duzudevi::Json::object());
}

void middlePage(benchmark::State& state)
{
    readPage(state, {{"offset", 100'000}});
}

void rareMatches(benchmark::State& state)
{
    readPage(state, {{"pattern", "error\\s+time"}});
}

void commonMatches(benchmark::State& state)
{
    readPage(state, {{"pattern", "status ok"}});
}

void plainTextPattern(benchmark::State& state)
{
    readPage(state, {{"pattern", "[ERROR"}});
}

} // namespace

BENCHMARK(firstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(middlePage)->Unit(benchmark::kMillisecond);
BENCHMARK(rareMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(commonMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(plainTextPattern)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
