// How fast a web API's OpenAPI document becomes its catalog, and how large the
// stored catalog grows: GitHub's published documents (about 11 and 13 MB, about
// 1,000 operations each, every parameter and body schema inlined), read
// by OpenAPIDocument::read and turned into the catalog as the registry stores
// it. The goal is under 1 s for the 10 MB document, with a stored catalog under
// five times its size (the `catalog_ratio` counter). The anchor is parsing the
// same bytes into a JSON tree alone, which every reading starts with.
//
// The documents come with the tests' npm packages: run scripts/setup first.

#include "Integrations/IntegrationCatalog.h"
#include "Json/JsonText.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

using duzudevi::IntegrationCatalog;
using duzudevi::OpenAPIDocument;
namespace JsonText = duzudevi::JsonText;

QByteArray publishedDocument(const char* fileName)
{
    QFile file(QStringLiteral(TARNWICK_OPENAPI_DOCUMENTS "/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

const char* const documentNames[] = {"ghes-3.17.json", "api.github.com.json"};

void readIntoCatalog(benchmark::State& state)
{
    const QByteArray bytes = publishedDocument(documentNames[state.range(0)]);
    if (bytes.isEmpty()) {
        state.SkipWithError("the published documents are missing: run scripts/setup");
        return;
    }
    const QUrl documentURL(QStringLiteral("https://example.com/openapi.json"));
    qsizetype catalogBytes = 0;
    for (auto _ : state) {
        const OpenAPIDocument reading = OpenAPIDocument::read(bytes, documentURL, {QStringLiteral("request")});
        const IntegrationCatalog catalog = OpenAPIDocument::catalog(reading, QStringLiteral("GitHub"),
                                                                    QUrl(QStringLiteral("https://api.github.com")));
        state.PauseTiming();
        catalogBytes = JsonText::compact(catalog.toJson()).size();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["document_MB"] = double(bytes.size()) / 1e6;
    state.counters["catalog_MB"] = double(catalogBytes) / 1e6;
    state.counters["catalog_ratio"] = double(catalogBytes) / double(bytes.size());
}

void parseOnlyAnchor(benchmark::State& state)
{
    const QByteArray bytes = publishedDocument(documentNames[state.range(0)]);
    if (bytes.isEmpty()) {
        state.SkipWithError("the published documents are missing: run scripts/setup");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonText::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(readIntoCatalog)->ArgName("document")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnlyAnchor)->ArgName("document")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
