/*
 * Checks how catalog entries get their display names, how entries are read from a server's JSON,
 * and how a whole catalog is written and read back. The two readers differ on purpose in the
 * expectations: fromServer() drops or blanks members it can't use, while decoding a stored catalog
 * throws when a required member is missing or has the wrong form. The sample catalog serves both
 * the round trip and the tool lookup.
 */
#include "Integrations/IntegrationCatalog.h"
#include "Integrations/IntegrationJson.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::integration_catalog_tests {
namespace {

JSONValue parsed(const char* text)
{
    return JSONValue::fromAny(JsonText::parse(QByteArray(text)));
}

// The strict way in, used for stored catalogs; the unreadable samples further down make it throw
// JsonDecodeError.
IntegrationCatalog decodeCatalog(const QByteArray& text)
{
    return decodeJson<IntegrationCatalog>(JsonText::parse(text));
}

TEST(IntegrationCatalog, ReadableNames)
{
    // Words split at separators and where a capital follows a small letter or digit. The first
    // word gets one capital, and later words become lower case unless they are capitals
    // throughout: getUserID gives get, User, ID and so "Get user ID". No split falls between two
    // capitals, hence "Jsonschema", and a lone capital is lowered, as in "Get a". A name made of
    // nothing but separators comes back unchanged.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("list_open_issues"), QStringLiteral("List open issues")},
        {QStringLiteral("getUserID"), QStringLiteral("Get user ID")},
        {QStringLiteral("createPR"), QStringLiteral("Create PR")},
        {QStringLiteral("search-repos.all"), QStringLiteral("Search repos all")},
        {QStringLiteral("page2Items"), QStringLiteral("Page2 items")},
        {QStringLiteral("JSONSchema"), QStringLiteral("Jsonschema")},
        {QStringLiteral("URL"), QStringLiteral("Url")},
        {QStringLiteral("get_A"), QStringLiteral("Get a")},
        {QStringLiteral("Already Spaced"), QStringLiteral("Already spaced")},
        {QStringLiteral("_-. ."), QStringLiteral("_-. .")},
        {QString(), QString()},
        // A decomposed accent is one character with its letter.
        {QStringLiteral("cafe\u0301Menu"), QStringLiteral("Cafe\u0301 menu")},
    };
    for (const auto& [identifier, words] : cases)
        EXPECT_EQ(IntegrationCatalog::readableName(identifier), words) << identifier.toStdString();
}

TEST(IntegrationCatalog, DisplayTitles)
{
    CatalogTool tool;
    tool.name = QStringLiteral("list_open_issues");
    // Spaces and tabs count as no title, so the choice passes to the annotations' title and, when
    // that is blank too, to the readable form of the name.
    tool.title = QStringLiteral(" \t ");
    tool.annotations = ToolAnnotations{QStringLiteral("Open Issues"), {}, {}, {}, {}};
    EXPECT_EQ(tool.displayTitle(), QStringLiteral("Open Issues"));
    tool.annotations->title = QStringLiteral("\t");
    EXPECT_EQ(tool.displayTitle(), QStringLiteral("List open issues"));
    tool.title = QStringLiteral("\n");
    EXPECT_EQ(tool.displayTitle(), QStringLiteral("\n")) << "a line break is not blank";
    // Blankness is just a test; a title that passes it is shown untrimmed.
    tool.title = QStringLiteral(" Shown as given ");
    EXPECT_EQ(tool.displayTitle(), QStringLiteral(" Shown as given "));

    CatalogPrompt prompt;
    prompt.name = QStringLiteral("summarizePR");
    EXPECT_EQ(prompt.displayTitle(), QStringLiteral("Summarize PR"));
    prompt.title = QStringLiteral("Summary");
    EXPECT_EQ(prompt.displayTitle(), QStringLiteral("Summary"));

    // A server without a usable title shows its name as it stands: "srv" and not "Srv", unlike
    // tools and prompts.
    MCPImplementation server{QStringLiteral("srv"), QStringLiteral("  "), {}, {}, {}, {}};
    EXPECT_EQ(server.displayName(), QStringLiteral("srv"));
    server.title = QStringLiteral("Server");
    EXPECT_EQ(server.displayName(), QStringLiteral("Server"));
}

TEST(IntegrationCatalog, AnnotationsFromAServer)
{
    EXPECT_EQ(ToolAnnotations::fromServer(std::nullopt), std::nullopt);
    // Something other than an object counts as no annotations, whereas an empty object gives
    // annotations with nothing set.
    EXPECT_EQ(ToolAnnotations::fromServer(parsed("[]")), std::nullopt);
    EXPECT_EQ(ToolAnnotations::fromServer(parsed("{}")), ToolAnnotations{}) << "present, every member absent";
    // Hints must be real JSON booleans: the string "true" and the number 1 are read as absent, not
    // converted.
    const std::optional<ToolAnnotations> read = ToolAnnotations::fromServer(
        parsed(R"({"title":"T","readOnlyHint":"true","destructiveHint":false,"idempotentHint":1,"openWorldHint":true})"));
    EXPECT_EQ(read, (ToolAnnotations{QStringLiteral("T"), std::nullopt, false, std::nullopt, true}));
}

TEST(IntegrationCatalog, PromptsFromAServer)
{
    // A prompt needs a name that is a string with something in it; otherwise the whole prompt is
    // dropped.
    EXPECT_EQ(CatalogPrompt::fromServer(parsed(R"({"name":""})")), std::nullopt);
    EXPECT_EQ(CatalogPrompt::fromServer(parsed(R"({"name":7})")), std::nullopt);
    // Of five arguments three remain: the bare string and the one without a name are skipped. A
    // description of the wrong type becomes absent, and "yes" is not a boolean, so that argument
    // stays optional.
    const std::optional<CatalogPrompt> prompt = CatalogPrompt::fromServer(parsed(R"({
        "name":"review","title":"Review","description":3,
        "arguments":[{"name":"pr","required":true},"skip",{"title":"no name"},{"name":"depth","description":"d"},
                     {"name":"lang","required":"yes"}]})"));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, QStringLiteral("Review"));
    EXPECT_EQ(prompt->description, std::nullopt);
    const std::vector<CatalogPrompt::Argument> expected{
        {QStringLiteral("pr"), {}, {}, true},
        {QStringLiteral("depth"), {}, QStringLiteral("d"), false},
        {QStringLiteral("lang"), {}, {}, false},
    };
    EXPECT_EQ(prompt->arguments, expected);
    // Arguments of the wrong type cost the prompt nothing but its arguments.
    EXPECT_EQ(CatalogPrompt::fromServer(parsed(R"({"name":"p","arguments":{}})"))->arguments.size(), 0u);
}

TEST(IntegrationCatalog, ServerInformationAndIcons)
{
    EXPECT_EQ(MCPImplementation::fromServer(parsed(R"({"title":"no name"})")), std::nullopt);
    // An empty name is accepted here, though not for prompts. A server's key is spelt websiteUrl,
    // so websiteURL is ignored in its answer, while the stored catalog uses websiteURL as its own
    // key.
    const std::optional<MCPImplementation> misspelt
        = MCPImplementation::fromServer(parsed(R"({"name":"","websiteURL":"https://a.example","icons":{}})"));
    ASSERT_TRUE(misspelt);
    EXPECT_EQ(misspelt->name, QString());
    EXPECT_EQ(misspelt->websiteURL, std::nullopt);
    EXPECT_EQ(misspelt->icons, std::nullopt);

    // An icon needs a string src, which may be empty: the first and last entries stay, the one
    // without src and the number go. Within sizes the 3 is dropped, leaving two words.
    const std::optional<MCPImplementation> server = MCPImplementation::fromServer(parsed(R"({
        "name":"srv","version":"1.2","websiteUrl":"https://srv.example",
        "icons":[{"src":""},{"mimeType":"image/png"},7,{"src":"https://srv.example/i.png","mimeType":"image/png","sizes":["48x48",3,"any"]}]})"));
    ASSERT_TRUE(server);
    EXPECT_EQ(server->websiteURL, QStringLiteral("https://srv.example"));
    const std::vector<MCPIcon> icons{
        {QString(), {}, {}},
        {QStringLiteral("https://srv.example/i.png"), QStringLiteral("image/png"),
         QStringList{QStringLiteral("48x48"), QStringLiteral("any")}},
    };
    EXPECT_EQ(server->icons, icons);
    // A list with no usable icon gives an empty list, while a value that is no list, as above,
    // gives none at all.
    EXPECT_EQ(MCPImplementation::fromServer(parsed(R"({"name":"n","icons":[1,2]})"))->icons, std::vector<MCPIcon>{});
}

// Prompts are left unset and supportsResources is set to false, so the round trip covers both an
// absent member and a false one. The schema with 1.5 in it checks that nested JSON survives as
// well.
IntegrationCatalog sampleCatalog()
{
    IntegrationCatalog catalog;
    catalog.server = MCPImplementation{QStringLiteral("srv"), {}, QStringLiteral("1.0"), {}, QStringLiteral("https://srv.example/a"), {}};
    CatalogTool read;
    read.name = QStringLiteral("read");
    read.inputSchema = parsed(R"({"type":"object","properties":{"n":{"type":"integer","maximum":1.5}}})");
    read.annotations = ToolAnnotations{{}, true, {}, {}, {}};
    read.visibility = QStringList{QStringLiteral("model")};
    CatalogTool call;
    call.name = QStringLiteral("call");
    call.inputSchema = parsed(R"({"type":"object"})");
    call.http = HTTPOperation{QStringLiteral("GET"), QStringLiteral("/repos/{owner}"),
                              {{QStringLiteral("owner"), QStringLiteral("path"), QStringLiteral("owner")}}, std::nullopt};
    catalog.tools = {call, read};
    catalog.excludedTools = {{ExcludedTool::unnamed, QStringLiteral("it has no name")}};
    catalog.connection = MCPConnectionInfo{MCPConnectionInfo::Era::legacy, QStringLiteral("2025-06-18")};
    // A whole second, because fractions aren't written and the catalog couldn't read back equal
    // with one.
    catalog.fetchedAt = Date::fromUnixSeconds(1772360430);
    catalog.ttlMs = 60000;
    catalog.supportsResources = false;
    return catalog;
}

TEST(IntegrationCatalog, WritesSortedKeysAndReadsBackEqual)
{
    const IntegrationCatalog catalog = sampleCatalog();
    const QByteArray written = IntegrationJson::encode(catalog.toJson());
    EXPECT_TRUE(written.contains(R"("websiteURL": "https://srv.example/a")")) << "slashes stay unescaped";
    EXPECT_TRUE(written.contains(R"("fetchedAt": "2026-03-01T10:20:30Z")"));
    // Absent members are left out rather than written as null.
    EXPECT_FALSE(written.contains("null"));
    EXPECT_FALSE(written.contains("prompts"));
    const QList<QByteArray> topKeys{"\"connection\"", "\"excludedTools\"", "\"fetchedAt\"", "\"server\"",
                                    "\"supportsResources\"", "\"tools\"", "\"ttlMs\""};
    qsizetype previous = -1;
    for (const QByteArray& key : topKeys) {
        // The line break and exactly two spaces match top-level keys alone, since nested ones are
        // indented further. A missing key gives -1, which is never above the previous position, so
        // it fails too.
        const qsizetype at = written.indexOf("\n  " + key);
        EXPECT_GT(at, previous) << key.toStdString();
        previous = at;
    }
    EXPECT_EQ(decodeCatalog(written), catalog);

    IntegrationCatalog fractional = catalog;
    // The quarter second is lost in writing, so the catalog that comes back is a different one.
    fractional.fetchedAt = catalog.fetchedAt.addingSeconds(0.25);
    EXPECT_NE(decodeCatalog(IntegrationJson::encode(fractional.toJson())), fractional)
        << "only whole seconds are written";
}

TEST(IntegrationCatalog, RequiredMembersDecideWhetherAFileReads)
{
    // A null optional member reads as absent, and an unknown member is ignored.
    const char* const readable[] = {
        R"({"tools":[],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z","prompts":null})",
        R"({"tools":[],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z","extra":{"x":1}})",
    };
    for (const char* text : readable) {
        const IntegrationCatalog catalog = decodeCatalog(QByteArray(text));
        EXPECT_EQ(catalog.prompts, std::nullopt);
        EXPECT_EQ(catalog.ttlMs, std::nullopt);
    }
    // Each text has one fault: a missing list, an unknown era, a date that doesn't parse, a
    // fractional ttlMs, or an entry lacking required members. The prompt with nothing but a name
    // fails here, although fromServer() lets a prompt do without usable arguments.
    const char* const unreadable[] = {
        R"({"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z"})",
        R"({"tools":[],"fetchedAt":"2026-03-01T10:20:30Z"})",
        R"({"tools":[],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z","connection":{"era":"future","protocolVersion":"1"}})",
        R"({"tools":[],"excludedTools":[],"fetchedAt":"yesterday"})",
        R"({"tools":[],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z","ttlMs":1.5})",
        R"({"tools":[{"name":"t"}],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z"})",
        R"({"tools":[],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z","prompts":[{"name":"p"}]})",
        R"({"tools":[],"excludedTools":[],"fetchedAt":"2026-03-01T10:20:30Z","prompts":[{"name":"p","arguments":[{"name":"a"}]}]})",
    };
    for (const char* text : unreadable)
        EXPECT_THROW(decodeCatalog(QByteArray(text)), JsonDecodeError) << text;
}

TEST(IntegrationCatalog, ToolLookupIsExactAndFirst)
{
    IntegrationCatalog catalog = sampleCatalog();
    // A copy under the same name goes to the end of the list. Its description tells the two apart,
    // so an absent description below proves that the first one was found.
    CatalogTool twin = catalog.tools.front();
    twin.description = QStringLiteral("second");
    catalog.tools.push_back(twin);
    ASSERT_NE(catalog.tool(QStringLiteral("call")), nullptr);
    EXPECT_EQ(catalog.tool(QStringLiteral("call"))->description, std::nullopt);
    EXPECT_EQ(catalog.tool(QStringLiteral("Call")), nullptr);
    EXPECT_EQ(catalog.tool(QStringLiteral("missing")), nullptr);
}

} // namespace
} // namespace duzudevi::integration_catalog_tests
