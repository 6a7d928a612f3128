// How fast the integrations store hands out a large server's catalog: the
// first read of a 1 MB "catalog.json" of 1,000 tools (goal under 50 ms) and
// later reads from the store's cache (goal under 0.1 ms), and the agent-facing
// names of 1,000 tools (goal under 2 ms). The anchors, measured in the same
// run: parsing the same bytes into a plain JSON value, and sorting the same
// names.

#include "Integrations/IntegrationJson.h"
#include "Integrations/IntegrationNames.h"
#include "Integrations/IntegrationStore.h"
#include "Json/JsonText.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace duzudevi;

constexpr int toolCount = 1000;
// Names the folder StoreFolder writes and is the key readCatalog asks for, so both must use this
// one value.
const QString integrationID = QStringLiteral("6F1C2B3A-0000-4000-8000-000000000001");

// About 1 KB per tool: a description and a schema of a few properties, as
// large servers send them.
IntegrationCatalog largeCatalog()
{
    IntegrationCatalog catalog;
    catalog.server = MCPImplementation{QStringLiteral("large"), {}, QStringLiteral("1.0"), {}, {}, {}};
    for (int index = 0; index < toolCount; ++index) {
        CatalogTool tool;
        // Index 7 gives "tool_0007_delete" and index 8 "tool_0008_list". The padding to four
        // digits makes the order by name match the order by number.
        tool.name = QStringLiteral("tool_%1_%2").arg(index, 4, 10, QLatin1Char('0')).arg(index % 7 ? "list" : "delete");
        // About 280 to 300 characters, which together with the six described properties below
        // makes up most of a tool's size.
        tool.description = QStringLiteral("Does thing number %1 of the server. ").arg(index).repeated(8);
        JSONValue::Object properties;
        for (int property = 0; property < 6; ++property)
            properties.emplace(QStringLiteral("field_%1").arg(property),
                               JSONValue::object({{QStringLiteral("type"), QStringLiteral("string")},
                                                  {QStringLiteral("description"), QStringLiteral("A field of the request.")}}));
        tool.inputSchema = JSONValue::object({{QStringLiteral("type"), QStringLiteral("object")},
                                              {QStringLiteral("properties"), JSONValue(properties)}});
        tool.annotations = ToolAnnotations{{}, index % 2 == 0, {}, {}, {}};
        catalog.tools.push_back(std::move(tool));
    }
    // The padded names already come out in this order; the sort keeps the catalog ordered by name
    // should the naming change.
    std::sort(catalog.tools.begin(), catalog.tools.end(),
              [](const CatalogTool& left, const CatalogTool& right) { return left.name < right.name; });
    // A fixed time, so that the encoded bytes are the same in each run.
    catalog.fetchedAt = Date::fromUnixSeconds(1772360430);
    return catalog;
}

// A temporary integrations folder with one written catalog. The bytes are kept so that the
// benchmarks can report sizes and rates, and the folder is removed with the object, so it must
// outlive any store that reads from it.
struct StoreFolder {
    QTemporaryDir root;
    QByteArray bytes;

    StoreFolder()
    {
        const QString folder = root.filePath(QStringLiteral("ZRIntegrations/") + integrationID);
        QDir().mkpath(folder);
        bytes = IntegrationJson::encode(largeCatalog().toJson());
        // The file is closed when the constructor ends, which flushes it before any benchmark
        // opens it.
        QFile file(folder + QStringLiteral("/catalog.json"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    // Must name the same directory the constructor wrote to, or a store would find no catalog.
    IntegrationStoreSetup setup() const
    {
        return {root.filePath(QStringLiteral("ZRIntegrations")), [](const QString&) { return std::optional<QString>(); }, {}};
    }
};

// The read goes through the store's lock, so the cost of taking it is part of both the first and
// the cached reads.
std::optional<IntegrationCatalog> readCatalog(IntegrationStore& store)
{
    return store.withLock([](IntegrationStore::Locked& locked) { return locked.readCatalog(integrationID); });
}

void catalogFirstRead(benchmark::State& state)
{
    const StoreFolder folder;
    for (auto _ : state) {
        // A new store in each iteration has nothing cached, so each read has to decode the file
        // again. The file is written once, before the loop.
        IntegrationStore store(folder.setup());
        std::optional<IntegrationCatalog> catalog = readCatalog(store);
        // Without this check, a catalog that failed to read would be timed as a very quick read.
        if (!catalog || catalog->tools.size() != toolCount)
            state.SkipWithError("the catalog did not read");
        benchmark::DoNotOptimize(catalog);
    }
    state.SetBytesProcessed(state.iterations() * folder.bytes.size());
    state.counters["catalogBytes"] = double(folder.bytes.size());
}
BENCHMARK(catalogFirstRead)->Unit(benchmark::kMillisecond);

void catalogFirstReadAnchorPlainParse(benchmark::State& state)
{
    const StoreFolder folder;
    for (auto _ : state) {
        // The file is opened and read inside the loop, as a first read must do, so the difference
        // from catalogFirstRead lies in what the store does beyond reading and plain parsing.
        QFile file(folder.setup().directory.value() + u'/' + integrationID + QStringLiteral("/catalog.json"));
        file.open(QIODevice::ReadOnly);
        Json parsed = JsonText::parse(file.readAll());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * folder.bytes.size());
}
BENCHMARK(catalogFirstReadAnchorPlainParse)->Unit(benchmark::kMillisecond);

void catalogFromCache(benchmark::State& state)
{
    const StoreFolder folder;
    IntegrationStore store(folder.setup());
    // This untimed read fills the cache; the loop then has to use the same store.
    readCatalog(store);
    for (auto _ : state) {
        std::optional<IntegrationCatalog> catalog = readCatalog(store);
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(catalogFromCache)->Unit(benchmark::kMicrosecond);

QStringList toolNameList()
{
    QStringList names;
    for (const CatalogTool& tool : largeCatalog().tools)
        names.append(tool.name);
    // Some names that meet once made file-safe, so some are hashed.
    for (int index = 0; index < 20; ++index)
        names[index * 7] = QStringLiteral("tool.%1").arg(index);
    // The names "tool.3" and "tool_3" differ only in the character that is replaced. Both loops
    // write positions 56 and 133, where this one wins, so "tool.8" and "tool.19" drop out and 18
    // such pairs remain among the 1,000 names.
    for (int index = 0; index < 20; ++index)
        names[index * 11 + 1] = QStringLiteral("tool_%1").arg(index);
    return names;
}

void toolNamesOfAThousandTools(benchmark::State& state)
{
    // Built before the loop, since making the list builds a whole catalog.
    const QStringList names = toolNameList();
    for (auto _ : state) {
        std::map<QString, QString> agentNames = IntegrationNames::toolNames(QStringLiteral("large"), names);
        benchmark::DoNotOptimize(agentNames);
    }
}
BENCHMARK(toolNamesOfAThousandTools)->Unit(benchmark::kMillisecond);

void toolNamesAnchorSort(benchmark::State& state)
{
    const QStringList names = toolNameList();
    for (auto _ : state) {
        // Sorting works in place, so each iteration starts from a copy in the unsorted order. The
        // strings are shared until the sort detaches the list, which makes that copying part of
        // the timed work.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(toolNamesAnchorSort)->Unit(benchmark::kMillisecond);

} // namespace

// The library's own main is enough, as these benchmarks call the store directly and wait on no
// event loop.
BENCHMARK_MAIN();
