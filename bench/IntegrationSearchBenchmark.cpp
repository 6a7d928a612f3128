// How fast the agent finds a connected service's tool and how fast a call's
// status line is made. Goals: the search index built over 2,000 tools (20
// integrations of 100 tools, about 100 tokens each) and one query answered,
// under 30 ms; the status line of a call of one service's tool, resolved
// through an integrations store of 20 integrations x 100 tools, under 1 ms.
// The anchor, measured in the same run: tokenising the same tools' texts
// alone.

#include "Core/Integrations/AgentTools/IntegrationActionLine.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AgentTools/IntegrationSearch.h"
#include "Core/Integrations/AgentTools/IntegrationToolSearch.h"

#include "Integrations/IntegrationStore.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <numeric>

namespace {

using namespace duzudevi;
using namespace vosk;

// The listing benchmark names "service19", the last slug made from this count, so change the two
// together.
constexpr int integrationCount = 20;
constexpr int toolsPerIntegration = 100;

// Each piece of the literal but the last ends with a space, because adjacent literals are joined
// before the split. Without it "card" and "event" would become the single word "cardevent".
const QStringList vocabulary = QStringLiteral(
    "create update delete list get search issue issues pull request comment label milestone project board card "
    "event calendar attendee reminder contact email message thread channel user team member repository branch "
    "commit file folder document page block database record row column invoice payment customer order product "
    "price subscription ticket incident alert metric dashboard report query filter sort limit cursor page size "
    "owner name title description status state priority assignee reviewer due date time zone location address "
    "the a of to for with from by in on at and or returns given optional required identifier unique value")
                                   .split(u' ');

// A deterministic stream of words so that every run indexes the same text.
class Words {
public:
    QString next()
    {
        // The unsigned 64-bit state wraps on overflow, which is well defined and part of how the
        // generator works. Every call moves the state on, so adding or removing one draw changes
        // all the text after it.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift drops the low 33 bits, which repeat in short cycles in a generator of this
        // kind; the lowest one merely alternates. The remainder is taken unsigned, so the index
        // stays within the list.
        return vocabulary[qsizetype((m_state >> 33) % quint64(vocabulary.size()))];
    }
    QString sentence(int count)
    {
        QStringList words;
        for (int index = 0; index < count; ++index)
            words.append(next());
        return words.join(u' ');
    }

private:
    quint64 m_state = 42;
};

CatalogTool tool(int index, Words& words)
{
    CatalogTool made;
    // The index at the end keeps names unique within a catalog even when the same two words are
    // drawn twice, as in "create_issue_3" and "create_issue_57". The name map in entries() is
    // keyed by these names and would drop a repeated one.
    made.name = words.next() + u'_' + words.next() + u'_' + QString::number(index);
    made.title = words.sentence(3);
    made.description = words.sentence(40);
    JSONValue::Object properties;
    // The number after the word keeps the five keys distinct. If "status" were drawn twice,
    // "status0" and "status1" would both stay, where emplace would ignore a second plain "status".
    for (int property = 0; property < 5; ++property)
        properties.emplace(words.next() + QString::number(property),
                           JSONValue::object({{QStringLiteral("type"), QStringLiteral("string")},
                                              {QStringLiteral("description"), words.sentence(8)}}));
    made.inputSchema = JSONValue::object(
        {{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), JSONValue(properties)}});
    return made;
}

Integration integration(int index)
{
    Integration made;
    made.id = QStringLiteral("6F1C2B3A-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
    made.slug = QStringLiteral("service%1").arg(index);
    made.name = QStringLiteral("Service %1").arg(index);
    made.kind = IntegrationKind::mcp({QUrl(QStringLiteral("https://mcp.example.com/") + made.slug), MCPAuth::none()});
    made.addedAt = Date::fromUnixSeconds(1772360430);
    return made;
}

// The word stream is taken by reference and carries on from one catalog to the next, so each
// integration gets different tools. A copy would give all of them the same text.
IntegrationCatalog catalog(Words& words)
{
    IntegrationCatalog made;
    for (int index = 0; index < toolsPerIntegration; ++index)
        made.tools.push_back(tool(index, words));
    // No two names are equal, so the sorted order is fully determined even though std::sort does
    // not keep equal elements in order.
    std::sort(made.tools.begin(), made.tools.end(),
              [](const CatalogTool& left, const CatalogTool& right) { return left.name < right.name; });
    made.fetchedAt = Date::fromUnixSeconds(1772360430);
    return made;
}

std::vector<IntegrationTools::Entry> entries()
{
    Words words;
    std::vector<IntegrationTools::Entry> made;
    for (int index = 0; index < integrationCount; ++index) {
        IntegrationTools::Entry entry;
        entry.integration = integration(index);
        entry.catalog = catalog(words);
        entry.tools = entry.catalog.tools;
        // Maps a tool's own name to the name with its service in front, for example
        // "create_issue_3" to "service0__create_issue_3". Tools of different services may share a
        // name, and the slug tells them apart.
        for (const CatalogTool& each : entry.tools)
            entry.names.emplace(each.name, entry.integration.slug + QStringLiteral("__") + each.name);
        made.push_back(std::move(entry));
    }
    return made;
}

void SearchIndexBuildAndQuery(benchmark::State& state)
{
    // Made before the loop, so that generating the 2,000 tools is not timed. Each iteration hands
    // the plain entries to findTools again, which is why the figure includes building the index.
    const std::vector<IntegrationTools::Entry> all = entries();
    const QString query = QStringLiteral("create a comment on a pull request");
    for (auto _ : state) {
        const std::vector<IntegrationTools::ToolHit> hits = IntegrationTools::findTools(query, all, 5);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(SearchIndexBuildAndQuery)->Unit(benchmark::kMillisecond);

// The whole handler of search_integration_tools: the index, the query and the
// five found tools' texts with their schemas.
void SearchHandler(benchmark::State& state)
{
    const std::vector<IntegrationTools::Entry> all = entries();
    const Json input{{"query", "create a comment on a pull request"}};
    for (auto _ : state) {
        const PackToolOutcome outcome = IntegrationTools::search(input, all);
        benchmark::DoNotOptimize(outcome.message.data());
    }
}
BENCHMARK(SearchHandler)->Unit(benchmark::kMillisecond);

void TokenizeAnchor(benchmark::State& state)
{
    const std::vector<IntegrationTools::Entry> all = entries();
    QStringList texts;
    for (const IntegrationTools::Entry& entry : all) {
        for (const CatalogTool& each : entry.tools) {
            // The title and description are optional and are read here without a check, which
            // relies on tool() setting both for every tool.
            texts.append({each.name, *each.title, *each.description});
            IntegrationSearch::schemaWords(each.inputSchema, texts);
        }
    }
    qsizetype count = 0;
    for (auto _ : state) {
        // Reset on each pass, so that after the loop the count is that of a single pass. Otherwise
        // the reported tokens would grow with the number of iterations the library chooses.
        count = 0;
        for (const QString& text : texts)
            count += IntegrationSearch::tokenize(text).size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["tokens"] = double(count);
    // The qsizetype(0) seed sets the type the sum is kept in; a plain 0 would add up in int.
    // QString::size() counts UTF-16 units, which equal characters for this plain English text.
    state.counters["characters"] = double(std::accumulate(texts.cbegin(), texts.cend(), qsizetype(0),
                                                          [](qsizetype sum, const QString& text) { return sum + text.size(); }));
}
BENCHMARK(TokenizeAnchor)->Unit(benchmark::kMillisecond);

// The root is declared before the store because the store's path is built from it, and it is
// removed only after the store is gone.
struct StoreFolder {
    QTemporaryDir root;
    IntegrationStore store{IntegrationStoreSetup{root.filePath(QStringLiteral("ZRIntegrations")), {}, {}}};
    QString lastToolName;

    StoreFolder()
    {
        // A fresh stream starts from the same state as the one in entries(), and catalogs are
        // drawn in the same order, so the store holds the same tools as the search benchmarks use.
        Words words;
        for (int index = 0; index < integrationCount; ++index) {
            const IntegrationCatalog made = catalog(words);
            store.add(integration(index), made, std::nullopt);
            // Overwritten on every pass, so it ends as the tool of service19 that sorts last by
            // name, in the form slug, two underscores, tool name.
            lastToolName = integration(index).slug + QStringLiteral("__") + made.tools.back().name;
        }
    }
};

void ActionLineOfAServiceTool(benchmark::State& state)
{
    StoreFolder folder;
    const AgentTool call{folder.lastToolName, Json::object(), std::nullopt, QStringLiteral("call-1")};
    for (auto _ : state) {
        const std::optional<QString> line = IntegrationTools::actionLine(call, false, folder.store);
        // The line is read through the optional on the next statement without a check, so the call
        // has to be one that actionLine answers with a value. That is why it names a tool the
        // folder really stored.
        benchmark::DoNotOptimize(line->data());
    }
}
// Reported in microseconds, so the goal of 1 ms reads as 1,000 here.
BENCHMARK(ActionLineOfAServiceTool)->Unit(benchmark::kMicrosecond);

void ActionLineOfAListing(benchmark::State& state)
{
    StoreFolder folder;
    const AgentTool call{QStringLiteral("search_integration_tools"), Json{{"integration", "service19"}}, std::nullopt,
                         QStringLiteral("call-1")};
    for (auto _ : state) {
        const std::optional<QString> line = IntegrationTools::actionLine(call, true, folder.store);
        benchmark::DoNotOptimize(line->data());
    }
}
BENCHMARK(ActionLineOfAListing)->Unit(benchmark::kMicrosecond);

} // namespace

// This main makes no Qt application object, so code timed in this program cannot count on a
// running event loop.
BENCHMARK_MAIN();
