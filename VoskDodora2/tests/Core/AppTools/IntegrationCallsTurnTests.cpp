// The integration tools as a chat's agent uses them: real turns through the
// shared runner against the fake model server, the app's tool manager with
// its integration services, and the pinned reference MCP server from npm.
// The person's answers go straight to the access request and question
// stores, as their bars hand them on.

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AppTools/AppToolManager.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "ToolEngine/VidivToolManager.h"

#include "NodeMcpServer.h"
#include "SelfSignedCertificate.h"
#include "Support/ManualSleeps.h"

#include "Core/AppTools/IntegrationCallFixture.h"

#include <QFile>
#include <QRegularExpression>

namespace vosk::testing::integration_calls_turn_tests {
namespace {

using duzudevi::Json;
using testsupport::NodeMcpServer;

// Plays whole chat turns in which a scripted model calls the tools of a real MCP server. A test
// queues the model's answers first, then starts the turn; each answer's tool call runs through the
// shared runner and the app's tool manager, and its result comes back in the model's next request,
// where the test reads it. Access requests and the server's questions pause a turn in shared
// stores until the test answers them. Runner and stores outlive a test, so each one has to end its
// turn and clear them behind it.
class IntegrationCallsTurnTest : public IntegrationCallFixture {
protected:
    // The order matters: the server has to run before its certificate can be trusted, the
    // certificate before the catalogue can be fetched, and the integration has to be in the store
    // that the refresh is given. A skip leaves at once, and gtest then passes over the test's body
    // but still runs TearDown.
    void SetUp() override
    {
        const QString unavailable = NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything);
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
        // Run to its end here, because tests look up the names of the server's tools in the store
        // as their first step.
        testsupport::runTask(services->connections().refreshCatalog(everything, &store));
        IntegrationQuestionStore::shared().setPresenter(&questionScreen);
        manager = AppToolManager::installInSharedRunner(
            std::make_shared<duzudevi::VidivToolManager>(environment.logger), services);
    }

    // Also runs after a skipped setup or a test that an ASSERT left halfway, so it touches neither
    // the server nor the manager. A turn still going is paused first, and the runner is given time
    // to let go of it before the requests, the presenter and the runner's configuration are taken
    // away.
    void TearDown() override
    {
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        AccessRequestStore::shared().withdraw(chat->id());
        IntegrationQuestionStore::shared().setPresenter(nullptr);
        duzudevi::AgentRunner::shared().configure(nullptr);
    }

    // The agent-facing name of one of the server's tools.
    QString named(const QString& tool) { return agentToolName(everything, tool); }

    // The agent's next call, its arguments made from what the model was sent last.
    void scriptComputedCall(const QString& callID, const QString& tool, std::function<Json(const Json& body)> arguments)
    {
        // The answer is built only when the model's request arrives, since its arguments depend on
        // an earlier result. The lambda copies what it needs because it runs long after this
        // method has returned.
        server.script(
            FakeModelServer::route(messagesFormat),
            ScriptedAnswer::computed([callID, tool, arguments](const testsupport::HttpRequest& request,
                                                               std::shared_ptr<testsupport::HttpResponder> responder) {
                // Parses the request that has just come in, whose last tool result is that of the
                // call scripted before this one.
                const Json made = arguments(duzudevi::JsonText::parse(request.body));
                ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                                            messagesFormat, callID, tool, QByteArray::fromStdString(made.dump())))}})
                    .play(request, responder);
            }));
    }

    // The text of each tool result the model was handed, in order.
    QStringList resultTexts() const
    {
        // Starts at the second request, as the first holds only the person's message. A turn of
        // nine calls and a closing text makes ten requests and so gives nine texts. In a later
        // turn of the same chat the opening request is counted too, which adds one entry ahead of
        // that turn's own results.
        QStringList texts;
        const std::vector<Json> requests = bodies();
        for (size_t index = 1; index < requests.size(); ++index)
            texts.append(QString::fromStdString(resultText(lastToolResult(requests[index]))));
        return texts;
    }

    static QString keptID(const Json& body)
    {
        // Finds the id under which a long result was put aside: "out-" and eight hexadecimal
        // digits. Without a match the captured text is empty, which the test checks for.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("out-[0-9a-f]{8}"))
                                                  .match(QString::fromStdString(resultText(lastToolResult(body))));
        return match.captured();
    }

    // Call it after the test has scripted its calls: answers are played in the order they were
    // queued, and the text added here is the one that ends the turn.
    void runTurn()
    {
        scriptText(QStringLiteral("Done."));
        startTurn(QStringLiteral("Use the everything server"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    }

    std::unique_ptr<NodeMcpServer> mcpServer;
    // Optional because the certificate exists only once the server has started. Declared after the
    // server, so the trust ends before the server goes.
    std::optional<testsupport::ScopedCertificateTrust> trust;
    duzudevi::Integration everything;
    // A bare QObject is enough of a screen here: the tests answer through the store and nothing
    // has to be drawn.
    QObject questionScreen;
    std::shared_ptr<AppToolManager> manager;
};

TEST_F(IntegrationCallsTurnTest, TheAgentFindsAndCallsTheServersToolsAndReadsALongResultBack)
{
    // The name the agent uses differs from the server's own, so each call is scripted with the
    // looked-up name.
    const QString echo = named(QStringLiteral("echo"));
    // Long enough that the result is not handed to the model whole but kept aside under an id,
    // which the two reads further down depend on.
    const QString longMessage = QString(60000, u'a');
    scriptCall(QStringLiteral("toolu_search"), QStringLiteral("search_integration_tools"), {{"query", "echo"}});
    scriptIntegrationCall(QStringLiteral("toolu_echo"), echo, {{"message", "hello"}});
    scriptIntegrationCall(QStringLiteral("toolu_image"), named(QStringLiteral("get-tiny-image")), Json::object());
    scriptIntegrationCall(QStringLiteral("toolu_weather"), named(QStringLiteral("get-structured-content")),
                          {{"location", "Chicago"}});
    scriptIntegrationCall(QStringLiteral("toolu_links"), named(QStringLiteral("get-resource-links")), {{"count", 2}});
    scriptIntegrationCall(QStringLiteral("toolu_long"), echo, {{"message", longMessage.toStdString()}});
    // Filled while the turn runs, when the first read's arguments are made, and used again by the
    // second read. Both lambdas hold it by reference, which works because runTurn waits for the
    // turn to end while this variable is still there.
    QString id;
    scriptComputedCall(QStringLiteral("toolu_lines"), QStringLiteral("read_integration_output"), [&id](const Json& body) {
        id = keptID(body);
        return Json{{"id", id.toStdString()}, {"limit", 1}};
    });
    // The pattern is in capitals while the kept text says "Echo: a", so a match shows that the
    // search ignores case.
    scriptComputedCall(QStringLiteral("toolu_find"), QStringLiteral("read_integration_output"),
                       [&id](const Json&) { return Json{{"id", id.toStdString()}, {"pattern", "ECHO: a"}}; });
    // A name that no integration has still yields a tool result, so the turn goes on and the model
    // is told how to look for the right one.
    scriptIntegrationCall(QStringLiteral("toolu_unknown"), QStringLiteral("everything__no_such_tool"), Json::object());
    runTurn();

    const QStringList results = resultTexts();
    // Checked before any indexing: nine scripted calls, nine results, in the order they were
    // scripted.
    ASSERT_EQ(results.size(), 9) << results.join("\n---\n").toStdString();
    EXPECT_TRUE(results[0].contains(echo)) << results[0].toStdString();
    EXPECT_TRUE(results[1].contains("Echo: hello")) << results[1].toStdString();
    EXPECT_TRUE(results[2].contains("Here's the image you requested:")) << results[2].toStdString();
    EXPECT_TRUE(results[3].contains("temperature")) << results[3].toStdString();
    EXPECT_TRUE(results[4].contains("resource links")) << results[4].toStdString();
    // An empty id means the long result carried none, in which case both reads asked for nothing
    // useful.
    EXPECT_FALSE(id.isEmpty()) << results[5].toStdString();
    EXPECT_FALSE(results[5].contains(longMessage)) << "the long result went aside";
    EXPECT_TRUE(results[6].contains("Echo: aaaa")) << results[6].left(300).toStdString();
    EXPECT_TRUE(results[7].contains("Echo: aaaa")) << results[7].left(300).toStdString();
    EXPECT_TRUE(results[8].contains(
        "No integration tool is named everything__no_such_tool. Find it with search_integration_tools."))
        << results[8].toStdString();

    // Read-only tools ran unasked; one event per dispatched call.
    EXPECT_FALSE(AccessRequestStore::shared().request(chat->id()));
    // Of the nine calls only echo, the image, the weather, the links and the long echo reached the
    // integration, which makes five. The search, the two reads and the unknown name send no event.
    ASSERT_TRUE(testsupport::waitUntil([&] { return toolEvents().size() == 5; }));
    for (const RecordingAnalyticsClient::Event& event : toolEvents()) {
        EXPECT_EQ(event.properties.value("success"), true);
        EXPECT_EQ(event.properties.value("read_only"), true);
        EXPECT_EQ(event.properties.value("kind"), "mcp_server");
    }
    EXPECT_EQ(states->state(everything.id), duzudevi::IntegrationState::ready());

    // The call's status line names the integration it reached.
    duzudevi::AgentTool direct;
    // Uses the tool's own name directly, not the meta-tool, and the line still has to name the
    // integration.
    direct.name = echo;
    direct.parameters = {{"message", "hello"}};
    const std::optional<QString> line = manager->statusText(direct, true);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains("Everything")) << line->toStdString();
}

// The loaded form: the model loads the tools with "tool_search" and then
// calls one by its own name, which the dispatch hands on with its whole input.
TEST_F(IntegrationCallsTurnTest, ALoadedToolIsCalledByItsOwnName)
{
    // Calls the manager without a chat turn or a model, so the results are the manager's own and
    // can be compared directly.
    const QString echo = named(QStringLiteral("echo"));
    duzudevi::AgentTool search;
    search.name = QStringLiteral("tool_search");
    search.toolUseId = QStringLiteral("toolu_search");
    search.parameters = {{"query", "echo"}};
    const duzudevi::ToolExecutionResult loaded =
        testsupport::runTask(AppToolManager::runAppTool(search, duzudevi::AgentScope(), {}, services));
    // The result lists the loaded tools by their agent-facing names, the same form in which the
    // next call uses one.
    EXPECT_TRUE(loaded.loadedToolNames.contains(echo)) << loaded.message.toStdString();

    duzudevi::AgentTool direct;
    direct.name = echo;
    direct.toolUseId = QStringLiteral("toolu_echo");
    direct.parameters = {{"message", "straight"}};
    const duzudevi::ToolExecutionResult called =
        testsupport::runTask(AppToolManager::runAppTool(direct, duzudevi::AgentScope(), {}, services));
    EXPECT_TRUE(called.success);
    // The whole message is compared, so anything put around the server's text would fail here.
    EXPECT_EQ(called.message, "Echo: straight");

    // A picture goes to the model as an attachment.
    direct.name = named(QStringLiteral("get-tiny-image"));
    // Only name and parameters change from here on; the same tool object is used for the remaining
    // calls, along with its id. The arguments have to be replaced, or the echo's message would go
    // along.
    direct.parameters = Json::object();
    const duzudevi::ToolExecutionResult picture =
        testsupport::runTask(AppToolManager::runAppTool(direct, duzudevi::AgentScope(), {}, services));
    EXPECT_TRUE(picture.message.contains("Here's the image you requested:")) << picture.message.toStdString();
    EXPECT_EQ(picture.attachments.size(), 1u);

    direct.name = QStringLiteral("everything__no_such_tool");
    const duzudevi::ToolExecutionResult unknown =
        testsupport::runTask(AppToolManager::runAppTool(direct, duzudevi::AgentScope(), {}, services));
    // The advice names tool_search, while the same failure in a turn that uses the meta-tool names
    // search_integration_tools: the text follows the way the tools were offered.
    EXPECT_EQ(unknown.message, "No integration tool is named everything__no_such_tool. Find it with tool_search.");
}

TEST_F(IntegrationCallsTurnTest, TheServersProgressReplacesTheCallsLineInTheChat)
{
    // Several steps are asked for so that the server reports progress more than once while the
    // call is running.
    scriptIntegrationCall(QStringLiteral("toolu_long_running"), named(QStringLiteral("trigger-long-running-operation")),
                          {{"duration", 2}, {"steps", 4}});
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Run the long operation"));

    QStringList seen;
    // Lines replace each other in the log, so they are gathered while polling; a look afterwards
    // could find only the last. The wait also ends when the turn does, so missing progress shows
    // up as a count below two and not as a timeout.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const ToolActionLine& line : model->activity().progressLog())
            if (line.text.startsWith(QStringLiteral("Everything: ")) && !seen.contains(line.text))
                seen.append(line.text);
        return seen.size() >= 2 || !model->isProcessing();
    }));
    EXPECT_GE(seen.size(), 2) << seen.join(" | ").toStdString();
    // Two lines can be seen well before the operation is over, so the rest of the turn is waited
    // for separately.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
}

TEST_F(IntegrationCallsTurnTest, TheResourceToolsListAndReadTheServersResources)
{
    // Listing and reading resources have agent-facing names like the server's tools and are
    // reached through the same meta-tool.
    scriptIntegrationCall(QStringLiteral("toolu_list"), named(QStringLiteral("mcp_list_resources")), Json::object());
    const QString read = named(QStringLiteral("mcp_read_resource"));
    // The resource's address is known only from the listing, so this call is computed. It names
    // the meta-tool itself, because scriptIntegrationCall takes arguments that are fixed in
    // advance.
    scriptComputedCall(QStringLiteral("toolu_read"), QStringLiteral("call_integration_tool"), [read](const Json& body) {
        const std::string text = resultText(lastToolResult(body));
        // The listing follows some leading text, so the JSON is taken from the first brace
        // onwards.
        const Json listing = duzudevi::JsonText::parse(QByteArray::fromStdString(text.substr(text.find('{'))));
        return Json{{"tool", read.toStdString()}, {"arguments", {{"uri", listing["resources"][0]["uri"]}}}};
    });
    // An empty address comes back as an error text in the tool result, and the turn still reaches
    // its end.
    scriptIntegrationCall(QStringLiteral("toolu_read_none"), read, {{"uri", ""}});
    runTurn();

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 3) << results.join("\n---\n").toStdString();
    const Json listing = duzudevi::JsonText::parse(results[0].mid(results[0].indexOf(u'{')).toUtf8());
    ASSERT_TRUE(listing["resources"].is_array()) << results[0].toStdString();
    EXPECT_FALSE(listing["resources"].empty());
    // Cut from the same listing in the same way as in the computed call, so this is the address
    // the second call asked for.
    const QString uri = QString::fromStdString(listing["resources"][0]["uri"].get<std::string>());
    EXPECT_TRUE(results[1].startsWith("SUCCESS: Resource " + uri)) << results[1].left(300).toStdString();
    EXPECT_TRUE(results[2].endsWith("uri is required: the resource's URI.")) << results[2].toStdString();
}

TEST_F(IntegrationCallsTurnTest, ACallThatChangesThingsReachesTheServerOnlyOnceThePersonAllowsIt)
{
    const QString logging = named(QStringLiteral("toggle-simulated-logging"));
    const QString updates = named(QStringLiteral("toggle-subscriber-updates"));
    // Waits for a request, answers it, then waits until it is gone. Without the second wait the
    // next use could find the request just answered and take it for a new one.
    const auto answerNextQuestion = [&](const std::function<void()>& answer) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return AccessRequestStore::shared().request(chat->id()).has_value(); }))
            << resultTexts().join("\n---\n").toStdString();
        answer();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !AccessRequestStore::shared().request(chat->id()); }));
    };

    // Allow covers the chat; Don't Allow keeps the call from the server.
    scriptIntegrationCall(QStringLiteral("toolu_allowed"), logging, Json::object());
    // The same tool a second time, with no answer planned for it: if Allow did not cover the chat,
    // this call would take the answer meant for the refusal.
    scriptIntegrationCall(QStringLiteral("toolu_allowed_again"), logging, Json::object());
    scriptIntegrationCall(QStringLiteral("toolu_refused"), updates, Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Toggle the logging"));
    answerNextQuestion([&] { AccessRequestStore::shared().answer(chat->id(), true); });
    answerNextQuestion([&] { AccessRequestStore::shared().answer(chat->id(), false); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    // Kept as a copy now, as the next turn adds its requests to the same list.
    const QStringList firstTurn = resultTexts();

    // Written to again, the chat's agent may ask once more; Always covers every chat.
    AccessRequestStore::shared().forgetDeclinedTargets(chat->id());
    scriptIntegrationCall(QStringLiteral("toolu_always"), updates, Json::object());
    // Runs on the Always given for the call before it. Only one answer is supplied in this turn,
    // so another question would leave the turn waiting.
    scriptIntegrationCall(QStringLiteral("toolu_granted"), updates, Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Now the updates"));
    answerNextQuestion([&] { AccessRequestStore::shared().answerAlways(chat->id()); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    const QStringList results = resultTexts();

    ASSERT_EQ(firstTurn.size(), 3) << firstTurn.join("\n---\n").toStdString();
    // The tool toggles, so "Started" followed by "Stopped" proves that both calls reached the
    // server and that each did so once.
    EXPECT_TRUE(firstTurn[0].contains("Started simulated, random-leveled logging")) << firstTurn[0].toStdString();
    EXPECT_TRUE(firstTurn[1].contains("Stopped simulated logging")) << firstTurn[1].toStdString();
    EXPECT_TRUE(firstTurn[2].contains("The user did not allow")) << firstTurn[2].toStdString();
    // Counted from the end because the second turn's opening request adds an entry of its own.
    // Four requests in the first turn and three in the second give six texts: 0 to 2 belong to the
    // first turn, 3 to that opening request, and 4 and 5 to the two calls checked here.
    ASSERT_GE(results.size(), 2);
    // The refused call never reached the server: the first allowed one starts the updates.
    EXPECT_TRUE(results[results.size() - 2].contains("Started simulated resource updated"))
        << results.join("\n---\n").toStdString();
    EXPECT_TRUE(results.last().contains("Stopped simulated resource updates")) << results.last().toStdString();

    // The two kinds of consent are kept apart: Allow is written to a file in the chat's folder,
    // Always to the integration in the store.
    QFile approvals(chatsFolder() + "/" + chat->id() + "/integration-approvals.json");
    ASSERT_TRUE(approvals.open(QIODevice::ReadOnly));
    const QByteArray stored = approvals.readAll();
    EXPECT_TRUE(stored.contains(logging.toUtf8())) << stored.toStdString();
    const std::optional<duzudevi::Integration> granted = store.integration(everything.id);
    ASSERT_TRUE(granted && granted->alwaysAllowed);
    EXPECT_TRUE(granted->alwaysAllowed->contains(updates));
    // Two calls for the logging and two for the updates make four; the refused call sends no
    // event.
    ASSERT_TRUE(testsupport::waitUntil([&] { return toolEvents().size() == 4; }));
    EXPECT_EQ(toolEvents()[0].properties.value("read_only"), false);
}

TEST_F(IntegrationCallsTurnTest, AServersQuestionWaitsInTheQuestionStoreUntilThePersonAnswers)
{
    scriptIntegrationCall(QStringLiteral("toolu_ask"), named(QStringLiteral("trigger-elicitation-request")),
                          Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Ask me something"));

    IntegrationQuestionStore& questions = IntegrationQuestionStore::shared();
    // The tool may need consent before it runs, so an access request is allowed whenever one turns
    // up during the wait. Only then can the server put its question. Had the request gone
    // unanswered, the turn would stay stuck ahead of it.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (AccessRequestStore::shared().request(chat->id()))
            AccessRequestStore::shared().answer(chat->id(), true);
        return questions.question(chat->id()).has_value();
    }));
    // A copy, because finishing the question below removes it from the store while its id and
    // details are still in use.
    const IntegrationQuestionStore::Question question = *questions.question(chat->id());
    EXPECT_EQ(question.integrationID, everything.id);
    EXPECT_EQ(question.integrationName, "Everything");
    duzudevi::MCPElicitationResponse answer;
    answer.action = duzudevi::MCPElicitationResponse::Action::accept;
    // The content goes to the server under the field name it asked for, and the value comes back
    // in the tool's result, which shows that the answer made the whole trip.
    answer.content = duzudevi::JSONValue::object({{"name", "Ada Lovelace"}});
    // Ends the question the way an answer in the bar would; the call that waits on it then returns
    // and the turn can finish.
    questions.finish(question.id, chat->id(), answer, IntegrationQuestionStore::EndReason::answered);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].contains("Ada Lovelace")) << results[0].toStdString();
    EXPECT_FALSE(questions.question(chat->id()));
}

TEST_F(IntegrationCallsTurnTest, AQuestionIsWithdrawnWhenTheChatStops)
{
    scriptIntegrationCall(QStringLiteral("toolu_ask"), named(QStringLiteral("trigger-elicitation-request")),
                          Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Ask me something"));

    IntegrationQuestionStore& questions = IntegrationQuestionStore::shared();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (AccessRequestStore::shared().request(chat->id()))
            AccessRequestStore::shared().answer(chat->id(), true);
        return questions.question(chat->id()).has_value();
    }));
    // Nobody finishes the question in this test, so it can leave the store only because the turn
    // behind it was stopped.
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !questions.question(chat->id()); }));
    // The runner lets go of a paused turn on its own time, so an empty store alone does not yet
    // mean that the turn is over.
    ASSERT_TRUE(testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); }));
}

TEST_F(IntegrationCallsTurnTest, AnUnansweredQuestionTimesOutAndTheServerHearsItCancelled)
{
    testing::ManualSleeps sleeps;
    // The store waits on these sleeps, so it goes before they do.
    struct SharedStoreReset {
        // Done in a destructor so that it also happens when an ASSERT leaves the test early. It
        // runs before TearDown, which then clears the presenter on whichever store is shared after
        // the reset.
        ~SharedStoreReset() { IntegrationQuestionStore::setSharedForTesting(nullptr); }
    } reset;
    // Keeps the application's other services and replaces only the sleep, so that the test decides
    // when the time is up.
    IntegrationQuestionStore::Services timed = IntegrationQuestionStore::Services::application();
    timed.sleep = sleeps.function();
    IntegrationQuestionStore::setSharedForTesting(std::make_unique<IntegrationQuestionStore>(timed));
    // Fetched after the replacement, as a reference taken earlier would still mean the previous
    // store. The presenter has to be set again for the same reason: SetUp gave it to that one.
    IntegrationQuestionStore& questions = IntegrationQuestionStore::shared();
    questions.setPresenter(&questionScreen);
    scriptIntegrationCall(QStringLiteral("toolu_ask"), named(QStringLiteral("trigger-elicitation-request")),
                          Json::object());
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Ask me something"));

    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (AccessRequestStore::shared().request(chat->id()))
            AccessRequestStore::shared().answer(chat->id(), true);
        return questions.question(chat->id()).has_value();
    }));
    // Guards the subtraction below, which on an empty list would wrap round to a huge index.
    ASSERT_FALSE(sleeps.sleeps().empty());
    // The newest sleep at the moment the question is up is taken for the question's own, and the
    // ten minutes checked next confirm it. With one sleep recorded the index is 0.
    const std::size_t questionWait = sleeps.sleeps().size() - 1;
    EXPECT_EQ(sleeps.sleeps()[questionWait].duration, std::chrono::minutes(10));
    // Ends the ten-minute wait at once. The question then closes without an answer, and the call
    // still returns a result, so the turn finishes as usual.
    sleeps.runOut(questionWait);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const QStringList results = resultTexts();
    ASSERT_EQ(results.size(), 1);
    // The server's own wording, which shows that the timeout reached it as a cancellation and that
    // it was not left waiting.
    EXPECT_TRUE(results[0].contains("User cancelled the elicitation dialog")) << results[0].toStdString();
    EXPECT_FALSE(questions.question(chat->id()));
}

} // namespace
} // namespace vosk::testing::integration_calls_turn_tests
