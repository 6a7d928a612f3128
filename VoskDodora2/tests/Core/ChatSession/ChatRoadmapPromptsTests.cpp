/*
 * Runs roadmap requests through the chat view model against a scripted model server and checks
 * what they leave behind: the request body, the chat entries, the stored roadmap, the analytics
 * events and the log. A typical test writes a roadmap for the Garden project, scripts the server's
 * answers in the order the turn will ask for them, and then calls the view model. Turns run
 * asynchronously, so the tests wait for a state before they assert on it. The transcript, the
 * running chats, the declined offers and the chat store are shared objects, which is why some
 * tests set them up through shared() and put them back at the end.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"

#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Roadmap/RoadmapPrompts.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/Probes/RoadmapSwitch.h"

#include "Core/RunningChats/RunningChats.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"

namespace vosk::testing {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

// The exact text that opens the context block, including the blank line and the rule that part it
// from the person's prompt. Expected prompts are built as prompt + header + listing, so a change
// of wording in the app has to be made here as well. It is 80 characters long, which the
// arithmetic in the test for more ideas relies on.
const QString header = QStringLiteral("\n\n---\nFrom the app, not the user: the project's roadmap as this request starts.\n");
// Relative to the temporary folder. The project's roadmap file is not inside this folder but under
// app/ZRMeta/Garden, where the test of the gone ticket reads it.
const QString gardenPath = QStringLiteral("app/UserProjects/Garden");

// The roadmap requests of a chat of "Garden", a project to which a roadmap
// applies, through the shared runner and the fake model server.
class ChatRoadmapPromptsTests : public ChatTurnFixture {
protected:
    // Runs after the base fixture is built, since it needs environment.temp, and before the test
    // body, so the project already qualifies for a roadmap when the model is first asked about it.
    ChatRoadmapPromptsTests() { tests::makeRoadmapApply(environment.temp, gardenPath); }
    ~ChatRoadmapPromptsTests() override
    {
        // The project's shared roadmap model reads in the background; it must be done before the folders go.
        QCoreApplication::processEvents();
        // This destructor runs before the base fixture's, so the temporary folder still exists
        // while the reload finishes. Events already posted are handled first, so the wait sees the
        // state they lead to.
        testsupport::waitUntil([this] { return !ProjectRoadmapModel::shared(gardenFolder()).isReloading(); });
    }

    QString gardenFolder() const { return environment.temp.filePath(gardenPath); }
    void writeRoadmap(std::vector<RoadmapItem> items) const { tests::writeProjectRoadmap(gardenFolder(), roadmapOf(std::move(items))); }
    // Reads through a new store on each call, so a test sees what was stored and not what the
    // shared roadmap model happens to hold.
    Roadmap storedRoadmap() const { return RoadmapStore(gardenFolder()).read(); }
    // Two finished entries, enough for the chat to count as having content. A test that starts
    // from this history finds its own prompt at index 2 and the answer at index 3.
    void giveChatAHistory(const std::shared_ptr<duzudevi::ChatModel>& target) const
    {
        target->append(duzudevi::ConversationEntry::userPrompt(QStringLiteral("Plan the beds"), duzudevi::Date::now()));
        target->append(duzudevi::ConversationEntry::agentResponse(QStringLiteral("Planned."), duzudevi::Date::now()));
    }
    QList<RecordingAnalyticsClient::Event> submissions() { return analytics.client().events(QStringLiteral("chat_submitted")); }
    // Counts over the whole test, not since the last call: a second refusal of the same action
    // gives 2.
    qsizetype rejections(const QString& action) const { return environment.logger->eventsWithAction(action).size(); }
    // The roadmap tool of the agent: it finishes the ticket, as the real one
    // stores a status, and its finished line reads "Updated roadmap".
    void offerRoadmapTool(const QString& finishesID)
    {
        tools->script.definitions.push_back({{"name", "update_roadmap_item"},
                                             {"description", "Changes a roadmap ticket."},
                                             {"input_schema", {{"type", "object"}, {"properties", duzudevi::Json::object()}}}});
        // The folder and the ID are captured by value, because the script calls this lambda during
        // a later turn, when the parameters of this function are gone. The ticket to finish comes
        // from finishesID and not from the call's arguments, which are scripted as an empty
        // object.
        tools->script.answer = [folder = gardenFolder(), finishesID](const duzudevi::AgentTool& call) {
            if (call.name == QStringLiteral("update_roadmap_item"))
                RoadmapStore(folder).updateItem(finishesID, {.status = RoadmapItemStatus::done});
            return duzudevi::ToolExecutionResult::text(call.name, true, QStringLiteral("done"));
        };
        tools->script.statusTextFor = [](const duzudevi::AgentTool& call, bool completed) -> std::optional<QString> {
            if (call.name != QStringLiteral("update_roadmap_item"))
                return std::nullopt;
            return completed ? QStringLiteral("Updated roadmap") : QStringLiteral("Updating roadmap");
        };
        // Takes the first place among the scripted answers, so call this before scripting the
        // answer that follows the tool's result. The turn then makes two requests: one answered by
        // the tool call, one by whatever the test scripts next.
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                          messagesFormat, QStringLiteral("call_roadmap"), QStringLiteral("update_roadmap_item"), "{}"))}}));
    }
    bool waitForTurnEnd()
    {
        // Both conditions are needed for a turn that is fully over: the model no longer processes
        // and no run ID is left. It is also true before a turn has begun, so wait for
        // isProcessing() first.
        return testsupport::waitUntil([&] { return !model->isProcessing() && !model->activeRunID(); });
    }
};

TEST_F(ChatRoadmapPromptsTests, TheContextBlockTellsTheFirstRequestOfAProjectWhatItIs)
{
    // The roadmap file does not exist yet and no chat of the project has an entry, so both the
    // "none yet" line and the remark about the first request are expected.
    EXPECT_TRUE(model->isFirstRequestInProject());
    EXPECT_EQ(model->roadmapContext(QStringLiteral("Make a planner"), QStringLiteral("Make a planner")),
              QStringLiteral("Make a planner") + header
                  + QStringLiteral("Roadmap:\nnone yet. This is the first request in this project. It is a short "
                                   "brief: build the whole request first, then plan the roadmap of what comes next."));
    // The same state with a two-line prompt: the first-request sentence stays, but the advice for
    // a short brief goes.
    const QString detailed = QStringLiteral("Make a planner.\nWith a map of the beds.");
    EXPECT_EQ(model->roadmapContext(detailed, detailed),
              detailed + header + QStringLiteral("Roadmap:\nnone yet. This is the first request in this project."));

    // Once another chat of the project has content, neither flag holds.
    const auto other = duzudevi::ChatStore::shared().createThread(chat->projectID(), QStringLiteral("Other"));
    // The history goes into the other chat while this one stays empty, which shows that being
    // first is judged for the project and not for the single chat.
    giveChatAHistory(other);
    EXPECT_FALSE(model->isFirstRequestInProject());
    EXPECT_EQ(model->roadmapContext(QStringLiteral("Go"), QStringLiteral("Go")), QStringLiteral("Go") + header + QStringLiteral("Roadmap:\nnone yet."));

    const Roadmap roadmap = roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))});
    // With a stored roadmap, the listing replaces the whole "none yet" text.
    tests::writeProjectRoadmap(gardenFolder(), roadmap);
    EXPECT_EQ(model->roadmapContext(QStringLiteral("Go"), QStringLiteral("Go")), QStringLiteral("Go") + header + roadmapListing(roadmap));

    // The roadmap file is still there, so only the switch can explain that the prompt comes back
    // unchanged.
    RoadmapSwitch::setOff(gardenFolder(), true);
    EXPECT_EQ(model->roadmapContext(QStringLiteral("Go"), QStringLiteral("Go")), QStringLiteral("Go"))
        << "no block where no roadmap applies";
}

TEST_F(ChatRoadmapPromptsTests, APromptSentInANewRoadmapProjectCarriesTheBlockTheModelAloneSees)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // The chat's title is asked of the same model, so every request gets the same answer.
    server.setStandingAnswer(FakeModelServer::route(messagesFormat),
                             ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(
                                 FakeModelServer::textAnswerEvents(messagesFormat, QStringLiteral("Planner")))}}));

    model->sendPrompt(QStringLiteral("Make a planner"));
    // Two entries are the prompt and the answer. Checking isProcessing() as well keeps the test
    // from reading the history while the turn is still closing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->entryCount() == 2 && !model->isProcessing(); }));

    EXPECT_EQ(chat->conversationHistory()[0].displayText(), QStringLiteral("Make a planner"));
    const auto sent = server.requests(FakeModelServer::route(messagesFormat));
    // The title request goes to the same route, so the test looks for the block in any of the
    // requests and does not rely on their order. The body is raw JSON, where a line break is a
    // backslash and an n, hence the doubled backslashes.
    const bool blockSent = std::any_of(sent.begin(), sent.end(), [](const testsupport::HttpRequest& request) {
        return request.body.contains("From the app, not the user: the project's roadmap as this request starts.\\n"
                                     "Roadmap:\\nnone yet. This is the first request in this project. It is a short brief");
    });
    EXPECT_TRUE(blockSent);
}

TEST_F(ChatRoadmapPromptsTests, ATicketTurnImplementsTheLastOpenTicketWithItsDrawnMockupsEndToEnd)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    giveChatAHistory(chat);
    RoadmapItem settings = roadmapTicket(QStringLiteral("t3"), QStringLiteral("Settings screen"));
    // Three mockups for three cases: img-1 gets a picture file below, img-2 is named but has no
    // file, and the third has no picture ID at all. Only the first may be attached or mentioned.
    settings.mockups = {{QStringLiteral("m1"), QStringLiteral("Main settings"), QStringLiteral("Toggles"), QStringLiteral("img-1")},
                        {QStringLiteral("m2"), QStringLiteral("About"), QStringLiteral("Credits"), QStringLiteral("img-2")},
                        {QStringLiteral("m3"), QStringLiteral("Undrawn"), QStringLiteral("Later"), std::nullopt}};
    // With t1 done, t3 is the only ticket left, which brings in the "last open item" wording and
    // the count "1 of 2 done".
    writeRoadmap({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Garden map"), RoadmapItemStatus::done), settings});
    tests::writeMockupPicture(gardenFolder(), QStringLiteral("img-1"));
    offerRoadmapTool(QStringLiteral("t3"));
    scriptText(QStringLiteral("The settings screen is in."));

    model->startRoadmapItem(settings);
    // Checked without waiting: the status is stored before startRoadmapItem() returns, so the
    // ticket already shows as taken while the turn is being prepared.
    EXPECT_EQ(storedRoadmap().items[1].status, RoadmapItemStatus::inProgress) << "marked before the turn is accepted";
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("t3"));
    // The start is awaited before the end, because waitForTurnEnd() would also be satisfied by a
    // turn that has not begun.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->isProcessing(); }));
    ASSERT_TRUE(waitForTurnEnd());
    ASSERT_FALSE(model->turnError()) << model->turnError()->message().toStdString();

    const auto history = chat->conversationHistory();
    ASSERT_EQ(history.size(), 4u);
    const auto& prompt = history[2];
    EXPECT_EQ(prompt.type(), duzudevi::ConversationEntry::EntryType::userPrompt);
    // The chat shows this short line, while the full instructions, checked in the request body
    // below, go to the model.
    EXPECT_EQ(prompt.displayText(), QStringLiteral("Implement roadmap item [t3]: Settings screen"));
    EXPECT_EQ(prompt.attachmentFilenames().size(), 1) << "only the mockup whose picture exists";
    EXPECT_EQ(history[3].displayText(), QStringLiteral("The settings screen is in."));

    const auto sent = server.requests(FakeModelServer::route(messagesFormat));
    ASSERT_FALSE(sent.isEmpty());
    const QString body = QString::fromUtf8(sent.first().body);
    EXPECT_TRUE(body.contains(QStringLiteral("Implement this roadmap item, and only this item.")));
    EXPECT_TRUE(body.contains(QStringLiteral("last open item on the roadmap")));
    EXPECT_TRUE(body.contains(QStringLiteral("this item's mockups (Main settings)")));
    // A list that wrongly included the undrawn mockup would end in "About)", so the closing
    // bracket makes this check precise without forbidding the word elsewhere.
    EXPECT_FALSE(body.contains(QStringLiteral("About)")));
    EXPECT_TRUE(body.contains(QStringLiteral("Roadmap (1 of 2 done):")));
    // The gateway's model takes no pictures, so the runner names the one attached instead.
    EXPECT_EQ(sent.first().body.count("The image itself is not shown"), 1);

    // The turn followed the agent's roadmap update and recorded it beside the answer.
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("t3"));
    ASSERT_TRUE(model->finishedRoadmapItem());
    EXPECT_EQ(model->finishedRoadmapItem()->id, QStringLiteral("t3"));
    auto& transcript = RoadmapTranscript::shared();
    // The transcript is keyed by chat ID and entry timestamp: the start of a ticket belongs to the
    // prompt's time, the change to the answer's time.
    EXPECT_EQ(transcript.start(chat->id(), prompt.timestamp())->itemID, QStringLiteral("t3"));
    ASSERT_TRUE(transcript.change(chat->id(), history[3].timestamp()));
    // One ticket was finished by the tool during the turn and nothing else changed, so a single
    // one of the four counts is 1.
    EXPECT_EQ(transcript.change(chat->id(), history[3].timestamp())->summary, (RoadmapChangeSummary{0, 0, 1, 0}));
    EXPECT_FALSE(transcript.turnStart(chat->id())) << "the snapshot goes with the turn";

    const auto submitted = submissions();
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("source")), QStringLiteral("roadmap_item_start"));
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("roadmap_item_id")), QStringLiteral("t3"));
    // The event reports the status the ticket had when the person asked for it, although the store
    // already said inProgress by then.
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("roadmap_item_status")), QStringLiteral("pending"));
    // The person typed nothing, so the length is 0 despite the long generated prompt. The entry
    // count of 2 is the history from before this prompt was added.
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("prompt_length")), 0);
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("conversation_entry_count")), 2);
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
}

TEST_F(ChatRoadmapPromptsTests, AnUpdatedRoadmapMidTurnPointsTheChatAtItsTicketAndAPauseKeepsTheSnapshot)
{
    writeRoadmap({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map")),
                  roadmapTicket(QStringLiteral("t2"), QStringLiteral("Watering log"))});
    offerRoadmapTool(QStringLiteral("t2"));
    // The answer after the tool call stalls, which holds the turn open so that its state can be
    // examined midway.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));

    startTurn(QStringLiteral("Log the watering"));
    // This turn started from an ordinary prompt and not from a ticket, so the ID can only come
    // from the tool's update of t2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->workingRoadmapItemID().has_value(); }));
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("t2"));
    EXPECT_TRUE(model->isProcessing());
    const auto snapshot = RoadmapTranscript::shared().turnStart(chat->id());
    ASSERT_TRUE(snapshot);
    // The tool has already stored t2 as done. The snapshot still says pending because it was taken
    // before that, and the difference between the two is what the turn will report.
    EXPECT_EQ(snapshot->items[1].status, RoadmapItemStatus::pending) << "the roadmap as the turn started";

    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    EXPECT_EQ(RoadmapTranscript::shared().turnStart(chat->id()), snapshot) << "a resumed turn compares with the same start";
}

TEST_F(ChatRoadmapPromptsTests, AStartThatCannotBeginPutsAPendingTicketBackButNeverADoneOne)
{
    const struct {
        RoadmapItemStatus before;
        const char* reportedStatus;
    } cases[] = {{RoadmapItemStatus::pending, "pending"}, {RoadmapItemStatus::done, "done"}};
    // Both passes share one chat, one log and one list of events, so the checks below read the
    // last submission and the error is cleared at the end of each pass.
    for (const auto& [before, reportedStatus] : cases) {
        SCOPED_TRACE(reportedStatus);
        const RoadmapItem ticket = tests::withStatus(roadmapTicket(QStringLiteral("t2"), QStringLiteral("Watering log")), before);
        writeRoadmap({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map")), ticket});

        // Declined anew in each pass, so that the check after the start has something to prove.
        IntegrationOfferStore::shared().decline(chat->id(), QStringLiteral("github"));

        // Signed out: the hosted endpoints are not ready.
        model->startRoadmapItem(ticket);
        EXPECT_FALSE(IntegrationOfferStore::shared().isDeclined(chat->id(), QStringLiteral("github")))
            << "the person asked for the ticket, so offers may come again";
        ASSERT_TRUE(testsupport::waitUntil([&] { return model->turnError().has_value(); }));

        // The failed start must restore the status found before it. Always writing pending would
        // reopen the done ticket of the second case.
        EXPECT_EQ(storedRoadmap().items[1].status, before);
        EXPECT_FALSE(model->workingRoadmapItemID());
        EXPECT_FALSE(model->isProcessing());
        EXPECT_EQ(chat->entryCount(), 0);
        const auto submitted = submissions();
        ASSERT_FALSE(submitted.isEmpty());
        EXPECT_EQ(submitted.last().properties.value(QStringLiteral("roadmap_item_status")), QString(reportedStatus));
        // Without this, the wait in the second pass would be met at once by the error of the
        // first.
        model->setTurnError(std::nullopt);
    }
}

TEST_F(ChatRoadmapPromptsTests, AGoneTicketShowsWhyAndChangesNothing)
{
    writeRoadmap({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))});
    // The raw bytes are compared, so a changed layout of the file would show up as well as a
    // changed ticket.
    const QByteArray before = environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json"));

    model->startRoadmapItem(roadmapTicket(QStringLiteral("t9"), QStringLiteral("Removed meanwhile")));

    // No wait is needed, since a missing ticket is found out before any asynchronous work. Nothing
    // is submitted either, unlike a start that fails because of the sign-in.
    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(), QStringLiteral("That milestone is no longer on the roadmap."));
    EXPECT_EQ(model->turnError()->kind(), duzudevi::VidivError::Kind::serviceError);
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")), before);
    EXPECT_TRUE(submissions().isEmpty());
    EXPECT_FALSE(model->workingRoadmapItemID());
    EXPECT_EQ(chat->entryCount(), 0);
}

TEST_F(ChatRoadmapPromptsTests, RoadmapRequestsAreRefusedWhileARequestIsPausedOrOutsideAProject)
{
    const RoadmapItem ticket = roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"));
    writeRoadmap({ticket});
    EXPECT_TRUE(model->canStartRoadmapItem());
    // Setting a paused request directly blocks new roadmap turns without having to run and pause a
    // real one. canStartRoadmapItem() was true just before, so this is the sole cause of the
    // refusal.
    chat->setResumableChatRequest(newRequest(QStringLiteral("Paused work")).paused(Reason::manuallyPaused, QStringLiteral("Paused."), duzudevi::Date::now()));
    EXPECT_FALSE(model->canStartRoadmapItem());

    model->startRoadmapItem(ticket);
    model->requestMoreRoadmapIdeas();
    // Each of the two calls logs under its own action name, so one refusal is expected for each.
    // The fields record which condition blocked the start: a resumable request, not a running
    // turn.
    const auto refused = environment.logger->eventsWithAction(QStringLiteral("startRoadmapItem"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].message, QStringLiteral("startRoadmapItem rejected"));
    EXPECT_EQ(refused[0].fields.value(QStringLiteral("item_id")), QStringLiteral("t1"));
    EXPECT_EQ(refused[0].fields.value(QStringLiteral("hasResumableRequest")), true);
    EXPECT_EQ(refused[0].fields.value(QStringLiteral("isProcessing")), false);
    EXPECT_EQ(rejections(QStringLiteral("requestMoreRoadmapIdeas")), 1);
    EXPECT_EQ(storedRoadmap().items[0].status, RoadmapItemStatus::pending);
    EXPECT_TRUE(submissions().isEmpty());

    // A chat without a project. The expected count of 2 below is the refusal from the paused chat
    // plus this one, and the context block is left out here too.
    const auto loose = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Loose"));
    ChatViewModel looseModel(loose);
    EXPECT_FALSE(looseModel.canStartRoadmapItem());
    looseModel.startRoadmapItem(ticket);
    EXPECT_EQ(rejections(QStringLiteral("startRoadmapItem")), 2);
    EXPECT_EQ(looseModel.roadmapContext(QStringLiteral("Go"), QStringLiteral("Go")), QStringLiteral("Go"));
}

TEST_F(ChatRoadmapPromptsTests, ATicketAnotherRunningChatWorksOnIsLeftAloneSilently)
{
    const RoadmapItem ticket = roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"));
    writeRoadmap({ticket});
    const auto other = duzudevi::ChatStore::shared().createThread(chat->projectID(), QStringLiteral("Other"));
    const auto otherModel = ChatSessionStore::shared().makeViewModel(other);
    // The ticket is taken because another chat of the project both names it as its working ticket
    // and is marked as running. The test sets both by hand, without a real turn.
    otherModel->setWorkingRoadmapItemID(QStringLiteral("t1"));
    RunningChats::shared().setRunning(other->id(), true);

    model->startRoadmapItem(ticket);

    EXPECT_FALSE(model->workingRoadmapItemID());
    EXPECT_EQ(storedRoadmap().items[0].status, RoadmapItemStatus::pending);
    EXPECT_TRUE(submissions().isEmpty());
    // This is where the case differs from the refusals in the test before: not even a log entry is
    // written.
    EXPECT_TRUE(environment.logger->eventsWithAction(QStringLiteral("startRoadmapItem")).isEmpty());
    // These stores outlive the test, so the running mark and the view model are removed here and
    // cannot affect a later test.
    RunningChats::shared().setRunning(other->id(), false);
    ChatSessionStore::shared().forgetViewModel(other->id());
}

TEST_F(ChatRoadmapPromptsTests, AskingForMoreIdeasSendsTheAppsRequestWithTheRoadmapAndShowsItsShortPrompt)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    const Roadmap roadmap = roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"), RoadmapItemStatus::done)});
    tests::writeProjectRoadmap(gardenFolder(), roadmap);
    // Set beforehand so that the check near the end shows the request for ideas clearing it, as it
    // belongs to no single ticket.
    model->setWorkingRoadmapItemID(QStringLiteral("t1"));
    duzudevi::Card question;
    question.id = QStringLiteral("colour");
    question.title = QStringLiteral("Which colour?");
    chat->append(duzudevi::ConversationEntry::formCard(question, duzudevi::Date::now(), false));
    // A stalled answer keeps the turn running, so its resumable request is still on the chat when
    // the test reads it.
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));

    model->requestMoreRoadmapIdeas();
    EXPECT_FALSE(chat->hasOpenFormCard()) << "asking the roadmap answers the open question card";
    // The form card is the first entry and the short prompt the second.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->isProcessing() && chat->entryCount() == 2; }));

    const auto request = *chat->resumableChatRequest();
    EXPECT_EQ(request.serverUserPrompt, QStringLiteral("More ideas for the roadmap"));
    const QString prompt = request.prompt.value_or(QString());
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Every item on the roadmap is done. Add three to five more tickets")));
    // The header is 80 characters long, so it must begin at index 526, and the instructions before
    // it fill exactly those 526 characters. Any edit to the instructions that changes their length
    // fails here.
    EXPECT_EQ(prompt.indexOf(header), 606 - header.size()) << "606 characters up to the listing";
    EXPECT_TRUE(prompt.endsWith(header + roadmapListing(roadmap)));
    EXPECT_TRUE(request.attachmentFilenames.isEmpty());
    EXPECT_EQ(chat->conversationHistory()[1].displayText(), QStringLiteral("More ideas for the roadmap"));
    EXPECT_FALSE(model->workingRoadmapItemID());
    const auto submitted = submissions();
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("source")), QStringLiteral("roadmap_more_ideas"));
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("roadmap_item_count")), 1);
    // The scripted answer never completes, so the turn is paused here and not left running into
    // the teardown.
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
}

} // namespace
} // namespace vosk::testing
