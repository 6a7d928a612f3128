/*
 * Builds MCPServerPageState values from hand-made snapshots and compares their fields with the
 * expected texts and flags. Each test starts from an empty Snapshot or from serverSnapshot,
 * changes the few inputs it is about and passes the result to MCPServerPageState::make. No widget,
 * model or store takes part, and the tests share no state, so their order does not matter.
 */
#include "Screens/Integrations/MCPServerPageState.h"

#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/IntegrationKind.h"

#include <gtest/gtest.h>

namespace vosk::testing::mcp_server_page_state_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::IntegrationCatalog;
using duzudevi::IntegrationState;
using Health = MCPServerPageState::Health;

// readOnly has three states: nullopt leaves the annotations unset altogether, while false gives
// annotations whose hint is false. The page has to treat both as not read-only, so tests need to
// be able to make either.
CatalogTool tool(const QString& name, std::optional<bool> readOnly, std::optional<QString> title = std::nullopt)
{
    CatalogTool made;
    made.name = name;
    made.title = std::move(title);
    if (readOnly) {
        made.annotations.emplace();
        made.annotations->readOnlyHint = readOnly;
    }
    return made;
}

// Sets the integration and leaves the rest at its defaults: no catalog, no health and no running
// work. The expectations below count on the integration being named "Notes".
MCPServerPageState::Snapshot serverSnapshot()
{
    MCPServerPageState::Snapshot snapshot;
    snapshot.integration = mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
    return snapshot;
}

// A snapshot without an integration is how make() learns that it was removed. There is no name to
// take the title from then, so a fixed word is expected.
TEST(MCPServerPageStateTest, RemovedIntegrationShowsOnlyRemovedUnderAPlainTitle)
{
    const MCPServerPageState state = MCPServerPageState::make({});
    EXPECT_TRUE(state.isRemoved);
    EXPECT_EQ(state.title, "Integration");
}

TEST(MCPServerPageStateTest, HeaderLinesFollowTheKindAndTheServerName)
{
    // Fills in just the server's own name, title and version. The tool list stays empty, as the
    // rows compare header lines only.
    auto withServer = [](QString name, std::optional<QString> title, std::optional<QString> version) {
        IntegrationCatalog catalog;
        catalog.server.emplace();
        catalog.server->name = std::move(name);
        catalog.server->title = std::move(title);
        catalog.server->version = std::move(version);
        return catalog;
    };
    auto api = webAPIIntegration(QStringLiteral("weather"), QStringLiteral("https://api.weather.example/v1"));
    // Works on copies: the kind's data is copied, given a document URL and wrapped in a new kind.
    // api itself stays without a document and serves as the row that expects no document line.
    auto documented = api;
    auto documentedKind = *api.kind.httpAPI();
    documentedKind.documentURL = QUrl(QStringLiteral("https://api.weather.example/openapi.json"));
    documented.kind = duzudevi::IntegrationKind::http(documentedKind);

    struct Case {
        const char* what;
        duzudevi::Integration integration;
        std::optional<IntegrationCatalog> catalog;
        std::optional<QString> address;
        std::optional<QString> document;
        std::optional<QString> server;
    };
    const auto notes = serverSnapshot().integration.value();
    // The server line is expected only where it adds something. "Notes" equals the integration's
    // own name, so that row expects none even though version "1.0" is known. "notes-server" with
    // "2.1" gives "notes-server 2.1", and a title of two spaces counts as missing, so the name is
    // used. The device row has no address at all.
    const std::vector<Case> cases{
        {"server without catalog", notes, std::nullopt, "https://notes.example/mcp", std::nullopt, std::nullopt},
        {"same display name", notes, withServer("Notes", std::nullopt, "1.0"), "https://notes.example/mcp",
         std::nullopt, std::nullopt},
        {"other name with version", notes, withServer("notes-server", std::nullopt, "2.1"),
         "https://notes.example/mcp", std::nullopt, QStringLiteral("notes-server 2.1")},
        {"blank title falls back to the name", notes, withServer("notes-server", "  ", std::nullopt),
         "https://notes.example/mcp", std::nullopt, QStringLiteral("notes-server")},
        {"web API without document", api, std::nullopt, "https://api.weather.example/v1", std::nullopt, std::nullopt},
        {"web API with document", documented, std::nullopt, "https://api.weather.example/v1",
         QStringLiteral("Document: https://api.weather.example/openapi.json"), std::nullopt},
        {"device", deviceIntegration(duzudevi::DeviceIntegrationKind::calendar), std::nullopt, std::nullopt,
         std::nullopt, std::nullopt},
    };
    for (const Case& each : cases) {
        // Names the row in the message of a failure below, since all rows run through the same
        // assertions.
        SCOPED_TRACE(each.what);
        MCPServerPageState::Snapshot snapshot;
        snapshot.integration = each.integration;
        snapshot.catalog = each.catalog;
        const MCPServerPageState state = MCPServerPageState::make(snapshot);
        EXPECT_EQ(state.addressLine, each.address);
        EXPECT_EQ(state.documentLine, each.document);
        EXPECT_EQ(state.serverLine, each.server);
        EXPECT_EQ(state.title, each.integration.name);
    }
}

TEST(MCPServerPageStateTest, FootersFollowTheKind)
{
    // Web APIs are described by HTTP method, while servers and device integrations share the
    // wording about the read-only mark.
    const std::vector<std::pair<duzudevi::Integration, QString>> cases{
        {mcpIntegration("notes", "https://notes.example/mcp"),
         "A tool not marked read-only asks in each chat the first time it runs."},
        {deviceIntegration(duzudevi::DeviceIntegrationKind::maps),
         "A tool not marked read-only asks in each chat the first time it runs."},
        {webAPIIntegration("weather", "https://api.weather.example"),
         "A request that is not a GET, HEAD or OPTIONS asks in each chat the first time it runs."},
    };
    for (const auto& [integration, footer] : cases) {
        MCPServerPageState::Snapshot snapshot;
        snapshot.integration = integration;
        // The left-out rows come from the catalog's excludedTools, so a catalog is needed here
        // although it holds no tools. The stored reason is put inside a sentence: "its schema is
        // not an object" becomes "Left out: its schema is not an object."
        snapshot.catalog = IntegrationCatalog{};
        snapshot.catalog->excludedTools = {{QStringLiteral("broken"), QStringLiteral("its schema is not an object")}};
        const MCPServerPageState state = MCPServerPageState::make(snapshot);
        EXPECT_EQ(state.switchesFooter, footer) << integration.name.toStdString();
        EXPECT_EQ(state.leftOutFooter, integration.kind.httpAPI()
                                           ? "Operations of the document that could not be read."
                                           : "MCP says to leave out a tool whose definition breaks its rules.");
        // Has to be an ASSERT, because the next line indexes the first element.
        ASSERT_EQ(state.leftOut.size(), 1u);
        EXPECT_EQ(state.leftOut[0].reasonLine, "Left out: its schema is not an object.");
    }
}

TEST(MCPServerPageStateTest, HealthSectionFollowsTheState)
{
    struct Case {
        std::optional<IntegrationState> health;
        Health shown;
        QString text;
        QString symbol;
    };
    // No stored state and a ready one both hide the section and leave text and symbol empty. The
    // unreachable message contains tags to show that the state passes it on as it came, neither
    // escaped nor stripped.
    const std::vector<Case> cases{
        {std::nullopt, Health::none, {}, {}},
        {IntegrationState::ready(), Health::none, {}, {}},
        {IntegrationState::needsSignIn(std::nullopt), Health::needsSignIn, "Notes needs you to sign in again.",
         "person.badge.key"},
        {IntegrationState::keyRefused(), Health::keyRefused, "Notes did not accept its key.", "key.fill"},
        {IntegrationState::unreachable("<b>Timed out</b>"), Health::unreachable, "<b>Timed out</b>",
         "exclamationmark.triangle.fill"},
    };
    for (const Case& each : cases) {
        MCPServerPageState::Snapshot snapshot = serverSnapshot();
        snapshot.health = each.health;
        const MCPServerPageState state = MCPServerPageState::make(snapshot);
        EXPECT_EQ(state.health, each.shown);
        EXPECT_EQ(state.healthText, each.text);
        EXPECT_EQ(state.healthSymbol, each.symbol);
    }
}

TEST(MCPServerPageStateTest, RunningWorkDisablesItsButtons)
{
    MCPServerPageState::Snapshot snapshot = serverSnapshot();
    snapshot.isSigningIn = true;
    snapshot.isRefreshing = true;
    snapshot.signInError = QStringLiteral("Sign-in failed.");
    const MCPServerPageState running = MCPServerPageState::make(snapshot);
    EXPECT_FALSE(running.isSignInEnabled);
    EXPECT_TRUE(running.showsSignInSpinner);
    EXPECT_FALSE(running.isTryAgainEnabled);
    EXPECT_TRUE(running.isRefreshing);
    EXPECT_EQ(running.signInError, "Sign-in failed.");

    // The same fields without running work: this shows that the flags above disable the buttons,
    // and that they are not simply disabled from the start.
    const MCPServerPageState idle = MCPServerPageState::make(serverSnapshot());
    EXPECT_TRUE(idle.isSignInEnabled);
    EXPECT_FALSE(idle.showsSignInSpinner);
    EXPECT_TRUE(idle.isTryAgainEnabled);
}

TEST(MCPServerPageStateTest, ToolsKeepCatalogOrderAndMarkOnlyATrueReadOnlyHint)
{
    MCPServerPageState::Snapshot snapshot = serverSnapshot();
    EXPECT_TRUE(MCPServerPageState::make(snapshot).tools.empty()) << "no catalog: No tools";
    snapshot.catalog = IntegrationCatalog{};
    // The order b, a, c differs from a sort by name and from a sort by title, so either would
    // fail. A tool without a title gets a readable form of its name: "b_search" becomes "B
    // search". A false hint and a missing one both end as false in the row.
    snapshot.catalog->tools = {tool("b_search", true), tool("a_write", false), tool("c_plain", std::nullopt, "Plain")};
    const std::vector<MCPServerPageState::ToolRow> expected{
        {"b_search", "B search", true}, {"a_write", "A write", false}, {"c_plain", "Plain", false}};
    EXPECT_EQ(MCPServerPageState::make(snapshot).tools, expected);
}

TEST(MCPServerPageStateTest, AlwaysAllowedShowsByTitleOnlyWhileAsking)
{
    MCPServerPageState::Snapshot snapshot = serverSnapshot();
    // By key the order would be archive, delete, write, so the expected order can only come from
    // the titles. These compare by character code: "D" (68) and "W" (87) come before "a" (97),
    // which puts "archive" last.
    snapshot.integration->alwaysAllowed = std::map<QString, QString>{
        {QStringLiteral("notes__write"), QStringLiteral("Write")},
        {QStringLiteral("notes__delete"), QStringLiteral("Delete")},
        {QStringLiteral("notes__archive"), QStringLiteral("archive")},
    };
    const std::vector<MCPServerPageState::AllowedRow> expected{
        {"notes__delete", "Delete"}, {"notes__write", "Write"}, {"notes__archive", "archive"}};
    EXPECT_EQ(MCPServerPageState::make(snapshot).alwaysAllowed, expected) << "plain comparison: capitals first";

    // The map is still filled here. The rows disappear because an integration that does not ask
    // has no use for exceptions from asking.
    snapshot.integration->asksBeforeChanges = false;
    EXPECT_TRUE(MCPServerPageState::make(snapshot).alwaysAllowed.empty());
}

TEST(MCPServerPageStateTest, RemovalTitleCarriesTheNameAsWritten)
{
    MCPServerPageState::Snapshot snapshot = serverSnapshot();
    // The name holds an ampersand, a "%1" and angle brackets. Escaping would change the title, and
    // so would a later QString::arg call that took the "%1" for a placeholder.
    snapshot.integration->name = QStringLiteral("R&D %1 <Tools>");
    EXPECT_EQ(MCPServerPageState::make(snapshot).removalTitle, "Remove R&D %1 <Tools>?");
}

} // namespace
} // namespace vosk::testing::mcp_server_page_state_tests
