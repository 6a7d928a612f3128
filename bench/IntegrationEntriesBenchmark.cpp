// How fast the agent's view of the connected integrations is made, as it is
// for every tool list: the entries of 20 integrations of 100 tools each from
// a store whose catalogs are cached (goal under 5 ms), and the model's input
// schemas of 2,000 tools of about 5 KB each (goal under 50 ms), normalised
// and taken from the cache that keeps them per catalog; the whole groups of
// those tools with the cache filled and empty, and the list of them a
// request in the Messages format sends. The anchor, measured in the same
// run: converting the same schemas to plain JSON values unchanged.

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AgentTools/IntegrationSchema.h"
#include "Core/Integrations/AgentTools/IntegrationSchemaCache.h"

#include "WireFormats/DeferredTools.h"
#include "Integrations/IntegrationStore.h"
#include "Json/JsonText.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

using namespace duzudevi;

constexpr int integrationCount = 20;
constexpr int toolsPerIntegration = 100;
constexpr int schemaToolCount = 2000;

JSONValue stringProperty(int index)
{
    return JSONValue::object({
        {QStringLiteral("type"), "string"},
        {QStringLiteral("description"), QStringLiteral("The %1th field of the request, as the service names it. ").arg(index).repeated(2)},
        {QStringLiteral("maxLength"), 200},
        {QStringLiteral("format"), "uri"},
    });
}

// About 5 KB once written: twenty properties with long descriptions, an
// enumeration, a nested object, an array of them and alternatives.
JSONValue largeSchema(int seed)
{
    JSONValue::Object properties;
    for (int index = 0; index < 20; ++index)
        properties.emplace(QStringLiteral("field_%1_%2").arg(seed % 13).arg(index), stringProperty(index));
    properties.emplace(QStringLiteral("state"), JSONValue::object({
                                                    {QStringLiteral("enum"), JSONValue::array({"open", "closed", "merged"})},
                                                    {QStringLiteral("description"), "Which issues."},
                                                }));
    const JSONValue nested = JSONValue::object({
        {QStringLiteral("type"), "object"},
        {QStringLiteral("properties"), JSONValue::object({{QStringLiteral("name"), stringProperty(1)},
                                                          {QStringLiteral("count"), JSONValue::object({{QStringLiteral("type"), "integer"},
                                                                                                       {QStringLiteral("minimum"), 0}})}})},
        {QStringLiteral("required"), JSONValue::array({"name"})},
    });
    properties.emplace(QStringLiteral("owner"), nested);
    properties.emplace(QStringLiteral("labels"), JSONValue::object({{QStringLiteral("type"), "array"},
                                                                    {QStringLiteral("items"), nested},
                                                                    {QStringLiteral("minItems"), 1}}));
    return JSONValue::object({
        {QStringLiteral("type"), "object"},
        {QStringLiteral("$schema"), "https://json-schema.org/draft/2020-12/schema"},
        {QStringLiteral("properties"), JSONValue(std::move(properties))},
        {QStringLiteral("required"), JSONValue::array({"state"})},
        {QStringLiteral("anyOf"), JSONValue::array({JSONValue::object({{QStringLiteral("properties"),
                                                                        JSONValue::object({{QStringLiteral("extra"), stringProperty(99)}})}}),
                                                    JSONValue::object({{QStringLiteral("required"), JSONValue::array({"owner"})}})})},
        {QStringLiteral("additionalProperties"), false},
    });
}

CatalogTool toolOf(const QString& name, int seed, bool largeSchemas)
{
    CatalogTool tool;
    tool.name = name;
    tool.description = QStringLiteral("Does thing number %1 of the service.").arg(seed);
    tool.inputSchema = largeSchemas ? largeSchema(seed)
                                    : JSONValue::object({{QStringLiteral("type"), "object"},
                                                         {QStringLiteral("properties"), JSONValue::object({{QStringLiteral("id"), stringProperty(0)}})}});
    tool.annotations = ToolAnnotations{{}, seed % 2 == 0, {}, {}, {}};
    return tool;
}

// A store of 20 servers of 100 tools each, every catalog read once.
struct FilledStore {
    QTemporaryDir root;
    IntegrationStore store{IntegrationStoreSetup{root.filePath(QStringLiteral("ZRIntegrations")),
                                                 [](const QString&) { return std::optional<QString>(); }, {}}};

    explicit FilledStore(bool largeSchemas = false)
    {
        for (int integration = 0; integration < integrationCount; ++integration) {
            Integration made;
            made.id = QStringLiteral("6F1C2B3A-0000-4000-8000-%1").arg(integration, 12, 10, QLatin1Char('0'));
            made.slug = QStringLiteral("service_%1").arg(integrationCount - integration);
            made.name = QStringLiteral("Service %1").arg(integration);
            made.kind = IntegrationKind::mcp({QUrl(QStringLiteral("https://mcp.example.com/") + made.slug), MCPAuth::none()});
            IntegrationCatalog catalog;
            catalog.fetchedAt = Date::fromUnixSeconds(1772360430);
            catalog.supportsResources = integration % 4 == 0;
            for (int index = 0; index < toolsPerIntegration; ++index)
                catalog.tools.push_back(
                    toolOf(QStringLiteral("tool_%1_%2").arg(index % 9).arg(index), index, largeSchemas));
            store.add(made, catalog, std::nullopt);
        }
        for (const Integration& integration : store.integrationsOn(std::nullopt))
            store.catalog(integration);
    }
};

void entriesOfTwentyIntegrations(benchmark::State& state)
{
    FilledStore filled;
    for (auto _ : state) {
        std::vector<vosk::IntegrationTools::Entry> entries = vosk::IntegrationTools::entries(std::nullopt, filled.store);
        if (entries.size() != integrationCount)
            state.SkipWithError("the entries are missing");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(entriesOfTwentyIntegrations)->Unit(benchmark::kMillisecond);

std::vector<JSONValue> largeSchemas()
{
    std::vector<JSONValue> schemas;
    for (int index = 0; index < schemaToolCount; ++index)
        schemas.push_back(largeSchema(index));
    return schemas;
}

void modelSchemasOfTwoThousandTools(benchmark::State& state)
{
    const std::vector<JSONValue> schemas = largeSchemas();
    for (auto _ : state) {
        for (const JSONValue& schema : schemas) {
            QByteArray forModel = vosk::IntegrationTools::modelInputSchema(schema);
            benchmark::DoNotOptimize(forModel);
        }
    }
    state.counters["schemaBytes"] = double(schemas.front().jsonString().toUtf8().size());
    state.counters["normalisedBytes"] = double(vosk::IntegrationTools::modelInputSchema(schemas.front()).size());
}
BENCHMARK(modelSchemasOfTwoThousandTools)->Unit(benchmark::kMillisecond);

// The tool list's groups of the same 2,000 tools (20 integrations of 100,
// with the large schemas), made as every tool list makes them: entries from
// the store, then the groups with their schemas from a cache that an earlier
// list filled, as it is from the second tool list of the app on.
void toolListGroupsOfTwoThousandTools(benchmark::State& state)
{
    FilledStore filled(true);
    vosk::IntegrationTools::IntegrationSchemaCache schemas;
    vosk::IntegrationTools::deferredToolGroups(vosk::IntegrationTools::entries(std::nullopt, filled.store), schemas);
    const int normalisedAtFirst = schemas.normalisedCount();
    std::size_t tools = 0;
    for (auto _ : state) {
        std::vector<DeferredToolGroup> groups
            = vosk::IntegrationTools::deferredToolGroups(vosk::IntegrationTools::entries(std::nullopt, filled.store), schemas);
        tools = 0;
        for (const DeferredToolGroup& group : groups)
            tools += group.tools.size();
        benchmark::DoNotOptimize(groups);
    }
    if (tools < std::size_t(schemaToolCount) || schemas.normalisedCount() != normalisedAtFirst)
        state.SkipWithError("the groups lack tools or normalised their schemas again");
    state.counters["tools"] = double(tools);
}
BENCHMARK(toolListGroupsOfTwoThousandTools)->Unit(benchmark::kMillisecond);

// The same groups with a cache that has seen no list yet, made afresh each
// time: every schema normalised, as every tool list did before the cache.
void toolListGroupsOfTwoThousandToolsColdCache(benchmark::State& state)
{
    FilledStore filled(true);
    for (auto _ : state) {
        vosk::IntegrationTools::IntegrationSchemaCache schemas;
        std::vector<DeferredToolGroup> groups
            = vosk::IntegrationTools::deferredToolGroups(vosk::IntegrationTools::entries(std::nullopt, filled.store), schemas);
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(toolListGroupsOfTwoThousandToolsColdCache)->Unit(benchmark::kMillisecond);

// What the groups cost a request in the Messages format, which lists every
// deferred tool: the 2,000 definitions of a tool list with the cache filled,
// sorted by name and each written out with "defer_loading".
void messagesToolsOfTwoThousandTools(benchmark::State& state)
{
    FilledStore filled(true);
    vosk::IntegrationTools::IntegrationSchemaCache schemas;
    const std::vector<DeferredToolGroup> groups
        = vosk::IntegrationTools::deferredToolGroups(vosk::IntegrationTools::entries(std::nullopt, filled.store), schemas);
    std::size_t tools = 0;
    for (auto _ : state) {
        std::vector<Json> definitions = DeferredTools::messagesTools({}, groups, {});
        tools = definitions.size();
        benchmark::DoNotOptimize(definitions);
    }
    if (tools < std::size_t(schemaToolCount))
        state.SkipWithError("the request lacks tools");
}
BENCHMARK(messagesToolsOfTwoThousandTools)->Unit(benchmark::kMillisecond);

// What the schemas alone cost a tool list with the cache filled: each looked
// up for its catalog and handed out, its text shared, as a group takes it.
void modelSchemasFromTheCache(benchmark::State& state)
{
    FilledStore filled(true);
    const std::vector<vosk::IntegrationTools::Entry> entries = vosk::IntegrationTools::entries(std::nullopt, filled.store);
    vosk::IntegrationTools::IntegrationSchemaCache schemas;
    vosk::IntegrationTools::deferredToolGroups(entries, schemas);
    for (auto _ : state) {
        for (const vosk::IntegrationTools::Entry& entry : entries) {
            auto shared = schemas.modelInputSchemas(entry.integration.id, entry.tools);
            benchmark::DoNotOptimize(shared);
        }
    }
}
BENCHMARK(modelSchemasFromTheCache)->Unit(benchmark::kMillisecond);

void modelSchemasAnchorPlainConversion(benchmark::State& state)
{
    const std::vector<JSONValue> schemas = largeSchemas();
    for (auto _ : state) {
        for (const JSONValue& schema : schemas) {
            Json plain = schema.toJson();
            benchmark::DoNotOptimize(plain);
        }
    }
}
BENCHMARK(modelSchemasAnchorPlainConversion)->Unit(benchmark::kMillisecond);

// A second anchor: the same schemas already normalised, only copied (and the
// copies freed), the least a tool list cost while its definitions were JSON
// trees, even with the normalised schemas kept from one list to the next.
void modelSchemasAnchorCopyOfNormalised(benchmark::State& state)
{
    std::vector<Json> made;
    for (const JSONValue& schema : largeSchemas())
        made.push_back(JsonText::parse(vosk::IntegrationTools::modelInputSchema(schema)));
    for (auto _ : state) {
        for (const Json& schema : made) {
            Json copy = schema;
            benchmark::DoNotOptimize(copy);
        }
    }
    state.counters["normalisedBytes"] = double(made.front().dump().size());
}
BENCHMARK(modelSchemasAnchorCopyOfNormalised)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
