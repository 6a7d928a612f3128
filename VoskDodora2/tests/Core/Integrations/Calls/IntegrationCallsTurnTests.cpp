// The integration tools as a chat's agent uses them: real turns through the
// shared runner against the fake model server, the app's tool manager with
// its integration services, and the pinned reference MCP server from npm.
// The person's answers go straight to the access request and question
// stores, as their bars hand them on.

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AppTools/AppToolManager.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Integrations/MCPConnections.h"
#include "VidivToolManager/VidivToolManager.h"

#include "NodeMcpServer.h"
#include "SelfSignedCertificate.h"

#include "Core/Integrations/Calls/IntegrationCallFixture.h"

#include <QFile>
#include <QRegularExpression>

namespace vosk::testing::integration_calls_turn_tests {
namespace {

using duzudevi::Json;
using testsupport::NodeMcpServer;

// Connects one real MCP server to the app's tool manager and drives whole agent turns against
// scripted model answers. A test queues the model's answers first, then starts a turn; the runner
// performs the tool call it is handed and puts the result into its next request to the model,
// which is where the tests read it. The runner and both stores are shared across the process, so
// what SetUp installs in them TearDown has to take out again.
class IntegrationCallsTurnTest : public IntegrationCallFixture {
protected:
    // The order matters: the server must run before its certificate can be had, the certificate
    // must be trusted before refreshCatalog connects, and the integration is in the store before
    // its catalog is refreshed there. named() later looks the tools up through that same store.
    void SetUp() override
    {
        const QString unavailable = NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything);
        // GTEST_SKIP returns from SetUp at once, but GoogleTest still calls TearDown, so TearDown
        // must not rely on mcpServer, trust or manager being set.
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        mcpServer = NodeMcpServer::start(NodeMcpServer::Package::everything);
        trust.emplace(mcpServer->certificate());

        everything.id = QStringLiteral("id-everything");
        everything.slug = QStringLiteral("everything");
        everything.name = QStringLiteral("Everything");
        everything.kind = duzudevi::IntegrationKind::mcp({mcpServer->url(), duzudevi::MCPAuth::none()});
        everything.addedAt = duzudevi::Date::now();
        store.add(everything, std::nullopt, std::nullopt);
        testsupport::runTask(services->connections().refreshCatalog(everything, &store));
        // A bare QObject will do as the presenter, since the tests read and answer questions
        // through the store itself.
        IntegrationQuestionStore::shared().setPresenter(&questionScreen);
        manager = AppToolManager::installInSharedRunner(
            std::make_shared<duzudevi::VidivToolManager>(environment.logger), services);
    }

    void TearDown() override
    {
        // A test that failed halfway can leave its turn waiting on a person or a tool; pausing
        // ends that wait so the runner can drain.
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        // The runner has to be idle before its configuration and the stores' contents go, or a run
        // still winding down would meet them half removed.
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        AccessRequestStore::shared().withdraw(chat->id());
        // The store outlives the fixture, so it must let go of questionScreen before that member
        // is destroyed.
        IntegrationQuestionStore::shared().setPresenter(nullptr);
        duzudevi::AgentRunner::shared().configure(nullptr);
    }

    // The agent-facing name of one of the server's tools.
    QString named(const QString& tool)
    {
        // Both the integration and the tool's own name must match. The name returned is the one
        // the agent calls, so tests needn't spell out how it is built.
        for (const IntegrationTools::Entry& entry : IntegrationTools::entries(std::nullopt, store))
            if (entry.integration.id == everything.id && entry.names.contains(tool))
                return entry.names.at(tool);
        // ADD_FAILURE marks the test failed without returning, which a function with a return
        // value needs; the raw name then lets the test run on.
        ADD_FAILURE() << "no tool " << tool.toStdString();
        return tool;
    }

    // The agent's next call, its arguments made from what the model was sent last.
    void scriptComputedCall(const QString& callID, const QString& tool, std::function<Json(const Json& body)> arguments)
    {
        // The answer takes its place in the script now, but its arguments are worked out only when
        // the model request arrives. That lets a call use something an earlier result in the same
        // turn brought, such as an output's ID or a resource's URI.
        server.script(
            FakeModelServer::route(messagesFormat),
            ScriptedAnswer::computed([callID, tool, arguments](const testsupport::HttpRequest& request,
                                                               std::shared_ptr<testsupport::HttpResponder> responder) {
                const Json made = arguments(duzudevi::JsonText::parse(request.body));
                ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                                            messagesFormat, callID, tool, QByteArray::fromStdString(made.dump())))}})
                    .play(request, responder);
            }));
    }

    // The text of each tool result the model was handed, in order.
    QStringList resultTexts() const
    {
        QStringList texts;
        const std::vector<Json> requests = bodies();
        // The first request holds just the person's message, so it is skipped. From then on
        // request n ends with the result of call n, which makes texts[0] the result from
        // requests[1].
        for (size_t index = 1; index < requests.size(); ++index)
            texts.append(QString::fromStdString(resultText(lastToolResult(requests[index]))));
        return texts;
    }

    // The ID of the kept output named in the last tool result, or an empty string when that result
    // names none. It looks at the last result alone, so the call using it must directly follow the
    // one whose result was kept.
    static QString keptID(const Json& body)
    {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("out-[0-9a-f]{8}"))
                                                  .match(QString::fromStdString(resultText(lastToolResult(body))));
        return match.captured();
    }

    void runTurn()
    {
        // The plain text answer calls no tool and so ends the turn. It is queued last, which means
        // a test must script its calls before it comes here.
        scriptText(QStringLiteral("Done."));
        startTurn(QStringLiteral("Use the everything server"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    }

    std::unique_ptr<NodeMcpServer> mcpServer;
    // Declared after mcpServer and so destroyed before it: the trust is lifted while the server
    // object still exists.
    std::optional<testsupport::ScopedCertificateTrust> trust;
    duzudevi::Integration everything;
    QObject questionScreen;
    std::shared_ptr<AppToolManager> manager;
};

TEST_F(IntegrationCallsTurnTest, TheAgentFindsAndCallsTheServersToolsAndReadsALongResultBack)
{
    const QString echo = named(QStringLiteral("echo"));
    // One line of 60,000 characters, long enough for the echo to be kept as an output instead of
    // being handed over whole.
    const QString longMessage = QString(60000, u'a');
    scriptCall(QStringLiteral("toolu_search"), QStringLiteral("search_integration_tools"), {{"query", "echo"}});
    // This goes through the general calling tool, with the server tool's name as an argument; the
    // calls after it use the tools' own names directly. Both ways must reach the server.
    scriptCall(QStringLiteral("toolu_echo"), QStringLiteral("call_integration_tool"),
               {{"tool", echo.toStdString()}, {"arguments", {{"message", "hello"}}}});
    scriptCall(QStringLiteral("toolu_image"), named(QStringLiteral("get-tiny-image")), Json::object());
    scriptCall(QStringLiteral("toolu_weather"), named(QStringLiteral("get-structured-content")),
               {{"location", "Chicago"}});
    scriptCall(QStringLiteral("toolu_links"), named(QStringLiteral("get-resource-links")), {{"count", 2}});
    scriptCall(QStringLiteral("toolu_long"), echo, {{"message", longMessage.toStdString()}});
    // Filled in while the turn runs. Both computed calls capture it by reference because they are
    // made before there is any ID to copy.
    QString id;
    scriptComputedCall(QStringLiteral("toolu_lines"), QStringLiteral("read_integration_output"), [&id](const Json& body) {
        id = keptID(body);
        return Json{{"id", id.toStdString()}, {"limit", 1}};
    });
    // Relies on the call before it having set id. The capitals in the pattern show that the search
    // ignores case, as the echoed text starts with "Echo:".
    scriptComputedCall(QStringLiteral("toolu_find"), QStringLiteral("read_integration_output"),
                  [&id](const Json&) { return Json{{"id", id.toStdString()}, {"pattern", "ECHO: a"}}; });
    scriptCall(QStringLiteral("toolu_direct_unknown"), QStringLiteral("everything__no_such_tool"), Json::object());
    runTurn();

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 10) << results.join("\n---\n").toStdString();
    EXPECT_TRUE(results[0].contains(echo)) << results[0].toStdString();
    EXPECT_TRUE(results[1].contains("Echo: hello")) << results[1].toStdString();
    EXPECT_TRUE(results[2].contains("Here's the image you requested:")) << results[2].toStdString();
    EXPECT_TRUE(results[3].contains("temperature")) << results[3].toStdString();
    EXPECT_TRUE(results[4].contains("resource links")) << results[4].toStdString();
    // An empty ID would mean that the long echo's result named no kept output, leaving the two
    // reads after it nothing to read.
    EXPECT_FALSE(id.isEmpty()) << results[5].toStdString();
    EXPECT_FALSE(results[5].contains(longMessage)) << "the long result went aside";
    EXPECT_TRUE(results[6].contains("Echo: aaaa")) << results[6].left(300).toStdString();
    EXPECT_TRUE(results[7].contains("Echo: aaaa")) << results[7].left(300).toStdString();
    EXPECT_TRUE(results[8].contains("No integration tool is named everything__no_such_tool. Find it with tool_search."))
        << results[8].toStdString();

    // The picture reached the model as a picture.
    const Json imageResult = lastToolResult(bodies()[3]);
    EXPECT_TRUE(imageResult.dump().find("\"image\"") != std::string::npos) << imageResult.dump().substr(0, 400);
    // Read-only tools ran unasked; one event per dispatched call.
    EXPECT_FALSE(AccessRequestStore::shared().request(chat->id()));
    // The five are the short echo, the image, the structured content, the resource links and the
    // long echo. The search, the two reads of the kept output and the unknown name add no event.
    ASSERT_TRUE(testsupport::waitUntil([&] { return toolEvents().size() == 5; }));
    for (const RecordingAnalyticsClient::Event& event : toolEvents()) {
        EXPECT_EQ(event.properties.value("success"), true);
        EXPECT_EQ(event.properties.value("read_only"), true);
        EXPECT_EQ(event.properties.value("kind"), "mcp_server");
    }
    EXPECT_EQ(states->state(everything.id), duzudevi::IntegrationState::ready());

    // The call's status line names the integration it reached.
    duzudevi::AgentTool direct;
    direct.name = echo;
    direct.parameters = {{"message", "hello"}};
    const std::optional<QString> line = manager->statusText(direct, true);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains("Everything")) << line->toStdString();
}

TEST_F(IntegrationCallsTurnTest, TheResourceToolsListAndReadTheServersResources)
{
    scriptCall(QStringLiteral("toolu_list"), named(QStringLiteral("mcp_list_resources")), Json::object());
    // The listing's result text must be JSON and nothing else, since it is parsed whole. The first
    // URI in it feeds the read, so the test depends on no particular resource of the server.
    scriptComputedCall(QStringLiteral("toolu_read"), named(QStringLiteral("mcp_read_resource")), [](const Json& body) {
        const Json listing = duzudevi::JsonText::parse(QByteArray::fromStdString(resultText(lastToolResult(body))));
        return Json{{"uri", listing["resources"][0]["uri"]}};
    });
    // An empty URI must come back as a tool result that explains itself, with the turn carrying on
    // to its end.
    scriptCall(QStringLiteral("toolu_read_none"), named(QStringLiteral("mcp_read_resource")), {{"uri", ""}});
    runTurn();

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 3) << results.join("\n---\n").toStdString();
    const Json listing = duzudevi::JsonText::parse(results[0].toUtf8());
    ASSERT_TRUE(listing["resources"].is_array()) << results[0].toStdString();
    EXPECT_FALSE(listing["resources"].empty());
    const QString uri = QString::fromStdString(listing["resources"][0]["uri"].get<std::string>());
    EXPECT_TRUE(results[1].startsWith("Resource " + uri)) << results[1].left(300).toStdString();
    EXPECT_TRUE(results[2].endsWith("uri is required: the resource's URI.")) << results[2].toStdString();
}

TEST_F(IntegrationCallsTurnTest, ACallThatChangesThingsReachesTheServerOnlyOnceThePersonAllowsIt)
{
    const QString toggle = named(QStringLiteral("toggle-simulated-logging"));
    for (const char* callID : {"toolu_refused", "toolu_allowed", "toolu_always", "toolu_granted"})
        scriptCall(QString::fromLatin1(callID), toggle, Json::object());
    scriptText(QStringLiteral("Done."));
    // runTurn would not do here: it waits for the turn to end, and this turn stops at each access
    // request until the test answers it.
    startTurn(QStringLiteral("Toggle the logging"));

    for (const bool allow : {false, true}) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return AccessRequestStore::shared().request(chat->id()).has_value(); }));
        AccessRequestStore::shared().answer(chat->id(), allow);
        // Waits for the answered request to go before the loop looks for the next one, so that the
        // second answer isn't spent on the first request.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !AccessRequestStore::shared().request(chat->id()); }));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return AccessRequestStore::shared().request(chat->id()).has_value(); }));
    AccessRequestStore::shared().answerAlways(chat->id());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 4) << results.join("\n---\n").toStdString();
    EXPECT_FALSE(results[0].contains("simulated")) << results[0].toStdString();
    // The refused call never reached the server: the first allowed one starts the logging.
    EXPECT_TRUE(results[1].contains("Started simulated")) << results[1].toStdString();
    // Each call that arrives flips the logging: the second call starts it, the third stops it and
    // the fourth starts it again. Had the refused call arrived too, all three texts would be the
    // other way round.
    EXPECT_TRUE(results[2].contains("Stopped simulated")) << results[2].toStdString();
    // Always Allow lets the next call through unasked.
    EXPECT_TRUE(results[3].contains("Started simulated")) << results[3].toStdString();

    // Always Allow is also written to the chat's own folder, under the name the agent calls the
    // tool by.
    QFile approvals(chatsFolder() + "/" + chat->id() + "/integration-approvals.json");
    ASSERT_TRUE(approvals.open(QIODevice::ReadOnly));
    EXPECT_TRUE(approvals.readAll().contains(toggle.toUtf8()));
    QCoreApplication::processEvents();
    // Four calls but three events: the refused one was not dispatched and so records none.
    ASSERT_TRUE(testsupport::waitUntil([&] { return toolEvents().size() == 3; }));
    EXPECT_EQ(toolEvents()[0].properties.value("read_only"), false);
}

TEST_F(IntegrationCallsTurnTest, AServersQuestionWaitsInTheQuestionStoreUntilThePersonAnswers)
{
    scriptCall(QStringLiteral("toolu_ask"), named(QStringLiteral("trigger-elicitation-request")), Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Ask me something"));

    IntegrationQuestionStore& questions = IntegrationQuestionStore::shared();
    // The call may need the person's permission before the server gets to ask anything, so the
    // condition itself grants any request it sees while it waits for the question.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (AccessRequestStore::shared().request(chat->id()))
            AccessRequestStore::shared().answer(chat->id(), true);
        return questions.question(chat->id()).has_value();
    }));
    // Copied out because finish ends the question in the store, while its ID is needed for that
    // very call.
    const IntegrationQuestionStore::Question question = *questions.question(chat->id());
    EXPECT_EQ(question.integrationID, everything.id);
    EXPECT_EQ(question.integrationName, "Everything");
    duzudevi::MCPElicitationResponse answer;
    answer.action = duzudevi::MCPElicitationResponse::Action::accept;
    answer.content = duzudevi::JSONValue::object({{"name", "Ada Lovelace"}});
    questions.finish(question.id, chat->id(), answer, IntegrationQuestionStore::EndReason::answered);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 1);
    // The name comes back in the tool's result, which shows that the answer went to the server and
    // the waiting call then finished.
    EXPECT_TRUE(results[0].contains("Ada Lovelace")) << results[0].toStdString();
    EXPECT_FALSE(questions.question(chat->id()));
}

TEST_F(IntegrationCallsTurnTest, AQuestionIsWithdrawnWhenTheChatStops)
{
    scriptCall(QStringLiteral("toolu_ask"), named(QStringLiteral("trigger-elicitation-request")), Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Ask me something"));

    IntegrationQuestionStore& questions = IntegrationQuestionStore::shared();
    // The question must really be up before the pause; otherwise the check that it is gone would
    // pass without anything having been withdrawn.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (AccessRequestStore::shared().request(chat->id()))
            AccessRequestStore::shared().answer(chat->id(), true);
        return questions.question(chat->id()).has_value();
    }));
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !questions.question(chat->id()); }));
    // The run has to end as well, although the server's tool call was still waiting for an answer.
    ASSERT_TRUE(testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); }));
}

} // namespace
} // namespace vosk::testing::integration_calls_turn_tests
