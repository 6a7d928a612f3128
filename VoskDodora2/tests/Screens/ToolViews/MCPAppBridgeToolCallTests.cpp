/*
 * Sends a page's tool calls and resource reads through a bridge with working integration services,
 * and checks both what the page is told and what the server was asked. The fixture scripts the
 * fake server, stores an integration whose tools differ in visibility, read-only hint and required
 * arguments, and then builds the bridge on top. Answers come later than the request, so a test
 * sends, waits in answers() for a number of scripts, and takes them. Where a tool asks first, the
 * test waits for pendingApproval() and settles it with answerApproval() before an answer can come.
 */
#include "Screens/ToolViews/MCPAppBridge.h"

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"

#include "FakeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::mcp_app_bridge_tool_call_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;
using testsupport::FakeMcpServer;
using Json = nlohmann::json;

// The result is captured by value because the script runs when a call arrives, long after this
// function has returned. The reply takes its id from the call it answers.
FakeMcpServer::MethodScript answersWith(Json result)
{
    return [result](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, result));
    };
}

// The title is the name in capitals, so a test can tell which of the two is shown. Leaving
// visibility out differs from passing an empty list: read_notes has no list and a page may call
// it, hidden has an empty one and a page may not.
CatalogTool catalogTool(const QString& name, std::optional<QStringList> visibility = std::nullopt,
                        std::optional<bool> readOnly = std::nullopt)
{
    CatalogTool tool;
    tool.name = name;
    tool.title = name.toUpper();
    tool.inputSchema = JSONValue::object({{QStringLiteral("type"), QStringLiteral("object")}});
    tool.visibility = std::move(visibility);
    if (readOnly) {
        duzudevi::ToolAnnotations hints;
        hints.readOnlyHint = readOnly;
        tool.annotations = hints;
    }
    return tool;
}

// A page's bridge over a real store, a loopback MCP server and the chat's
// approvals in the test's folder.
class MCPAppBridgeToolCallTest : public ::testing::Test {
protected:
    MCPAppBridgeToolCallTest()
    {
        fake->onMethod(QStringLiteral("server/discover"),
                       answersWith({{"supportedVersions", {"2026-07-28"}},
                                    {"capabilities", {{"tools", Json::object()}, {"resources", Json::object()}}},
                                    {"_meta", {{"io.modelcontextprotocol/serverInfo", {{"name", "fake"}, {"version", "1"}}}}}}));
        // The tool reports a failure of its own inside a normal result. The page must get it
        // unchanged as a result and not as a JSON-RPC error.
        fake->onMethod(QStringLiteral("tools/call"), answersWith({{"content", Json::array()}, {"isError", true}}));
        fake->onMethod(QStringLiteral("resources/read"),
                       answersWith({{"contents", {{{"uri", "ui://other"}, {"mimeType", "text/plain"}, {"text", "x"}}}}}));
        integration.id = QStringLiteral("id-notes");
        integration.slug = QStringLiteral("notes");
        integration.name = QStringLiteral("Notes");
        integration.kind = duzudevi::IntegrationKind::mcp({fake->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        // With this set, a tool without a read-only hint waits for the person's answer. read_notes
        // and app_only carry the hint and run without a question.
        integration.asksBeforeChanges = true;
        CatalogTool required = catalogTool(QStringLiteral("add_note"));
        // The required argument lets a test see a call refused for its arguments before it reaches
        // the server.
        required.inputSchema = JSONValue::object({{QStringLiteral("type"), QStringLiteral("object")},
                                                  {QStringLiteral("required"), JSONValue::array({QStringLiteral("text")})}});
        duzudevi::IntegrationCatalog catalog;
        catalog.tools = {catalogTool(QStringLiteral("read_notes"), std::nullopt, true),
                         catalogTool(QStringLiteral("change_note")),
                         catalogTool(QStringLiteral("app_only"), QStringList{QStringLiteral("app")}, true),
                         catalogTool(QStringLiteral("model_only"), QStringList{QStringLiteral("model")}),
                         catalogTool(QStringLiteral("hidden"), QStringList()), required};
        catalog.fetchedAt = duzudevi::Date::now();
        // The tools are known from this stored catalog; the fake server is given no script for
        // listing them.
        store.add(integration, catalog, std::nullopt);
        services = std::make_unique<IntegrationServices>(store, std::make_unique<duzudevi::HttpClient>(), DeviceToolRunner{});

        duzudevi::ToolViewRecord record;
        record.viewID = QStringLiteral("view-1");
        record.integrationID = integration.id;
        bridge = makeBridge(record);
    }

    std::unique_ptr<MCPAppBridge> makeBridge(duzudevi::ToolViewRecord record)
    {
        // The bridge gets plain pointers to the services and the approvals, so both must outlive
        // it. Links go nowhere and there is no composer, as these tests use neither.
        MCPAppBridge::Services made{SystemLinkOpener([](const QUrl&) {}), {}, {}, services.get(), &approvals};
        auto made_bridge = std::make_unique<MCPAppBridge>(std::move(made));
        made_bridge->setScriptSink([this](const QString& script) { scripts.append(script); });
        made_bridge->setChatID(QStringLiteral("chat-1"));
        made_bridge->setRecord(std::move(record));
        return made_bridge;
    }

    void send(const Json& id, const QString& method, const Json& params)
    {
        bridge->receive(QString::fromStdString(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method.toStdString()}, {"params", params}}.dump()));
    }

    // The answers the page got so far, waiting until there are count of them.
    std::vector<Json> answers(size_t count)
    {
        // A wait that runs out is not reported here; the caller then gets a shorter list and its
        // own comparison fails. More than count answers may also come back if they have arrived.
        testsupport::waitUntil([&] { return size_t(scripts.size()) >= count; });
        std::vector<Json> messages;
        const QString opening = QStringLiteral("window.__deliver(");
        for (const QString& script : std::as_const(scripts)) {
            // The opening is cut off by length without being checked, so the tests here must not
            // cause scripts of another kind, such as a height change.
            const QString literal = script.mid(opening.size(), script.size() - opening.size() - 1);
            messages.push_back(Json::parse(Json::parse(literal.toStdString()).get<std::string>()));
        }
        scripts.clear();
        return messages;
    }

    // Uses id 1, which is also the default of error() and serverResult(), so the expected value
    // needs no id.
    Json callAnswer(const Json& params)
    {
        send(1, QStringLiteral("tools/call"), params);
        const std::vector<Json> got = answers(1);
        return got.empty() ? Json() : got.front();
    }

    static Json error(int code, const std::string& message, const Json& id = 1)
    {
        return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
    }

    static Json serverResult(const Json& id = 1)
    {
        return {{"jsonrpc", "2.0"}, {"id", id}, {"result", {{"content", Json::array()}, {"isError", true}}}};
    }

    // The members depend on those above them: the store and approvals live in the folder, and the
    // trust needs the certificate of a server already started. The bridge comes last so that it is
    // destroyed before the services, approvals and scripts it uses.
    QTemporaryDir folder;
    std::unique_ptr<FakeMcpServer> fake = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust trust{fake->certificate()};
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations")))};
    IntegrationApprovals approvals{folder.filePath(QStringLiteral("ZRChats"))};
    duzudevi::Integration integration;
    std::unique_ptr<IntegrationServices> services;
    QStringList scripts;
    std::unique_ptr<MCPAppBridge> bridge;
};

} // namespace

TEST_F(MCPAppBridgeToolCallTest, APageMayCallOnlyItsIntegrationsToolsMeantForPages)
{
    struct Case {
        Json params;
        Json expected;
    };
    // A name that is not text, an unknown tool and two tools not meant for pages get the same
    // error, so the page cannot learn which tools exist. add_note may be called, but its missing
    // argument is caught against the schema. The last two go through, one with no visibility list
    // and one that names "app".
    const std::vector<Case> cases{
        {{{"name", 5}}, error(-32602, "The page may not call that tool.")},
        {{{"name", "missing"}}, error(-32602, "The page may not call that tool.")},
        {{{"name", "model_only"}}, error(-32602, "The page may not call that tool.")},
        {{{"name", "hidden"}}, error(-32602, "The page may not call that tool.")},
        {{{"name", "add_note"}}, error(-32602, "text is required.")},
        {{{"name", "read_notes"}, {"arguments", {{"q", "a"}}}}, serverResult()},
        {{{"name", "app_only"}}, serverResult()},
    };
    for (const Case& test : cases)
        EXPECT_EQ(callAnswer(test.params), test.expected) << test.params;
    const QList<FakeMcpServer::Call> calls = fake->calls(QStringLiteral("tools/call"));
    // Of the seven calls, just the two accepted ones may have reached the server.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].message["params"]["arguments"], (Json{{"q", "a"}}));
    EXPECT_EQ(calls[1].message["params"]["name"], "app_only");
    EXPECT_EQ(bridge->pendingApproval(), std::nullopt);
}

TEST_F(MCPAppBridgeToolCallTest, AnAllowedToolStaysAllowedInTheChatAndARefusalIsForgotten)
{
    // change_note has no read-only hint, so the call stops at a question that shows the
    // integration's name, the tool's title and its arguments as "id: 3".
    send(1, QStringLiteral("tools/call"), {{"name", "change_note"}, {"arguments", {{"id", 3}}}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return bridge->pendingApproval().has_value(); }));
    EXPECT_EQ(bridge->pendingApproval(), (MCPAppApproval{"Notes", "CHANGE_NOTE", "id: 3"}));
    bridge->answerApproval(false);
    EXPECT_EQ(answers(1), std::vector<Json>{error(-32000, "The user did not allow it.")});

    send(2, QStringLiteral("tools/call"), {{"name", "change_note"}});
    // The question appears again because the refusal above was not kept.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bridge->pendingApproval().has_value(); }));
    bridge->answerApproval(true);
    EXPECT_EQ(answers(1), std::vector<Json>{serverResult(2)});
    // The permission is stored under the integration's slug and the tool's name, joined by two
    // underscores, and for this chat.
    EXPECT_TRUE(approvals.isAllowed(QStringLiteral("notes__change_note"), QStringLiteral("chat-1")));

    // No question is answered here, so the call gets through on the stored permission alone. The
    // server has seen two calls out of three, since the refused one was never sent.
    EXPECT_EQ(callAnswer({{"name", "change_note"}}), serverResult());
    EXPECT_EQ(fake->calls(QStringLiteral("tools/call")).size(), 2);
}

TEST_F(MCPAppBridgeToolCallTest, QuestionsWaitTheirTurnAndATeardownRefusesThoseLeft)
{
    // Both calls need an answer, but one question is shown at a time. The two summaries tell which
    // call is being asked about.
    send(1, QStringLiteral("tools/call"), {{"name", "change_note"}});
    send(2, QStringLiteral("tools/call"), {{"name", "change_note"}, {"arguments", {{"id", 2}}}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return bridge->pendingApproval().has_value(); }));
    EXPECT_EQ(bridge->pendingApproval()->summary, QStringLiteral("With no arguments."));
    bridge->answerApproval(false);
    EXPECT_EQ(answers(1), std::vector<Json>{error(-32000, "The user did not allow it.")});
    // Refusing the first call does not settle the second; its question has moved up by the time
    // the first answer is in.
    ASSERT_TRUE(bridge->pendingApproval().has_value());
    EXPECT_EQ(bridge->pendingApproval()->summary, QStringLiteral("id: 2"));

    bridge->tearDown();
    const std::vector<Json> got = answers(2);
    ASSERT_EQ(got.size(), 2u);
    // The order matters: the waiting call is refused first, under its own id 2, and the teardown
    // request follows it.
    EXPECT_EQ(got[0], error(-32000, "The user did not allow it.", 2));
    EXPECT_EQ(got[1]["method"], "ui/resource-teardown");
    EXPECT_EQ(bridge->pendingApproval(), std::nullopt);
    // Gives late work a few turns of the event loop, so that a stray second answer would show up
    // in the checks below.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(fake->calls(QStringLiteral("tools/call")).isEmpty());
}

TEST_F(MCPAppBridgeToolCallTest, ResourceReadsReachTheServerForAnyAddress)
{
    // The address is not one the record names, yet it is passed on and the server's contents come
    // back as they are.
    send(4, QStringLiteral("resources/read"), {{"uri", "ui://other"}});
    EXPECT_EQ(answers(1), (std::vector<Json>{{{"jsonrpc", "2.0"}, {"id", 4},
                                              {"result", {{"contents", {{{"uri", "ui://other"}, {"mimeType", "text/plain"}, {"text", "x"}}}}}}}}));
    send(5, QStringLiteral("resources/read"), {{"uri", 3}});
    EXPECT_EQ(answers(1), std::vector<Json>{error(-32602, "Invalid params", 5)});
    // The address that was not text was refused before reaching the server, so the count stays at
    // one.
    EXPECT_EQ(fake->calls(QStringLiteral("resources/read")).size(), 1);
}

TEST_F(MCPAppBridgeToolCallTest, APageOfARemovedIntegrationIsToldSoPerRequest)
{
    duzudevi::ToolViewRecord gone;
    gone.integrationID = QStringLiteral("id-removed");
    // The new bridge is built before the assignment destroys the old one. Its record names an
    // integration the store does not hold, although the services still know the Notes one.
    bridge = makeBridge(gone);
    EXPECT_EQ(callAnswer({{"name", "read_notes"}}), error(-32000, "The integration is no longer added."));
    send(2, QStringLiteral("resources/read"), {{"uri", "ui://notes"}});
    // A missing integration is reported per method: the tool call says it is gone, while the read
    // gets the general parameter error.
    EXPECT_EQ(answers(1), std::vector<Json>{error(-32602, "Invalid params", 2)});
}

} // namespace vosk::testing::mcp_app_bridge_tool_call_tests
