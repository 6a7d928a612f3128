/*
 * Follows an integration from the store to what an agent is offered. Entry::make reads the stored
 * catalog, keeps the tools meant for the model and adds resource tools where the server supports
 * them; entries applies the on and off switches, and resolve goes back from an agent-facing name
 * to the integration and tool. deferredToolGroup then turns an entry into described tools, with
 * their schemas normalised through an IntegrationSchemaCache that the caller keeps between calls.
 * The fixture gives each test its own store and state folder.
 */
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AgentTools/IntegrationSchemaCache.h"

#include "Core/Integrations/AgentTools/ResourceToolDefinitions.h"
#include "Core/Integrations/AppIntegrationStore.h"

#include "Integrations/IntegrationStore.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Storage/ProjectStateStore.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_entry_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::Integration;
using duzudevi::IntegrationCatalog;
using duzudevi::JSONValue;
using duzudevi::Json;
using IntegrationTools::Entry;

// The id is the slug with "id-" before it, which keeps the two apart: switches and catalog updates
// go by id, agent-facing tool names by slug.
Integration mcpIntegration(const QString& slug, const QString& name)
{
    Integration integration;
    integration.id = QStringLiteral("id-") + slug;
    integration.slug = slug;
    integration.name = name;
    integration.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://mcp.example.com/") + slug), duzudevi::MCPAuth::none()});
    // A fixed time, not the clock, so that two integrations made from the same arguments do not
    // differ here.
    integration.addedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    return integration;
}

// Visibility has three meanings in these tests: unset shows the tool to the model, a list shows it
// only if "model" is in it, and an empty list hides it.
CatalogTool tool(const QString& name, std::optional<QStringList> visibility = std::nullopt)
{
    CatalogTool made;
    made.name = name;
    made.inputSchema = JSONValue::object({{QStringLiteral("type"), "object"}});
    made.visibility = std::move(visibility);
    return made;
}

IntegrationCatalog catalogOf(std::vector<CatalogTool> tools)
{
    IntegrationCatalog catalog;
    catalog.tools = std::move(tools);
    catalog.fetchedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    return catalog;
}

// Keeps the entry's own order, so comparing the result checks the sorting as well as the
// selection.
QStringList toolNamesOf(const Entry& entry)
{
    QStringList names;
    for (const CatalogTool& each : entry.tools)
        names.append(each.name);
    return names;
}

QStringList slugsOf(const std::vector<Entry>& entries)
{
    QStringList slugs;
    for (const Entry& entry : entries)
        slugs.append(entry.integration.slug);
    return slugs;
}

// Holds a fresh temporary folder for each test, with the store and the per-project state in
// separate subfolders of it.
class IntegrationEntryTest : public ::testing::Test {
protected:
    // Stores the integration and builds its entry from what the store then holds. Entry::make is
    // not handed the catalog, so the add has to come first. A test may call this again with the
    // same id, and expects the entry to follow the newer catalog.
    Entry stored(const Integration& integration, const IntegrationCatalog& catalog)
    {
        store.add(integration, catalog, std::nullopt);
        std::optional<Entry> entry = Entry::make(integration, store);
        // A fatal assertion cannot be used in a function that returns a value, so a missing entry
        // is recorded as a failure and an empty one returned.
        EXPECT_TRUE(entry.has_value());
        return entry.value_or(Entry{});
    }

    // Switches are written and read under this folder; entries must be given the same one, or it
    // would not see what switchOffInProject wrote.
    QString metaFolder() const { return folder.filePath(QStringLiteral("meta")); }

    void switchOffInProject(const QString& project, const QString& id)
    {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(project, metaFolder());
        // The lock has a name so that it lives until set has returned; an unnamed temporary would
        // be destroyed at the end of its own statement.
        const duzudevi::ProjectIntegrationSwitches::Lock lock(stateFolder);
        duzudevi::ProjectIntegrationSwitches::set(stateFolder, {id}, duzudevi::ProjectIntegrationSwitches::Switch::off, id);
    }

    // Must stay above the store, which is built from its path and destroyed before it.
    testsupport::TemporaryFolder folder;
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations")))};
};

TEST_F(IntegrationEntryTest, EntriesAreTheProjectsIntegrationsWithACatalogSortedBySlug)
{
    // Added out of slug order, so that the sorted result cannot come from the order of storing.
    store.add(mcpIntegration(QStringLiteral("zeta"), QStringLiteral("Zeta")), catalogOf({tool(QStringLiteral("z"))}), std::nullopt);
    // Without a catalog there are no tools to offer, so this integration is expected in neither
    // list below.
    store.add(mcpIntegration(QStringLiteral("uncatalogued"), QStringLiteral("U")), std::nullopt, std::nullopt);
    Integration switchedOff = mcpIntegration(QStringLiteral("dormant"), QStringLiteral("Dormant"));
    switchedOff.isOn = false;
    store.add(switchedOff, catalogOf({tool(QStringLiteral("sleep"))}), std::nullopt);
    store.add(mcpIntegration(QStringLiteral("beta"), QStringLiteral("Beta")), catalogOf({tool(QStringLiteral("b"))}), std::nullopt);
    store.add(mcpIntegration(QStringLiteral("alpha"), QStringLiteral("Alpha")), catalogOf({tool(QStringLiteral("a"))}), std::nullopt);
    const QString project = folder.makeFolder(QStringLiteral("projects/Orchard"));
    switchOffInProject(project, QStringLiteral("id-beta"));

    // With no project given, only the integration's own switch counts: dormant is left out, but
    // beta stays although one project has it off.
    EXPECT_EQ(slugsOf(IntegrationTools::entries(std::nullopt, store, metaFolder())),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    EXPECT_EQ(slugsOf(IntegrationTools::entries(project, store, metaFolder())),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));

    // Resolution looks past both switches, but not past a missing catalog.
    for (const QString& name : {QStringLiteral("beta__b"), QStringLiteral("dormant__sleep")}) {
        const std::optional<IntegrationTools::ResolvedTool> resolved = IntegrationTools::resolve(name, store);
        ASSERT_TRUE(resolved.has_value()) << name.toStdString();
        // Joining the two parts again must give the name that was asked for: slug beta and tool b
        // make beta__b.
        EXPECT_EQ(QStringLiteral("%1__%2").arg(resolved->integration.slug, resolved->tool.name), name);
    }
    EXPECT_FALSE(IntegrationTools::resolve(QStringLiteral("uncatalogued__x"), store).has_value());
    // The slug is matched with its case, so Alpha does not find alpha.
    EXPECT_FALSE(IntegrationTools::resolve(QStringLiteral("Alpha__a"), store).has_value());
}

TEST_F(IntegrationEntryTest, OnlyToolsShownToTheModelAreKeptSortedByName)
{
    const Integration tracker = mcpIntegration(QStringLiteral("tracker"), QStringLiteral("Tracker"));
    // Of these five tools, app_only and nobody are hidden from the model: one list names another
    // audience, the other names none. The tool both is kept because its list includes "model".
    const Entry entry = stored(tracker, catalogOf({
                                            tool(QStringLiteral("zed")),
                                            tool(QStringLiteral("app_only"), QStringList{QStringLiteral("app")}),
                                            tool(QStringLiteral("nobody"), QStringList{}),
                                            tool(QStringLiteral("both"), QStringList{QStringLiteral("app"), QStringLiteral("model")}),
                                            tool(QStringLiteral("Apple")),
                                        }));
    EXPECT_EQ(toolNamesOf(entry), (QStringList{QStringLiteral("Apple"), QStringLiteral("both"), QStringLiteral("zed")}));
    EXPECT_EQ(entry.catalog.tools.size(), 5u) << "the catalog stays as stored";
    // The map goes from a tool's own name to its agent-facing one, and holds just the tools that
    // were kept.
    EXPECT_EQ(entry.names, (std::map<QString, QString>{{QStringLiteral("Apple"), QStringLiteral("tracker__Apple")},
                                                       {QStringLiteral("both"), QStringLiteral("tracker__both")},
                                                       {QStringLiteral("zed"), QStringLiteral("tracker__zed")}}));
    EXPECT_TRUE(entry.resourceToolNames.isEmpty());

    // Checked first because the next line dereferences the pointer; a name that is not found gives
    // null.
    ASSERT_NE(IntegrationTools::toolNamed(entry, QStringLiteral("tracker__both")), nullptr);
    EXPECT_EQ(IntegrationTools::toolNamed(entry, QStringLiteral("tracker__both"))->name, QStringLiteral("both"));
    EXPECT_EQ(IntegrationTools::toolNamed(entry, QStringLiteral("tracker__Both")), nullptr);
    // app_only is still in the entry's catalog, but the lookup covers the kept tools alone.
    EXPECT_EQ(IntegrationTools::toolNamed(entry, QStringLiteral("tracker__app_only")), nullptr);
    // Resolving by name applies the same visibility rule, so a hidden tool cannot be reached by an
    // agent that guesses its name.
    EXPECT_FALSE(IntegrationTools::resolve(QStringLiteral("tracker__nobody"), store).has_value());
    EXPECT_FALSE(IntegrationTools::resolve(QStringLiteral("tracker__app_only"), store).has_value());
}

TEST_F(IntegrationEntryTest, AServerWithResourcesGainsTheResourceToolsItLacks)
{
    // expectedAdded lists just the resource tools that were supplied for the server, not those it
    // brought itself.
    struct Case {
        const char* label;
        std::optional<bool> supportsResources;
        std::vector<CatalogTool> tools;
        QStringList expectedTools;
        QSet<QString> expectedAdded;
    };
    // Support has to be stated: false and unset both add nothing. In the second row the server has
    // its own read tool, so just the list tool is added, while both appear among the tools. Added
    // tools are sorted in with the rest, which puts them between alpha and zoom.
    const std::vector<Case> cases{
        {"both added", true, {tool(QStringLiteral("zoom")), tool(QStringLiteral("alpha"))},
         {QStringLiteral("alpha"), QStringLiteral("mcp_list_resources"), QStringLiteral("mcp_read_resource"), QStringLiteral("zoom")},
         {QStringLiteral("mcp_list_resources"), QStringLiteral("mcp_read_resource")}},
        {"own read tool kept", true, {tool(QStringLiteral("mcp_read_resource"))},
         {QStringLiteral("mcp_list_resources"), QStringLiteral("mcp_read_resource")},
         {QStringLiteral("mcp_list_resources")}},
        {"no resources", false, {tool(QStringLiteral("alpha"))}, {QStringLiteral("alpha")}, {}},
        {"unsaid", std::nullopt, {tool(QStringLiteral("alpha"))}, {QStringLiteral("alpha")}, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        IntegrationCatalog catalog = catalogOf(each.tools);
        catalog.supportsResources = each.supportsResources;
        const Entry entry = stored(mcpIntegration(QStringLiteral("tracker"), QStringLiteral("Tracker")), catalog);
        EXPECT_EQ(toolNamesOf(entry), each.expectedTools);
        EXPECT_EQ(entry.resourceToolNames, each.expectedAdded);
    }
    // Called on the spot so that the catalog can be const and still have a field set after it is
    // built.
    const IntegrationCatalog ownRead = [] {
        IntegrationCatalog catalog = catalogOf({tool(QStringLiteral("mcp_read_resource"))});
        catalog.supportsResources = true;
        return catalog;
    }();
    const Entry entry = stored(mcpIntegration(QStringLiteral("tracker"), QStringLiteral("Tracker")), ownRead);
    // Compares the whole tool, since matching names would not show whether the server's own
    // definition had been replaced by the supplied one.
    EXPECT_EQ(*IntegrationTools::toolNamed(entry, QStringLiteral("tracker__mcp_read_resource")), ownRead.tools.front());
}

TEST(ResourceToolDefinitions, NameTheIntegrationAndOnlyRead)
{
    const std::vector<CatalogTool> tools = IntegrationTools::resourceToolDefinitions(QStringLiteral("Tracker"));
    // Both tools are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].name, QStringLiteral("mcp_list_resources"));
    EXPECT_EQ(tools[0].title, QStringLiteral("List resources"));
    EXPECT_EQ(tools[0].description,
              QStringLiteral("List the documents and data Tracker can hand over: each one's URI, name, type and description, "
                             "and the URI templates it takes. Read one with mcp_read_resource."));
    // The schema is compared as text, which works because the JSON is compact and its keys are in
    // alphabetical order. The cursor is not required, so a first page can be asked for without
    // one.
    EXPECT_EQ(tools[0].inputSchema.jsonString(),
              QStringLiteral("{\"additionalProperties\":false,\"properties\":{\"cursor\":{\"description\":\"From an earlier "
                             "answer's next_cursor, for the next page.\",\"type\":\"string\"}},\"type\":\"object\"}"));
    EXPECT_EQ(tools[1].name, QStringLiteral("mcp_read_resource"));
    EXPECT_EQ(tools[1].title, QStringLiteral("Read resource"));
    EXPECT_EQ(tools[1].description, QStringLiteral("Read one of Tracker's resources by its URI: one mcp_list_resources gave, "
                                                   "a URI template filled in, or a resource link a tool returned."));
    // Unlike the cursor above, the uri is listed as required.
    EXPECT_EQ(tools[1].inputSchema.jsonString(),
              QStringLiteral("{\"additionalProperties\":false,\"properties\":{\"uri\":{\"description\":\"The resource's "
                             "URI.\",\"type\":\"string\"}},\"required\":[\"uri\"],\"type\":\"object\"}"));
    for (const CatalogTool& each : tools) {
        EXPECT_TRUE(IntegrationTools::isReadOnly(each));
        // The second value is the read-only hint; the other hints stay unset, which is not the
        // same as false.
        EXPECT_EQ(each.annotations, (duzudevi::ToolAnnotations{std::nullopt, true, std::nullopt, std::nullopt, std::nullopt}));
        // An unset visibility matters here: it is what lets the model see these tools.
        EXPECT_FALSE(each.uiResourceURI || each.visibility || each.http);
    }
}

TEST_F(IntegrationEntryTest, SummariesAndGroupDescriptionsFollowTheKind)
{
    // Makes a catalog without tools. With no description given, the server details stay unset,
    // which is a different case from a description that is blank.
    const auto withDescription = [](std::optional<QString> description) {
        IntegrationCatalog catalog = catalogOf({});
        if (description)
            catalog.server = duzudevi::MCPImplementation{QStringLiteral("server"), {}, {}, std::move(description), {}, {}};
        return catalog;
    };
    Integration api = mcpIntegration(QStringLiteral("books"), QStringLiteral("Books"));
    // Replaces the MCP kind set by the helper; the slug and name stay as they were.
    api.kind = duzudevi::IntegrationKind::http(
        {QUrl(QStringLiteral("https://api.example.com/v2/")), duzudevi::MCPAuth::none(), std::nullopt});
    Integration photos = mcpIntegration(QStringLiteral("photos"), QStringLiteral("Photos"));
    photos.id = QStringLiteral("photos");
    photos.kind = duzudevi::IntegrationKind::device(duzudevi::DeviceIntegrationKind::photos);

    struct Case {
        Integration integration;
        IntegrationCatalog catalog;
        std::optional<QString> summary;
        QString groupDescription;
    };
    // The summary keeps the server's description exactly as sent, while the group description
    // trims it and puts the name in front. A description of blanks alone trims to nothing, so the
    // group is called "Tracker" with no colon after it. For the HTTP and device kinds the catalog
    // is empty, so the sentence comes from the integration itself.
    const std::vector<Case> cases{
        {mcpIntegration(QStringLiteral("t"), QStringLiteral("Tracker")), withDescription(QStringLiteral("\n Issues and plans. \n")),
         QStringLiteral("\n Issues and plans. \n"), QStringLiteral("Tracker: Issues and plans.")},
        {mcpIntegration(QStringLiteral("t"), QStringLiteral("Tracker")), withDescription(QStringLiteral(" \n ")),
         QStringLiteral(" \n "), QStringLiteral("Tracker")},
        {mcpIntegration(QStringLiteral("t"), QStringLiteral("Tracker")), withDescription(std::nullopt), std::nullopt,
         QStringLiteral("Tracker")},
        {api, catalogOf({}), QStringLiteral("An HTTP API at https://api.example.com/v2/."),
         QStringLiteral("Books: An HTTP API at https://api.example.com/v2/.")},
        {photos, catalogOf({}),
         QStringLiteral("Find your photos and videos, look at them and copy them into projects, and save pictures to your library."),
         QStringLiteral("Photos: Find your photos and videos, look at them and copy them into projects, and save pictures to your "
                        "library.")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.groupDescription.toStdString());
        // Built directly, without the store, because these texts need just the integration and its
        // catalog.
        const Entry entry{each.integration, each.catalog, {}, {}, {}};
        EXPECT_EQ(entry.summary(), each.summary);
        IntegrationTools::IntegrationSchemaCache schemas;
        EXPECT_EQ(IntegrationTools::deferredToolGroup(entry, schemas).description, each.groupDescription);
    }
    // Every device kind has its sentence, and the store gives each its catalog.
    for (const duzudevi::DeviceIntegrationKind kind : duzudevi::DeviceIntegrationKinds::all()) {
        Integration device = photos;
        device.id = device.slug = duzudevi::DeviceIntegrationKinds::rawValue(kind);
        device.kind = duzudevi::IntegrationKind::device(kind);
        // The device was never added to the store, yet an entry can be made for it.
        const std::optional<Entry> entry = Entry::make(device, store);
        ASSERT_TRUE(entry.has_value());
        // A kind without a summary becomes an empty string here, which fails the check for a final
        // full stop.
        EXPECT_TRUE(entry->summary().value_or(QString()).endsWith(u'.'));
    }
}

TEST_F(IntegrationEntryTest, AGroupOffersEachToolUnderItsAgentFacingNameWithANormalisedSchema)
{
    CatalogTool create = tool(QStringLiteral("create_issue"));
    create.title = QStringLiteral("New issue");
    create.description = QStringLiteral("  Opens an issue.\n");
    // A top-level type of array with a stray format is deliberately not the shape of an argument
    // object; the group must offer an object with empty properties in its place.
    create.inputSchema = JSONValue::object({{QStringLiteral("type"), "array"}, {QStringLiteral("format"), "x"}});
    CatalogTool list = tool(QStringLiteral("list_issues"));
    // A description of blanks alone counts as none, so the text ends after its first line.
    list.description = QStringLiteral(" \n ");
    list.annotations = duzudevi::ToolAnnotations{std::nullopt, true, std::nullopt, std::nullopt, std::nullopt};
    // A hint of false must read the same as no hint: the "(only reads)" note appears for true
    // alone.
    CatalogTool falselyHinted = tool(QStringLiteral("move_issue"));
    falselyHinted.annotations = duzudevi::ToolAnnotations{std::nullopt, false, std::nullopt, std::nullopt, std::nullopt};
    const Entry entry = stored(mcpIntegration(QStringLiteral("tracker"), QStringLiteral("Tracker")),
                               catalogOf({list, create, falselyHinted}));

    IntegrationTools::IntegrationSchemaCache schemas;
    const duzudevi::DeferredToolGroup group = IntegrationTools::deferredToolGroup(entry, schemas);
    EXPECT_EQ(group.name, QStringLiteral("tracker"));
    ASSERT_EQ(group.tools.size(), 3u);
    // The tools were passed as list, create, move and come out sorted by name. The heading uses
    // the title "New issue" where there is one, and the description follows it, trimmed, after an
    // empty line.
    EXPECT_EQ(group.tools[0].json(), (Json{{"name", "tracker__create_issue"},
                                    {"description", "Tracker: New issue.\n\nOpens an issue."},
                                    {"input_schema", {{"type", "object"}, {"properties", Json::object()}}}}));
    EXPECT_EQ(group.tools[1].json()["name"], "tracker__list_issues");
    // With no title, the heading is made from the tool's name: list_issues becomes "List issues".
    EXPECT_EQ(group.tools[1].json()["description"], "Tracker: List issues (only reads).");
    EXPECT_EQ(group.tools[2].json()["description"], "Tracker: Move issue.");
    EXPECT_EQ(IntegrationTools::deferredToolGroups({entry, entry}, schemas), (std::vector{group, group}));
    // The three tools went through the cache three times, once for the single group and twice for
    // the pair, yet the count stays at three.
    EXPECT_EQ(schemas.normalisedCount(), 3) << "each schema is normalised once";
}

TEST_F(IntegrationEntryTest, GroupsNormaliseASchemaAgainOnlyWhenTheStoredCatalogChanged)
{
    const Integration tracker = mcpIntegration(QStringLiteral("tracker"), QStringLiteral("Tracker"));
    CatalogTool create = tool(QStringLiteral("create_issue"));
    // Has a real property, so the checks below can tell which version of the schema a group was
    // built from.
    create.inputSchema = JSONValue::object({{QStringLiteral("type"), "object"},
                                            {QStringLiteral("properties"),
                                             JSONValue::object({{QStringLiteral("title"),
                                                                 JSONValue::object({{QStringLiteral("type"), "string"}})}})}});
    const CatalogTool list = tool(QStringLiteral("list_issues"));
    const Entry first = stored(tracker, catalogOf({create, list}));
    IntegrationTools::IntegrationSchemaCache schemas;
    const duzudevi::DeferredToolGroup before = IntegrationTools::deferredToolGroup(first, schemas);
    EXPECT_EQ(before.tools[0].json()["input_schema"]["properties"]["title"], (Json{{"type", "string"}}));
    // Every tool list makes its entries afresh from the store.
    EXPECT_EQ(IntegrationTools::deferredToolGroup(*Entry::make(tracker, store), schemas), before);
    // The second entry was made anew from the store, so this count shows that the cache does not
    // depend on the entry object being the same one.
    EXPECT_EQ(schemas.normalisedCount(), 2);

    // Keeps the name create_issue and changes the schema alone; a cache that went by name would
    // hand out the old title property.
    CatalogTool changed = create;
    changed.inputSchema = JSONValue::object({{QStringLiteral("type"), "object"},
                                             {QStringLiteral("properties"),
                                              JSONValue::object({{QStringLiteral("body"),
                                                                  JSONValue::object({{QStringLiteral("type"), "string"}})}})}});
    // The new catalog also leaves out list_issues, which sets up the last check of this test.
    ASSERT_TRUE(store.updateCatalog(catalogOf({changed}), tracker.id));
    const duzudevi::DeferredToolGroup after = IntegrationTools::deferredToolGroup(*Entry::make(tracker, store), schemas);
    ASSERT_EQ(after.tools.size(), 1u);
    EXPECT_EQ(after.tools[0].json()["input_schema"]["properties"], (Json{{"body", {{"type", "string"}}}}));
    // Two schemas from before and the changed one make three.
    EXPECT_EQ(schemas.normalisedCount(), 3);

    // The tool that left the catalog left the cache with it.
    ASSERT_TRUE(store.updateCatalog(catalogOf({changed, tool(QStringLiteral("list_issues"))}), tracker.id));
    // The group itself is not needed; the call is made for what it does to the cache.
    IntegrationTools::deferredToolGroup(*Entry::make(tracker, store), schemas);
    // Just list_issues is normalised again, although its schema is the same as at the start. Had
    // the cache kept the dropped tool, the count would still be 3; had the update cleared the
    // unchanged create_issue too, it would be 5.
    EXPECT_EQ(schemas.normalisedCount(), 4);
}

} // namespace
} // namespace vosk::integration_entry_tests
