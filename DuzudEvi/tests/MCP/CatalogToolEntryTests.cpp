/*
 * Passes single tool entries, written as JSON literals, to CatalogToolEntry::readEntry and checks
 * whether a CatalogTool or an ExcludedTool with its name and reason comes back. Two helpers each
 * unwrap one of these outcomes and turn anything else into an empty optional, so a wrong outcome
 * appears as a failed comparison. The tests share no state.
 */
#include "MCPTesting.h"

#include "MCP/CatalogToolEntry.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using mcptesting::json;

namespace {

std::optional<ExcludedTool> exclusionOf(const char* entry)
{
    const auto read = CatalogToolEntry::readEntry(json(entry));
    if (const auto* excluded = std::get_if<ExcludedTool>(&read))
        return *excluded;
    return std::nullopt;
}

std::optional<CatalogTool> toolOf(const char* entry)
{
    const auto read = CatalogToolEntry::readEntry(json(entry));
    if (const auto* tool = std::get_if<CatalogTool>(&read))
        return *tool;
    return std::nullopt;
}

} // namespace

TEST(CatalogToolEntry, EntriesThatCannotBeOfferedAreLeftOutWithTheFirstReason)
{
    struct Case {
        const char* entry;
        ExcludedTool excluded;
    };
    // The first unmet condition decides the reason: {"name": 4} has no input schema either, yet
    // only the missing name is reported. An empty name, a name that is no string and an entry that
    // is no object are all listed as "(unnamed)".
    const Case cases[] = {
        {R"({"name": "", "inputSchema": {}})", {QStringLiteral("(unnamed)"), QStringLiteral("it has no name")}},
        {R"({"name": 4})", {QStringLiteral("(unnamed)"), QStringLiteral("it has no name")}},
        {R"("echo")", {QStringLiteral("(unnamed)"), QStringLiteral("it has no name")}},
        {R"({"name": "echo"})", {QStringLiteral("echo"), QStringLiteral("its input schema is not a JSON Schema object")}},
        {R"({"name": "echo", "inputSchema": [{}]})",
         {QStringLiteral("echo"), QStringLiteral("its input schema is not a JSON Schema object")}},
        {R"({"name": "echo", "inputSchema": {"x-mcp-header": "A"}})",
         {QStringLiteral("echo"), QStringLiteral("x-mcp-header is on its input schema itself, not on a parameter")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exclusionOf(c.entry), c.excluded) << c.entry;
}

TEST(CatalogToolEntry, AToolKeepsItsSchemaTextsHintsAndPage)
{
    // Values of the wrong type are planted among good ones: 7 as description, 3 as the
    // annotations' title, 2 in visibility. Each must be dropped by itself, without costing the
    // tool its place or its neighbours their values.
    const std::optional<CatalogTool> tool = toolOf(R"({
        "name": "get-time", "title": "Get Time", "description": 7,
        "inputSchema": {"type": "object", "properties": {"zone": {"type": "string", "x-mcp-header": "Zone"}}},
        "annotations": {"readOnlyHint": true, "title": 3},
        "_meta": {"ui": {"resourceUri": "ui://get-time/mcp-app.html", "visibility": ["model", 2, "app"]}}})");
    ASSERT_TRUE(tool.has_value());
    EXPECT_EQ(tool->name, QStringLiteral("get-time"));
    EXPECT_EQ(tool->title, QStringLiteral("Get Time"));
    EXPECT_EQ(tool->description, std::nullopt);
    EXPECT_EQ(tool->inputSchema,
              json(R"({"type": "object", "properties": {"zone": {"type": "string", "x-mcp-header": "Zone"}}})"));
    ASSERT_TRUE(tool->annotations.has_value());
    EXPECT_EQ(tool->annotations->readOnlyHint, true);
    EXPECT_EQ(tool->annotations->title, std::nullopt);
    EXPECT_EQ(tool->uiResourceURI, QStringLiteral("ui://get-time/mcp-app.html"));
    EXPECT_EQ(tool->visibility, (QStringList{QStringLiteral("model"), QStringLiteral("app")}));
    // The x-mcp-header on "zone" stays in the schema, but reading the entry does not fill http
    // from it.
    EXPECT_EQ(tool->http, std::nullopt);
}

TEST(CatalogToolEntry, ThePageAddressComesFromUiFirstAndMustBeAUiAddress)
{
    struct Case {
        const char* meta;
        std::optional<QString> address;
    };
    // A "resourceUri" inside "ui" decides as soon as it is present: the 5 gives no address
    // although the flat "ui/resourceUri" beside it is good. The flat key counts only if "ui" lacks
    // the inner key or is no object.
    const Case cases[] = {
        {R"({"ui/resourceUri": "ui://old/page.html"})", QStringLiteral("ui://old/page.html")},
        {R"({"ui": {}, "ui/resourceUri": "ui://old/page.html"})", QStringLiteral("ui://old/page.html")},
        {R"({"ui": {"resourceUri": 5}, "ui/resourceUri": "ui://old/page.html"})", std::nullopt},
        {R"({"ui": {"resourceUri": "https://example.com/page.html"}})", std::nullopt},
        {R"({"ui": "ui://x", "ui/resourceUri": "ui://old/page.html"})", QStringLiteral("ui://old/page.html")},
        {R"("ui://x")", std::nullopt},
    };
    for (const Case& c : cases) {
        // Joined as text so that "_meta" can be any JSON value, even the bare string of the last
        // row.
        const QByteArray entry = QByteArray(R"({"name": "t", "inputSchema": {}, "_meta": )") + c.meta + "}";
        const std::optional<CatalogTool> tool = toolOf(entry.constData());
        ASSERT_TRUE(tool.has_value()) << c.meta;
        EXPECT_EQ(tool->uiResourceURI, c.address) << c.meta;
        EXPECT_EQ(tool->visibility, std::nullopt) << c.meta;
    }
}
