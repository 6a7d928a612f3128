// Sub-agent runs through the shared runner against the fake model server:
// the web inspector started by a chat's agent, on real chat files, with the
// library's real tools, a loopback web server and a fake browser.

#include "Core/SubAgentRuns/AgentRunCoordinator.h"
#include "Core/SubAgents/AgentRunTrace.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"

#include "Core/AppTools/AppToolManager.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "ToolEngine/VidivToolManager.h"
#include "ToolEngine/WebTools.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "Support/FakeBrowser.h"
#include "Support/HostedModelsTesting.h"
#include "Support/ManualBootClock.h"

#include "FakeWebServer.h"

#include <QBuffer>
#include <QImageReader>

using namespace vosk;

namespace vosk::testing {
namespace {

using duzudevi::Json;
using testsupport::FakeWebServer;

// This sentence is compared twice: with "ERROR: " in front of it as the tool result the chat's
// model receives, and bare as the outcome of a repeated call. Both must match it to the letter.
const QString failedSentence = QStringLiteral(
    "The Web inspector could not finish: Something went wrong on our end and the agent stopped. Try again in a "
    "moment. Carry on without its report, or call it again with a narrower task.");

// The chat's agent and the sub-agent draw their answers from the same scripted route of the fake
// server, in the order their requests arrive. A test therefore scripts the chat's tool call first,
// then the run's answers, then the chat's closing text. One answer too few or too many hands the
// later ones to the wrong agent.
class AgentRunCoordinatorTest : public ChatTurnFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp here, but GoogleTest still calls TearDown, so TearDown must not
        // rely on anything set further down, such as web or manager.
        if (!FakeWebServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FakeWebServer::unavailableReason().toStdString();
        // The run takes the calling chat's model unless the backend assigns one.
        HostedModelsCatalogue catalogue = HostedModelsCatalogue::builtIn();
        catalogue.agentModels.clear();
        HostedModelsSnapshot::replace(catalogue);
        // A model that takes pictures, so the kept one reaches the calling agent.
        duzudevi::AIProviderSettings::setPremiumModelCatalog(duzudevi::HostedModelCatalog(
            {duzudevi::HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"), messagesFormat,
                std::optional<qint64>(200000), true}},
            std::nullopt));
        // The fake model server stands in for the gateway, ready as it is.
        AgentRunCoordinator::shared().setPrepareHostedEndpoints([]() -> QCoro::Task<> { co_return; });
        // The web server has to be up before the tool manager is made, because the manager's web
        // tools are built with this server's address policy.
        web = FakeWebServer::start();
        web->page(
            QStringLiteral("/about"), "text/html", "<html><body><h1>Ada's Bakery</h1><p>Open daily.</p></body></html>");
        manager = AppToolManager::installInSharedRunner(std::make_shared<duzudevi::VidivToolManager>(
            environment.logger, nullptr, std::make_shared<const duzudevi::WebTools>(web->addressPolicy())));
    }

    // The order matters: a turn still in progress is paused first, then the shared runner is given
    // time to drain, and only then are the page and the coordinator's hooks taken away from under
    // the run.
    void TearDown() override
    {
        // Some tests end while the chat still waits for an answer, for instance the one that only
        // waits for the run's finished event.
        if (model && model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        browser.forgetChat(chat->id());
        // The coordinator is one object for the whole process, so a hook or clock left in place
        // would carry over into the next test.
        AgentRunCoordinator::shared().setPrepareHostedEndpoints(nullptr);
        AgentRunCoordinator::shared().setClock(duzudevi::BootClock::now);
    }

    QString pageURL() const { return web->url(QStringLiteral("/about")).toString(); }

    // The person asks, and the chat's agent starts the inspector on the page.
    void startInspection(const Json& arguments)
    {
        // The spaces around the prompt are deliberate input: the brief is later expected to hold
        // the text directly after its heading's line break, which fails if the leading space is
        // kept.
        chat->append(duzudevi::ConversationEntry::userPrompt(
            QStringLiteral(" Make it look like theirs "), duzudevi::Date::now()));
        // Scripted before the turn starts, so that the chat's first request finds it. The tool use
        // id is the one repeatCall sends again and the one the run's thread records as its parent
        // call.
        scriptCall(QStringLiteral("toolu_inspect"), QStringLiteral("inspect_website"), arguments);
        startTurn(QStringLiteral("Make it look like theirs"));
    }

    // Reads the whole history instead of stopping at the first match, so that a second entry fails
    // the test. Calling it and dropping the result is therefore a check in itself.
    std::optional<duzudevi::ConversationEntry::AgentRun> runEntry() const
    {
        std::optional<duzudevi::ConversationEntry::AgentRun> found;
        for (const auto& entry : chat->conversationHistory())
            if (const auto* run = entry.as<duzudevi::ConversationEntry::AgentRun>()) {
                EXPECT_FALSE(found) << "one run entry per call";
                found = *run;
            }
        return found;
    }

    // The trace as a fresh store reads it from the run thread's files.
    AgentRunTrace traceFromFiles(const QString& runID) const
    {
        // The load goes through a new store that sees only what is on disk, so the writes still
        // queued in the live store must land first.
        duzudevi::ChatStore::shared().model(runID)->store()->waitForPendingWrites();
        return testsupport::runTask(
            AgentRunTrace::load(runID, std::make_shared<duzudevi::ChatStateStore>(chatsFolder())));
    }

    // The same call again, as the chat's agent repeats it when it resumes.
    PackToolOutcome repeatCall(const Json& arguments, const QString& invocationID)
    {
        // The coordinator finds the calling chat through this registration, keyed by the
        // invocation id. Without it the call is refused before a run is looked up or made.
        ToolCallThreads::registerCalls({invocationID}, {chat->projectID(), chat->id(), chat->id()});
        duzudevi::AgentTool call;
        call.name = QStringLiteral("inspect_website");
        call.parameters = arguments;
        // The tool use id stays the same while the invocation id differs from call to call. This
        // lets a repeat such as "again" or "resume" meet the run made by the first call instead of
        // starting a new one.
        call.toolUseId = QStringLiteral("toolu_inspect");
        call.invocationID = invocationID;
        auto outcome = testsupport::runTask(
            AgentRunCoordinator::shared().run(AgentDefinition::webInspector(), call, duzudevi::CancellationToken()));
        ToolCallThreads::remove({invocationID});
        return outcome;
    }

    // Passes if at least one event has exactly this message and this field value; the number of
    // such events and their other fields are not checked.
    bool loggedWith(const QString& message, const QString& key, const QString& value) const
    {
        for (const auto& event : environment.logger->events())
            if (event.message == message && event.field(key) == value)
                return true;
        return false;
    }

    // Members are made before SetUp, which replaces the snapshot, and destroyed after TearDown in
    // reverse order, so the manager goes before the web server whose policy its web tools took.
    ScopedHostedModelsSnapshot hostedModels;
    tests::ScopedFakeBrowser browser;
    std::unique_ptr<FakeWebServer> web;
    std::shared_ptr<AppToolManager> manager;
};

// Six answers are scripted, the first of them in startInspection, and they match six requests.
// Index 0 is the chat's call, 1 to 4 are the run's (fetch, browse, keep, report) and 5 is the chat
// again with the run's result. The indexes used below all follow from this order.
TEST_F(AgentRunCoordinatorTest, AnInspectionRunsAsASecondRequestAndItsReportAndPictureComeBackToTheChat)
{
    const Json arguments = {{"url", pageURL().toStdString()}, {"task", "Describe the bakery's header"}};
    startInspection(arguments);
    scriptCall(QStringLiteral("s1"), QStringLiteral("web_fetch"), {{"url", pageURL().toStdString()}});
    scriptCall(QStringLiteral("s2"), QStringLiteral("browse"), {{"action", "open"}, {"url", pageURL().toStdString()}});
    scriptCall(QStringLiteral("s3"), QStringLiteral("keep_screenshot"), {{"caption", "The header"}});
    scriptText(QStringLiteral("A cream header with the name in brown."));
    scriptText(QStringLiteral("Done."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    EXPECT_FALSE(model->turnError());

    const std::vector<Json> requests = bodies();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_TRUE(toolNames(requests[0]).contains("inspect_website")) << "offered while the app has a browser";

    // The sub-agent's own request: its prompt, its tools and its brief.
    const Json& first = requests[1];
    const std::string system = first["system"].dump();
    EXPECT_NE(system.find("You are a web inspector working for a coding agent that builds apps and websites. You are"),
        std::string::npos);
    EXPECT_EQ(system.find("on a phone"), std::string::npos);
    QStringList offered = toolNames(first);
    // Only the last two names are checked in order. The first four are sorted before the
    // comparison, so their order in the request may change without failing the test.
    ASSERT_EQ(offered.size(), 6);
    EXPECT_EQ(offered.mid(4), (QStringList{"browse", "keep_screenshot"})) << "the run's own tools come last";
    offered = offered.mid(0, 4);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"list_files", "read_file", "search_files", "web_fetch"}));
    const std::string brief = first["messages"][0].dump();
    // The brief is searched in dumped JSON, where a line break appears as a backslash and an n,
    // hence the doubled backslashes. The arguments name no viewport, and the brief then says
    // desktop.
    EXPECT_NE(brief.find("Inspect " + pageURL().toStdString()
                  + " in the desktop viewport.\\n\\nTASK:\\nDescribe the "
                    "bakery's header"),
        std::string::npos)
        << brief;
    EXPECT_NE(brief.find("THE USER'S LATEST MESSAGE IN THE CHAT (their own words, for context; the task above is what "
                         "to do):\\nMake it look like theirs"),
        std::string::npos);

    // Each request carries the result of the call made in the answer before it: request 2 holds
    // the fetch asked for by answer 1, and request 4 the kept picture asked for by answer 3.
    EXPECT_NE(resultText(lastToolResult(requests[2])).find("Ada's Bakery"), std::string::npos) << "the loopback page";
    EXPECT_EQ(resultText(lastToolResult(requests[4])), "SUCCESS: Kept picture 1: The header.");

    // The calling chat gets the report with the picture.
    const Json result = lastToolResult(requests[5]);
    EXPECT_EQ(resultText(result),
        "SUCCESS: The Web inspector's report:\n\nA cream header with the name in brown.\n\n"
        "(One picture it kept is attached.)");
    // With a picture attached, the result is a list of content blocks, so the image is looked up
    // by its type rather than by a fixed position.
    ASSERT_TRUE(result.is_array());
    const auto image
        = std::find_if(result.begin(), result.end(), [](const Json& block) { return block["type"] == "image"; });
    ASSERT_NE(image, result.end());
    EXPECT_NE(result.dump().find("The header"), std::string::npos) << "the picture's caption goes along";
    EXPECT_EQ((*image)["source"]["media_type"], "image/jpeg");
    // The data is decoded all the way to pixels, since the media type alone would not show that
    // the bytes are a whole picture. QImageReader opens the buffer itself for reading.
    QByteArray jpeg = QByteArray::fromBase64(QByteArray::fromStdString((*image)["source"]["data"].get<std::string>()));
    QBuffer buffer(&jpeg);
    EXPECT_EQ(QImageReader(&buffer).read().size(), QSize(64, 40));

    // The run's thread, its entry in the chat and its trace, from the files.
    const auto entry = runEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->reference.agentName, "Web inspector");
    // The title takes the host of the inspected address, which for the loopback server is
    // fetch.test.
    EXPECT_EQ(entry->reference.title, "Inspect fetch.test");
    const QString runID = entry->reference.runThreadID;
    const auto thread = duzudevi::ChatStore::shared().thread(runID);
    ASSERT_TRUE(thread && thread->parent);
    // The run lives in a thread of its own whose parent names both the chat and the tool call,
    // while its project is the chat's.
    EXPECT_EQ(thread->parent->threadID, chat->id());
    EXPECT_EQ(thread->parent->toolUseId, "toolu_inspect");
    EXPECT_EQ(thread->projectID, chat->projectID());
    const AgentRunTrace trace = traceFromFiles(runID);
    EXPECT_TRUE(trace.brief.startsWith("Inspect " + pageURL()));
    EXPECT_EQ(trace.outcome,
        (AgentRunTrace::Outcome{AgentRunTrace::Outcome::Kind::finished, "A cream header with the name in brown."}));
    // A step shows its tool's line, or its own text when it has no tool. The three tool calls give
    // three steps; the closing report is not among them, because it is held in the outcome.
    QStringList lines;
    for (const auto& step : trace.steps)
        lines.append(step.tool ? step.tool->line : step.text);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "Browsed: open");
    EXPECT_EQ(lines[2], "Kept a picture for the report");
    // A finished run must leave no resumable request behind; the paused and failed runs further
    // down do keep one.
    EXPECT_FALSE(QFile::exists(chatsFolder() + "/" + runID + "/resumable.json"));

    EXPECT_FALSE(AgentRunsStore::shared().isRunning(runID));
    EXPECT_FALSE(AgentRunsStore::shared().hasToolsInFlightEntry(runID));
    EXPECT_GE(AgentRunTraceUpdates::shared().revision(runID), 4) << "each checkpoint and the end";
    // The kept pictures are dropped once they have been handed over, which is why the repeated
    // call below returns the report without its picture line.
    EXPECT_TRUE(AgentRunCoordinator::shared().kept(runID).empty());
    // Analytics events may arrive after the turn has ended, so the test waits for the finished
    // event before it reads either list.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events("agent_run_finished").isEmpty(); }));
    const auto started = events("agent_run_started");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].properties.value("agent"), "Web inspector");
    EXPECT_EQ(started[0].properties.value("resumed"), false);
    EXPECT_EQ(started[0].properties.value("had_open_page"), false);
    EXPECT_EQ(started[0].properties.value("provider"), "premiumModels");
    EXPECT_EQ(started[0].properties.value("model"), "hosted-messages");
    const auto finished = events("agent_run_finished")[0].properties;
    EXPECT_EQ(finished.value("kept_pictures"), 1);
    // Tools ran in rounds 1 to 3 and the report came in round 4, giving 4. The paused run further
    // down reports 1 after one tool round, and the failed one 0.
    EXPECT_EQ(finished.value("rounds").toLongLong(), 4) << "one more than the highest round that ran tools";
    EXPECT_TRUE(finished.value("seconds").canConvert<qint64>());
    EXPECT_TRUE(loggedWith("Starting an agent run", "run_thread", runID));

    // Repeating the call gives the report again, without its picture and without asking the model.
    const PackToolOutcome repeated = repeatCall(arguments, QStringLiteral("again"));
    // The outcome is compared before it becomes a tool result, so the "SUCCESS: " seen in the
    // chat's request is absent here.
    EXPECT_EQ(repeated,
        PackToolOutcome::plain(true,
            "The Web inspector's report:\n\nA cream header with the name in "
            "brown."));
    // Still the six requests from before: the repeat was answered from what the first run had
    // stored.
    EXPECT_EQ(server.requests().size(), 6);
}

// Two tiers are served by one fake server, so what tells them apart is the model name in the body
// and the key in the header.
TEST_F(AgentRunCoordinatorTest, ARunTakesTheFreeModelTheBackendAssignsToTheAgentWhateverTheChatChose)
{
    // The backend assigns the inspector's role a free listing whose id has
    // white space around it; the chat itself runs on a premium model.
    const QString assigned = QStringLiteral(" agent-messages\n");
    // Starts again from the built-in catalogue, because the fixture's copy in the snapshot has its
    // agent models cleared and would give the run the chat's model.
    HostedModelsCatalogue catalogue = HostedModelsCatalogue::builtIn();
    catalogue.listings.push_back(listing(assigned, QStringLiteral("m9"), HostedModelListing::Tier::free));
    catalogue.agentModels.insert(QStringLiteral("web_inspector"), assigned);
    HostedModelsSnapshot::replace(catalogue);
    // The free catalogue lists the id without white space, so the padded assignment only finds its
    // model if it is trimmed on the way.
    duzudevi::AIProviderSettings::setFreeModelCatalog(duzudevi::HostedModelCatalog(
        {duzudevi::HostedModel{QStringLiteral("agent-messages"), QStringLiteral("Agent Messages"), messagesFormat,
            std::optional<qint64>(200000), true}},
        std::nullopt));
    // The address is that of the same fake server, but the key differs from the chat's
    // "hosted-key", which lets the header show where the run's request was sent.
    duzudevi::AIProviderSettings::setFreeModelsEndpoint(
        duzudevi::HostedModelEndpoint{server.baseURL(), QStringLiteral("free-key"), {}, {}});

    startInspection({{"url", pageURL().toStdString()}, {"task", "Read the menu"}});
    scriptText(QStringLiteral("Three breads."));
    scriptText(QStringLiteral("Done."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    EXPECT_FALSE(model->turnError());

    const std::vector<Json> requests = bodies();
    // Chat, run, chat: the run answers at once without using a tool, so it makes a single request.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["model"], "hosted-messages") << "the chat keeps its own choice";
    EXPECT_EQ(requests[1]["model"], "agent-messages") << "the run's request, trimmed";
    EXPECT_EQ(server.requests()[0].header("x-api-key"), "hosted-key");
    EXPECT_EQ(server.requests()[1].header("x-api-key"), "free-key") << "sent to the free tier";
    EXPECT_EQ(resultText(lastToolResult(requests[2])), "SUCCESS: The Web inspector's report:\n\nThree breads.");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events("agent_run_finished").isEmpty(); }));
    const auto started = events("agent_run_started");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].properties.value("provider"), "freeModels");
    EXPECT_EQ(started[0].properties.value("model"), "agent-messages");
}

TEST_F(AgentRunCoordinatorTest, ARunsSecondsAreWholeSecondsCutTowardZero)
{
    ManualBootClock clock;
    // Set before the turn starts, so that the run's start and end are both read from the manual
    // clock.
    AgentRunCoordinator::shared().setClock(clock.source());
    startInspection({{"url", pageURL().toStdString()}, {"task", "Read the menu"}});
    // The run's only request takes 2.9 s on the run's clock.
    server.script(FakeModelServer::route(messagesFormat),
        ScriptedAnswer::computed([&](const testsupport::HttpRequest& request,
                                     std::shared_ptr<testsupport::HttpResponder> responder) {
            // The clock moves only while the run's request is being answered, so the whole 2.9
            // seconds fall between the run's start and its end. The usual streamed answer is then
            // played.
            clock.advance(std::chrono::milliseconds(2900));
            ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(
                                       FakeModelServer::textAnswerEvents(messagesFormat, QStringLiteral("Two breads.")))}})
                .play(request, std::move(responder));
        }));
    scriptText(QStringLiteral("Done."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events("agent_run_finished").isEmpty(); }));
    // 2900 ms gives 2, where rounding to the nearest second would give 3.
    EXPECT_EQ(events("agent_run_finished")[0].properties.value("seconds"), QVariant(qint64(2)));
}

// The pause has to fall after one whole tool round and before the next answer. Only then is there
// a checkpoint to go on from and something left to do.
TEST_F(AgentRunCoordinatorTest, ARunPausedWithItsChatResumesFromItsCheckpointWhenTheCallIsRepeated)
{
    const QUrl open(QStringLiteral("https://bakery.example/menu"));
    // The arguments carry no address, so the run works on the page the chat has open. That page's
    // host and phone viewport then show up in the title and the brief.
    browser.showPage(chat->id(), open, WebPageViewport::phone);
    const Json arguments = {{"task", "Read the menu"}};
    startInspection(arguments);
    scriptCall(QStringLiteral("s1"), QStringLiteral("browse"), {{"action", "look"}});
    // The run's second request never gets its answer, which holds the run in place until the chat
    // is paused.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    // The third request shows that the browse call has finished and that its result has been sent
    // on, so pausing from here on cannot interrupt the tool itself.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 3; }));
    const auto entry = runEntry();
    ASSERT_TRUE(entry);
    const QString runID = entry->reference.runThreadID;
    EXPECT_EQ(entry->reference.title, "Inspect bakery.example") << "the open page names the run";
    EXPECT_TRUE(AgentRunsStore::shared().isRunning(runID));
    EXPECT_NE(
        bodies()[1]["messages"][0].dump().find("the page the user has open, in the phone viewport"), std::string::npos);

    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    // The pause reaches the run asynchronously. Files and events are read only after the store
    // says it has stopped.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !AgentRunsStore::shared().isRunning(runID); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events("agent_run_paused").isEmpty(); }));
    const auto paused = events("agent_run_paused")[0].properties;
    // The run gives its own reason, that its request was cancelled, and not the chat's manual
    // pause.
    EXPECT_EQ(paused.value("reason"), "requestCancelled");
    EXPECT_EQ(paused.value("rounds").toLongLong(), 1);
    const auto stored = duzudevi::ChatStore::shared().model(runID)->resumableChatRequest();
    ASSERT_TRUE(stored && stored->checkpoint) << "the run can go on from where it stopped";
    const AgentRunTrace stoppedTrace = traceFromFiles(runID);
    // A paused run has no outcome yet, so its trace still reads as in progress, with the browse
    // call as its last step.
    EXPECT_EQ(stoppedTrace.outcome.kind, AgentRunTrace::Outcome::Kind::inProgress);
    ASSERT_FALSE(stoppedTrace.steps.empty());
    EXPECT_EQ(stoppedTrace.steps.back().tool->line, "Browsed: look");

    // One answer is enough, because repeatCall asks the coordinator directly and no turn of the
    // chat follows to need a closing text.
    scriptText(QStringLiteral("Three breads and a cake."));
    const PackToolOutcome resumed = repeatCall(arguments, QStringLiteral("resume"));
    EXPECT_EQ(resumed.message, "The Web inspector's report:\n\nThree breads and a cake.");
    EXPECT_TRUE(loggedWith("Resuming an agent run", "has_checkpoint", "true"));
    // The last body must still hold the result of the browse call made before the pause; a run
    // begun afresh would not have it.
    const std::string continued = bodies().back()["messages"].dump();
    EXPECT_NE(continued.find("Showing https://bakery.example/menu."), std::string::npos) << "from the checkpoint";
    // Called for its built-in check: resuming must not add a second run entry to the chat.
    runEntry();
    ASSERT_TRUE(testsupport::waitUntil([&] { return events("agent_run_started").size() == 2; }));
    EXPECT_EQ(events("agent_run_started")[1].properties.value("resumed"), true);
    EXPECT_EQ(events("agent_run_started")[1].properties.value("had_open_page"), true);
}

// The counterpart to resuming: a paused run goes on when its call is repeated, while a failed one
// is final and gives its stored failure again.
TEST_F(AgentRunCoordinatorTest, AFailedRunIsMarkedInItsThreadAndRepeatsItsFailureWithoutRunningAgain)
{
    const Json arguments = {{"url", "https://bakery.example"}, {"task", "Read the menu"}};
    startInspection(arguments);
    // The 400 goes to the run's only request. With the chat's requests before and after it that
    // makes three, so the count below also shows that the run did not try again.
    server.script(FakeModelServer::route(messagesFormat),
        ScriptedAnswer::json(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"no"}})"));
    scriptText(QStringLiteral("I will carry on."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    ASSERT_EQ(server.requests().size(), 3);
    // The chat's model gets the general sentence, not the server's own message "no", and the
    // chat's turn carries on.
    EXPECT_EQ(resultText(lastToolResult(bodies()[2])), "ERROR: " + failedSentence.toStdString());
    const QString runID = runEntry()->reference.runThreadID;
    const auto stored = duzudevi::ChatStore::shared().model(runID)->resumableChatRequest();
    // The stored request stays after a failure, and its pause reason is what marks the run as
    // failed.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pauseReason, duzudevi::ResumableChatPauseReason::failed);
    EXPECT_EQ(traceFromFiles(runID).outcome.kind, AgentRunTrace::Outcome::Kind::failed);
    EXPECT_TRUE(loggedWith("An agent run failed", "run_thread", runID));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events("agent_run_failed").isEmpty(); }));
    EXPECT_EQ(events("agent_run_failed")[0].properties.value("rounds").toLongLong(), 0);

    // No answer is scripted for this call, and the request count must stay at three.
    EXPECT_EQ(repeatCall(arguments, QStringLiteral("again")), PackToolOutcome::failure(failedSentence));
    EXPECT_EQ(server.requests().size(), 3);
}

// The refusals come at different depths: no known chat, a known chat with a bad address, and a
// run's tool called outside a run. Each must leave the chat without a run entry or kept pictures.
TEST_F(AgentRunCoordinatorTest, CallsWithoutARunOrAChatAreRefusedWithTheirOwnSentences)
{
    duzudevi::AgentTool call;
    call.invocationID = QStringLiteral("unregistered");
    call.name = QStringLiteral("inspect_website");
    call.parameters = {{"task", "Look"}};
    const auto& inspector = AgentDefinition::webInspector();
    auto run = [&](const duzudevi::AgentTool& made) {
        return testsupport::runTask(AgentRunCoordinator::shared().run(inspector, made, duzudevi::CancellationToken()));
    };
    EXPECT_EQ(run(call).message, "The chat that made this call could not be found, so the Web inspector did not run.");
    EXPECT_TRUE(loggedWith("The chat that called an agent could not be found", "agent", "Web inspector"));

    ToolCallThreads::registerCalls({QStringLiteral("own")}, {chat->projectID(), chat->id(), chat->id()});
    call.invocationID = QStringLiteral("own");
    // With the chat now known, the call gets as far as the address check. A private address is
    // refused there, before a run entry is written.
    call.parameters = {{"url", "http://10.0.0.5/"}, {"task", "Look"}};
    EXPECT_EQ(run(call),
        PackToolOutcome::failure("10.0.0.5 is a local or private network address, which the browser "
                                 "refuses."));
    EXPECT_FALSE(runEntry()) << "no run was made";

    // The run tools answer only a sub-agent's run.
    call.name = QStringLiteral("keep_screenshot");
    // The id "own" is registered to the chat's main thread, so the caller is found but is no
    // sub-agent run. An unregistered id fails one step earlier and gets a different sentence.
    EXPECT_EQ(testsupport::runTask(AgentRunCoordinator::shared().runTool(inspector, call, {})).message,
        "keep_screenshot is not a tool this run can use.");
    EXPECT_TRUE(AgentRunCoordinator::shared().kept(chat->id()).empty());
    call.invocationID = QStringLiteral("unregistered");
    EXPECT_EQ(testsupport::runTask(AgentRunCoordinator::shared().runTool(inspector, call, {})).message,
        "The run that made this call could not be found.");
    EXPECT_TRUE(loggedWith("The run that called its own tool could not be found", "tool", "keep_screenshot"));
    ToolCallThreads::remove({QStringLiteral("own")});
}

// A token that is cancelled beforehand does not prevent the run from being made: it starts, stops
// at once and is recorded as paused.
TEST_F(AgentRunCoordinatorTest, AChatStoppedBeforeItsRunStartedStopsTheRunAsSoonAsItStarts)
{
    ToolCallThreads::registerCalls({QStringLiteral("early")}, {chat->projectID(), chat->id(), chat->id()});
    duzudevi::AgentTool call;
    call.invocationID = QStringLiteral("early");
    call.name = QStringLiteral("inspect_website");
    call.parameters = {{"task", "Look around"}};
    // If a request does go out it gets no answer, so the run can end only through the cancelled
    // token and not by finishing early.
    server.setStandingAnswer(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    duzudevi::CancellationToken stopped;
    stopped.cancel();
    const PackToolOutcome outcome
        = testsupport::runTask(AgentRunCoordinator::shared().run(AgentDefinition::webInspector(), call, stopped));
    EXPECT_EQ(outcome.message.toStdString(), "Stopped.");
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !events("agent_run_paused").isEmpty(); }));
    EXPECT_EQ(events("agent_run_paused")[0].properties.value("reason"), "requestCancelled");
    ToolCallThreads::remove({QStringLiteral("early")});
}

} // namespace
} // namespace vosk::testing
