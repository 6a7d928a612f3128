/*
 * Runs MCP tool calls against a local fake server whose answers each test scripts by method name.
 * The fixture stores an integration pointing at that server, and callTool() runs one call to its
 * end and returns the outcome. Beside the outcome, the tests look at the note left for the
 * recorder, the number of requests the server saw, and the page record saved with the chat.
 * Scripts must be in place before callTool(), since the requests are made during it.
 */
#include "Core/Integrations/Calls/MCPToolCall.h"

#include "Conversation/ConversationEntry.h"
#include "Core/Integrations/Calls/IntegrationOutcomeRecorder.h"
#include "IntegrationConnections/MCPConnections.h"

#include "FakeMcpServer.h"
#include "SelfSignedCertificate.h"

#include "Core/AppTools/IntegrationCallFixture.h"

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::mcp_tool_call_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;
using testsupport::FakeMcpServer;
using WireJson = nlohmann::json;

// The result is captured by value, so the script can answer many calls after the argument is gone.
// Each answer repeats the id of its call, as JSON-RPC needs to match the two, so this suits
// requests that carry an id and not notifications.
FakeMcpServer::MethodScript answersWith(WireJson result)
{
    return [result](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, result));
    };
}

// Fails every call with the same code. A test that needs a later call to succeed has to count
// calls itself, as the first fixture test does.
FakeMcpServer::MethodScript failsWith(int code)
{
    return [code](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        FakeMcpServer::answerJson(*responder, FakeMcpServer::error(*call.id, code, QStringLiteral("Tools changed")));
    };
}

// Just the name varies between the listed tools. A listing with remove_note therefore still has
// the title Add Note, so a test that expects add_note to be gone depends on the name.
WireJson toolListing(const std::vector<std::string>& names)
{
    WireJson tools = WireJson::array();
    for (const std::string& name : names)
        tools.push_back({{"name", name}, {"title", "Add Note"}, {"inputSchema", {{"type", "object"}}}});
    return {{"tools", tools}};
}

// The extra braces around the text block matter: the JSON library reads a list of key and value
// pairs as an object, and the braces around that object make content an array with one entry.
const WireJson noted{{"content", {{{"type", "text"}, {"text", "Noted."}}}}};

// The constructor body runs after the members below are initialized, so the fake server already
// has its address there. The stored catalog has no connection info, which means that any found
// later was written by a call.
class MCPToolCallTest : public IntegrationCallFixture {
protected:
    MCPToolCallTest()
    {
        fake->onMethod(QStringLiteral("server/discover"),
                       answersWith({{"supportedVersions", {"2026-07-28"}},
                                    {"capabilities", {{"tools", WireJson::object()}}},
                                    {"_meta", {{"io.modelcontextprotocol/serverInfo", {{"name", "fake"}, {"version", "1"}}}}}}));
        integration.id = QStringLiteral("id-notes");
        integration.slug = QStringLiteral("notes");
        integration.name = QStringLiteral("Notes");
        integration.kind = duzudevi::IntegrationKind::mcp({fake->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        tool.name = QStringLiteral("add_note");
        tool.title = QStringLiteral("Add Note");
        tool.inputSchema = JSONValue::object({{"type", "object"}});
        duzudevi::IntegrationCatalog catalog;
        catalog.tools = {tool};
        catalog.fetchedAt = duzudevi::Date::now();
        store.add(integration, catalog, std::nullopt);
    }

    // Passes the fixture's own tool, not the copy stored in the catalog, so a test can change tool
    // after construction, for example by giving it a page. The entry is made from the store, where
    // the constructor must already have put the integration. Without a chat the context stays
    // empty.
    PackToolOutcome callTool(bool inChat = true, duzudevi::CancellationToken cancellation = {})
    {
        const IntegrationTools::Entry entry = *IntegrationTools::Entry::make(integration, store);
        std::optional<ToolCallContext> context;
        if (inChat)
            context = ToolCallContext{std::nullopt, chat->id(), chat->id()};
        return testsupport::runTask(IntegrationTools::callMCPTool(entry, tool, JSONValue::object({}),
                                                                  QStringLiteral("invocation-1"), context, services,
                                                                  IntegrationTools::outcomeRecorder(note),
                                                                  cancellation));
    }

    std::unique_ptr<FakeMcpServer> fake = FakeMcpServer::start();
    // Must stay below fake, because members are initialized in order and this one needs the
    // running server's certificate. On teardown the trust ends before the server does.
    testsupport::ScopedCertificateTrust trust{fake->certificate()};
    duzudevi::Integration integration;
    CatalogTool tool;
    // A shared slot that the recorder fills during a call. The pointer is always set, so *note
    // tells whether a note was left, and **note would be the note itself.
    IntegrationTools::OutcomeSlot note = std::make_shared<std::optional<IntegrationTools::OutcomeNote>>();
};

// Either hint is enough when it is true. Missing annotations, annotations without hints and hints
// set to false all mean that the call must not be sent again, since repeating it could make a
// change twice.
TEST(MCPToolCallResend, OnlyAToolHintedReadOnlyOrIdempotentMaySendAgain)
{
    struct Case {
        const char* what;
        std::optional<bool> readOnly;
        std::optional<bool> idempotent;
        bool hasAnnotations;
        bool expected;
    };
    const std::vector<Case> cases{
        {"no annotations", std::nullopt, std::nullopt, false, false},
        {"no hints", std::nullopt, std::nullopt, true, false},
        {"both false", false, false, true, false},
        {"read-only", true, std::nullopt, true, true},
        {"idempotent", std::nullopt, true, true, true},
    };
    for (const Case& each : cases) {
        CatalogTool tool;
        if (each.hasAnnotations) {
            duzudevi::ToolAnnotations annotations;
            annotations.readOnlyHint = each.readOnly;
            annotations.idempotentHint = each.idempotent;
            tool.annotations = annotations;
        }
        EXPECT_EQ(IntegrationTools::mayResend(tool), each.expected) << each.what;
    }
}

// The expected order is a call that fails with -32020, one new tool listing that still has
// add_note, and a second call that succeeds. That gives two calls and one listing, and no failure
// note remains from the first attempt.
TEST_F(MCPToolCallTest, ChangedToolsAreReadAgainAndTheCallIsMadeOnceMore)
{
    // Captured by reference in the script, which is fine because callTool() waits for the task to
    // finish while this variable is still alive.
    int calls = 0;
    fake->onMethod(QStringLiteral("tools/call"), [&calls](const FakeMcpServer::Call& call,
                                                          std::shared_ptr<testsupport::HttpResponder> responder) {
        if (++calls == 1)
            FakeMcpServer::answerJson(*responder, FakeMcpServer::error(*call.id, -32020, QStringLiteral("Changed")));
        else
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, noted));
    });
    fake->onMethod(QStringLiteral("tools/list"), answersWith(toolListing({"add_note"})));

    EXPECT_EQ(callTool(), PackToolOutcome::plain(true, QStringLiteral("Noted.")));
    EXPECT_EQ(fake->calls("tools/call").size(), 2);
    EXPECT_EQ(fake->calls("tools/list").size(), 1);
    EXPECT_FALSE(*note);
    // The call settled the newer era, which the stored catalog now remembers.
    const std::optional<duzudevi::IntegrationCatalog> stored = store.catalog(integration);
    ASSERT_TRUE(stored && stored->connection);
    EXPECT_EQ(stored->connection->era, duzudevi::MCPConnectionInfo::Era::modern);
}

// Here the server answers -32020 each time. The new listing still has the tool, so the call is
// repeated once, and the second failure is returned with the reason rpc_error instead of starting
// another round.
TEST_F(MCPToolCallTest, ASecondChangeIsReportedWithoutAThirdCall)
{
    fake->onMethod(QStringLiteral("tools/call"), failsWith(-32020));
    fake->onMethod(QStringLiteral("tools/list"), answersWith(toolListing({"add_note"})));

    const PackToolOutcome outcome = callTool();
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(fake->calls("tools/call").size(), 2);
    EXPECT_EQ(fake->calls("tools/list").size(), 1);
    ASSERT_TRUE(*note);
    EXPECT_EQ((*note)->reason, "rpc_error");
}

// The new listing holds just remove_note, so there is nothing left to call again. The page shown
// for the call must not stay open as if it were still waiting, so its saved record has to end as
// cancelled.
TEST_F(MCPToolCallTest, AToolGoneAfterTheChangeEndsItsPageCancelled)
{
    tool.uiResourceURI = QStringLiteral("ui://notes/add.html");
    fake->onMethod(QStringLiteral("tools/call"), failsWith(-32020));
    fake->onMethod(QStringLiteral("tools/list"), answersWith(toolListing({"remove_note"})));

    EXPECT_EQ(callTool(), PackToolOutcome::failure(QStringLiteral("Notes no longer has Add Note; its tools were read again.")));
    EXPECT_EQ(*note, (IntegrationTools::OutcomeNote{QStringLiteral("tool_missing"), std::nullopt}));
    const std::vector<duzudevi::ConversationEntry> history = chat->conversationHistory();
    // back() needs a history that is not empty. The entry holds a reference to the view, and the
    // record itself is loaded by the chat's id and that view's id.
    ASSERT_FALSE(history.empty());
    const auto* shown = history.back().as<duzudevi::ConversationEntry::ToolView>();
    ASSERT_TRUE(shown);
    const std::optional<duzudevi::ToolViewRecord> view =
        duzudevi::ToolViewRecord::load(chat->id(), shown->reference.viewID);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->status, duzudevi::ToolViewRecord::Status::cancelled);
}

// With a page, the answer's text gains a remark that the page is in the chat, while the saved
// record keeps the server's whole result without that remark.
TEST_F(MCPToolCallTest, AToolWithAPageShowsItInTheChatAndCompletesItsView)
{
    tool.uiResourceURI = QStringLiteral("ui://notes/add.html");
    fake->onMethod(QStringLiteral("tools/call"), answersWith(noted));

    const PackToolOutcome outcome = callTool();
    EXPECT_EQ(outcome.message, "Noted.\n\n(Its page shows in the chat under this call, for the user to use.)");
    const std::vector<duzudevi::ConversationEntry> history = chat->conversationHistory();
    ASSERT_FALSE(history.empty());
    const auto* shown = history.back().as<duzudevi::ConversationEntry::ToolView>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->reference.source, "Notes");
    const std::optional<duzudevi::ToolViewRecord> view =
        duzudevi::ToolViewRecord::load(chat->id(), shown->reference.viewID);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->status, duzudevi::ToolViewRecord::Status::completed);
    EXPECT_EQ(view->result, JSONValue::fromAny(noted));
    // Lets queued events be delivered before they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(events("integration_app_shown").size(), 1);

    // Without a chat no page is saved.
    EXPECT_EQ(callTool(false), PackToolOutcome::plain(true, QStringLiteral("Noted.")));
}

// The token is cancelled before the call starts, although the server would have answered. The
// outcome must be the stop itself, with cancelled in the note.
TEST_F(MCPToolCallTest, AStoppedCallSaysSoAndLeavesTheStateAlone)
{
    fake->onMethod(QStringLiteral("tools/call"), answersWith(noted));
    duzudevi::CancellationToken cancellation;
    cancellation.cancel();

    EXPECT_EQ(callTool(true, cancellation), PackToolOutcome::failure(QStringLiteral("Stopped.")));
    EXPECT_EQ(*note, (IntegrationTools::OutcomeNote{QStringLiteral("cancelled"), std::nullopt}));
    // Pending events are handled first, so that a state change still waiting in the queue would
    // show up in the check. A stop by the user says nothing about the integration's health, so no
    // state may be set.
    QCoreApplication::processEvents();
    EXPECT_FALSE(states->state(integration.id));
}

} // namespace
} // namespace vosk::testing::mcp_tool_call_tests
