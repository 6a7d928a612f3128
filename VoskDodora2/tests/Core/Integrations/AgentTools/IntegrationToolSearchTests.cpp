/*
 * These tests cover the two tool calls built on the index: search, which describes the tools it
 * finds or lists an integration's tools, and searchAndLoad, which answers with names to load. Both
 * take the model's JSON input and the integrations that are on, narrow these by the integration
 * field and then look for the query. Messages are compared word for word, since the text is what
 * the model reads. The fixtures give each tool an agent-facing name made of slug, two underscores
 * and server name, and the expected strings rely on it.
 */
#include "Core/Integrations/AgentTools/IntegrationToolSearch.h"

#include "Core/Integrations/AgentTools/IntegrationListings.h"

#include "Core/Integrations/AgentTools/IntegrationEntryFixtures.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_tool_search_tests {
namespace {

using duzudevi::Json;
using duzudevi::JSONValue;
using namespace integration_entry_fixtures;
using namespace IntegrationTools;

// "Headline" appears nowhere but in this description, so a hit on that word proves that the schema
// was searched. The type is written first here, while the printed schema has its keys in
// alphabetical order.
JSONValue issueSchema()
{
    return JSONValue::object({
        {"type", "object"},
        {"required", JSONValue::array({"title"})},
        {"properties", JSONValue::object({{"title", JSONValue::object({{"type", "string"}, {"description", "Headline"}})}})},
    });
}

// The details matter to the expected messages: the spaces and line break around "Opens a new
// issue." must be trimmed, close_issue has no title and shows as "Close issue", and list_events
// alone is marked as only reading. A change here changes strings in several tests.
std::vector<Entry> twoIntegrations()
{
    return {
        entry("calendar", "Calendar",
              {readOnly(catalogTool("list_events", "List events", "Lists the events of a day.")),
               catalogTool("create_event", "Create event", "Adds an event.")}),
        entry("tracker", "Tracker",
              {catalogTool("create_issue", "Create issue", "  Opens a new issue.\n", issueSchema()),
               catalogTool("close_issue", {}, "Closes an issue.")}),
    };
}

// These are the agent-facing names, in the order in which the tools were found.
QStringList hitNames(const std::vector<ToolHit>& hits)
{
    QStringList names;
    for (const ToolHit& hit : hits)
        names.append(hit.name);
    return names;
}

TEST(IntegrationToolSearch, FoundToolsComeWithTheirSchemas)
{
    // The query is trimmed before it is quoted back. close_issue matches "issue" as well, but the
    // limit of 1 leaves only the tool that also has "new", and the heading then says "tool" in the
    // singular.
    const PackToolOutcome outcome = search(Json{{"query", " new issue "}, {"limit", 1}}, twoIntegrations());
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.message, QStringLiteral("1 tool for “new issue”:\n\n"
                                              "tracker__create_issue: Tracker, Create issue\n"
                                              "Opens a new issue.\n"
                                              "Input schema: {\"properties\":{\"title\":{\"description\":\"Headline\","
                                              "\"type\":\"string\"}},\"required\":[\"title\"],\"type\":\"object\"}"));
    // This form only describes tools; it must not report any as loaded.
    EXPECT_TRUE(outcome.loadedToolNames.isEmpty());

    // The tool given by its full name comes first, and "event" brings in the other. Only the start
    // of the message is compared, up to the second tool's heading.
    const PackToolOutcome two = search(Json{{"query", "calendar__list_events, event"}}, twoIntegrations());
    EXPECT_TRUE(two.message.startsWith(QStringLiteral("2 tools for “calendar__list_events, event”:\n\n"
                                                      "calendar__list_events: Calendar, List events (only reads)\n"
                                                      "Lists the events of a day.\nInput schema: {\"type\":\"object\"}\n\n"
                                                      "calendar__create_event: Calendar, Create event\n")))
        << two.message.toStdString();
}

TEST(IntegrationToolSearch, NothingFoundIsASuccessNamingTheIntegrations)
{
    // Finding nothing is an answer and not an error, so the outcome stays a success and tells the
    // model which integrations it could try.
    const PackToolOutcome outcome = search(Json{{"query", "weather"}}, twoIntegrations());
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.message, QStringLiteral("No integration tool matches “weather”. Try other words, or list an "
                                              "integration's tools by giving its id alone. Integrations: calendar "
                                              "(Calendar), tracker (Tracker)."));
    // Dots are not blank, so this counts as a query although it yields no token. The hint differs
    // from that of the plain search because this form cannot list an integration's tools.
    const PackToolOutcome loading = searchAndLoad(Json{{"query", "..."}}, twoIntegrations());
    EXPECT_TRUE(loading.success);
    EXPECT_EQ(loading.message, QStringLiteral("No integration tool matches “...”. Try other words, or the names "
                                              "INTEGRATIONS lists. Integrations: calendar (Calendar), tracker (Tracker)."));
}

TEST(IntegrationToolSearch, WithoutAQueryOneIntegrationIsListed)
{
    const std::vector<Entry> entries = twoIntegrations();
    // With two integrations and no choice between them there is nothing definite to list, so the
    // call fails and names both.
    const PackToolOutcome both = search(Json::object(), entries);
    EXPECT_FALSE(both.success);
    EXPECT_EQ(both.message, QStringLiteral("Give query, what you want to do, or integration to list its tools. "
                                           "Integrations: calendar (Calendar), tracker (Tracker)."));

    // A query of spaces counts as no query, which turns the call into a listing. The listing is
    // sorted: create_event comes before list_events, the reverse of the fixture.
    const PackToolOutcome named = search(Json{{"integration", "calendar"}, {"query", "  "}}, entries);
    EXPECT_TRUE(named.success);
    EXPECT_EQ(named.message, QStringLiteral("Calendar's tools (2); search for one to get its definition:\n"
                                            "- calendar__create_event: Create event\n"
                                            "- calendar__list_events: List events (only reads)"));

    // A single integration needs no choosing, so even an empty input lists its tools.
    const PackToolOutcome only = search(Json::object(), {entries[1]});
    EXPECT_TRUE(only.success);
    EXPECT_EQ(only.message, QStringLiteral("Tracker's tools (2); search for one to get its definition:\n"
                                           "- tracker__close_issue: Close issue\n"
                                           "- tracker__create_issue: Create issue"));
}

TEST(IntegrationToolSearch, TheLoadingFormNeverListsTools)
{
    // The same input without a query would give a listing from search. Here it is refused,
    // although the integration is known, and nothing is loaded.
    const PackToolOutcome outcome = searchAndLoad(Json{{"integration", "tracker"}}, twoIntegrations());
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, QStringLiteral("Give query: what you want to do, or the names of the tools to load. "
                                              "Integrations: calendar (Calendar), tracker (Tracker)."));
    EXPECT_TRUE(outcome.loadedToolNames.isEmpty());
}

TEST(IntegrationToolSearch, TheLoadingFormLoadsTheFoundTools)
{
    // Tools asked for by name are loaded beyond the limit, here 1 and given as a string. The names
    // are separated by a space, which works as well as a comma.
    const PackToolOutcome outcome =
        searchAndLoad(Json{{"query", "tracker__close_issue tracker__create_issue"}, {"limit", "1"}}, twoIntegrations());
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.loadedToolNames, (QStringList{"tracker__close_issue", "tracker__create_issue"}));
    EXPECT_EQ(outcome.message, QStringLiteral("Loaded tracker__close_issue (Tracker: Close issue), "
                                              "tracker__create_issue (Tracker: Create issue)."));
}

TEST(IntegrationToolSearch, AnIntegrationIsChosenBySlugThenByNameInAnyCase)
{
    // The slug of the second entry is, but for letter case, the name of the first, so "tracker"
    // could mean either; the slug has to win.
    const std::vector<Entry> entries = {entry("cal", "Tracker", {catalogTool("a")}), entry("tracker", "Calendar", {catalogTool("b")})};
    const auto bySlug = selectEntries(Json{{"integration", "tracker"}}, entries);
    // A refusal would make std::get throw, so the assertion ends the test with a clear failure
    // first.
    ASSERT_TRUE(std::holds_alternative<std::vector<Entry>>(bySlug));
    EXPECT_EQ(std::get<std::vector<Entry>>(bySlug), std::vector<Entry>{entries[1]});
    // Trimmed, this is still no slug, because slugs are compared in their own letter case. The
    // name is compared without regard to case and leads to the first entry.
    const auto byName = selectEntries(Json{{"integration", " TRACKER "}}, entries);
    ASSERT_TRUE(std::holds_alternative<std::vector<Entry>>(byName));
    EXPECT_EQ(std::get<std::vector<Entry>>(byName), std::vector<Entry>{entries[0]});
    // A number is no usable choice and is treated like a missing field, so all entries come back.
    const auto all = selectEntries(Json{{"integration", 3}}, entries);
    EXPECT_EQ(std::get<std::vector<Entry>>(all), entries);
}

TEST(IntegrationToolSearch, RefusalsNameWhatIsOn)
{
    // With no integrations the refusal comes before any search, and both forms give the same one.
    const PackToolOutcome none = search(Json{{"query", "issue"}}, {});
    EXPECT_EQ(none, PackToolOutcome::failure(QStringLiteral("No integration is on in this chat.")));
    EXPECT_EQ(searchAndLoad(Json{{"query", "issue"}}, {}), none);

    // "issue" would match the tracker's tools, but an integration that is not on ends the call
    // instead of widening the search to the others.
    const PackToolOutcome unknown = searchAndLoad(Json{{"integration", "mail"}, {"query", "issue"}}, twoIntegrations());
    EXPECT_EQ(unknown, PackToolOutcome::failure(QStringLiteral("No integration mail is on in this chat. Its "
                                                               "integrations: calendar (Calendar), tracker (Tracker).")));
}

TEST(IntegrationToolSearch, TheLimitIsAtLeastOneAndAtMostFifty)
{
    struct LimitCase {
        Json input;
        qint64 limit;
    };
    // The 5 passed below is the default, used when the limit is missing or is text that is no
    // number, such as "abc". The string "3" is read as 3, and 2.9 is cut to 2 rather than rounded.
    // The result is then held between 1 and 50, so -4 gives 1 and 100000 gives 50.
    const std::vector<LimitCase> cases{
        {Json::object(), 5},          {Json{{"limit", 0}}, 1},      {Json{{"limit", -4}}, 1},
        {Json{{"limit", 1}}, 1},      {Json{{"limit", "3"}}, 3},    {Json{{"limit", 2.9}}, 2},
        {Json{{"limit", "abc"}}, 5},  {Json{{"limit", 50}}, 50},    {Json{{"limit", 100000}}, 50},
    };
    for (const LimitCase& test : cases) {
        SCOPED_TRACE(test.input.dump());
        EXPECT_EQ(searchLimit(test.input, 5), test.limit);
    }

    // Sixty matching tools are more than the cap allows. The numbers are padded to two digits so
    // that sorting by name follows the count; with equal scores the name decides, which makes
    // send_00 the first.
    std::vector<duzudevi::CatalogTool> tools;
    for (int index = 0; index < 60; ++index)
        tools.push_back(catalogTool(QStringLiteral("send_%1").arg(index, 2, 10, QChar(u'0')), "Send mail"));
    const PackToolOutcome outcome = searchAndLoad(Json{{"query", "send"}, {"limit", 1000}}, {entry("mail", "Mail", tools)});
    EXPECT_EQ(outcome.loadedToolNames.size(), 50);
    EXPECT_EQ(outcome.loadedToolNames.first(), "mail__send_00");
}

TEST(IntegrationToolSearch, ToolsWithoutAnAgentFacingNameAreNeitherFoundNorListed)
{
    Entry mail = entry("mail", "Mail", {catalogTool("send_mail", "Send mail"), catalogTool("send_fax", "Send fax")});
    // Without its entry in names the tool has nothing the model could call it by. The query below
    // holds its server name exactly, and it must still not be found.
    mail.names.erase(QStringLiteral("send_fax"));
    EXPECT_EQ(hitNames(findTools(QStringLiteral("send send_fax"), {mail}, 5)), (QStringList{"mail__send_mail"}));
    EXPECT_EQ(toolListing(mail), QStringLiteral("Mail's tools (2); search for one to get its definition:\n"
                                                "- mail__send_mail: Send mail"));
    // An integration without tools gets a sentence of its own in place of a heading with an empty
    // list.
    EXPECT_EQ(toolListing(entry("empty", "Empty", {})), QStringLiteral("Empty has no tools."));
}

TEST(IntegrationToolSearch, SchemaWordsAndTitlesAreSearched)
{
    duzudevi::CatalogTool annotated = catalogTool("t1");
    // The annotations must exist before a title can be set on them.
    annotated.annotations = duzudevi::ToolAnnotations{};
    annotated.annotations->title = QStringLiteral("Forecast lookup");
    const std::vector<Entry> entries{entry("misc", "Misc", {annotated, catalogTool("t2", {}, {}, issueSchema()),
                                                            catalogTool("t3", "Unrelated")})};
    // Each query can reach only one of the three tools: "forecasts" loses its s and meets the
    // annotation title, "headline" meets the description inside the schema, and "t3" is a tool's
    // server name, which its title does not contain.
    EXPECT_EQ(hitNames(findTools(QStringLiteral("forecasts"), entries, 5)), (QStringList{"misc__t1"}));
    EXPECT_EQ(hitNames(findTools(QStringLiteral("headline"), entries, 5)), (QStringList{"misc__t2"}));
    EXPECT_EQ(hitNames(findTools(QStringLiteral("t3"), entries, 5)), (QStringList{"misc__t3"}));
}

} // namespace
} // namespace vosk::integration_tool_search_tests
