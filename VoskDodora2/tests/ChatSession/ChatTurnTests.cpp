/*
 * Runs whole chat turns against a fake model server and checks what each ending leaves behind in
 * the chat, in resumable.json, in the unread marks, on the recorded desktop and in analytics. The
 * fixture points process-wide singletons at test doubles. Each test queues the server's answers
 * first, starts a turn through startTurn, then polls with waitUntil, because a turn ends
 * asynchronously. The singletons outlive a fixture, so its destructor and the last lines of
 * several tests undo the state they set.
 */
#include "ChatSession/ChatViewModel.h"

#include "AgentRunner/AgentRunner.h"
#include "AppShell/AppState.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatSession/UnreadChatsStore.h"
#include "Chats/BackgroundContinuationRequestRegistry.h"
#include "ChatLookup/ChatLookup.h"
#include "Chats/ChatSessionStore.h"
#include "ChatLookup/ToolCallThreads.h"
#include "Conversation/ChatModel.h"
#include "Json/JsonText.h"
#include "Models/ChatModelPicks.h"
#include "Notifications/AgentBackgroundTasks.h"
#include "Notifications/CompletionNotificationController.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "FakeModelServer.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "TestToolManager.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::AIProviderRequestFormat;
using testsupport::FakeModelServer;
using testsupport::ScriptedAnswer;
using Reason = duzudevi::ResumableChatPauseReason;

// Used both for the catalog entry and for the server route that answers are queued on. The two
// have to agree, or a turn would ask on one route while its scripted answer waits on another.
constexpr auto messagesFormat = AIProviderRequestFormat::anthropicMessages;
// The identifier has to equal the one in the catalog that the constructor installs, since the pick
// refers to that entry.
const duzudevi::ModelChoice premiumModel{duzudevi::AIProvider::premiumModels, QStringLiteral("hosted-messages")};

// Turns of real chats through the shared runner, which talks to the fake
// model server as the premium gateway. The chat lives in the project
// "Garden"; notifications go to a recording desktop.
class ChatTurnTests : public ::testing::Test {
protected:
    // The order matters: projects open before a thread is created under Garden's id, and the
    // catalog, endpoint, tools and model pick are in place before the view model is made.
    ChatTurnTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        NotificationCenter::setShared(desktop);

        duzudevi::AIProviderSettings::setPremiumModelCatalog(duzudevi::HostedModelCatalog(
            {duzudevi::HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"), messagesFormat,
                                   std::optional<qint64>(200000), false}},
            std::nullopt));
        duzudevi::AIProviderSettings::setPremiumModelsEndpoint(
            duzudevi::HostedModelEndpoint{server.baseURL(), QStringLiteral("hosted-key"), {}, {}});
        // read_file is the only tool offered, and it is the one that scriptToolCallThenStall makes
        // the agent call.
        tools->script.definitions = {testsupport::ToolManagerScript::readFileDefinition()};
        duzudevi::AgentRunner::shared().configure(tools);

        // The project pointer is used unchecked, so the setup call above must have created a
        // project named "Garden".
        chat = duzudevi::ChatStore::shared().createThread(projects->projectNamed(QStringLiteral("Garden"))->id(),
                                                          QStringLiteral("Roses"));
        ChatModelPicks::shared().setPick(chat->id(), premiumModel);
        model = ChatSessionStore::shared().makeViewModel(chat);
    }

    // Takes the fixture down from the running turn outwards: stop the turn, wait for the runner to
    // go idle, clear the per-chat entries, release the chat, then close the stores.
    ~ChatTurnTests() override
    {
        // A test can end mid-turn, after a failed ASSERT for example. A stalled answer never
        // finishes by itself, so without the pause the wait below could only run out.
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        // This and the two per-chat removals below read chat->id(), so they have to run before
        // chat.reset().
        showChat(false);
        // The switch lives in a singleton. Left on by the refusal test, it would make every later
        // test's turn fail to start.
        AgentBackgroundTasks::shared().setRefusesRunsForTesting(false);
        ChatSessionStore::shared().forgetViewModel(chat->id());
        ChatModelPicks::shared().removePick(chat->id());
        // The fixture drops its own references to the view model and chat before the stores behind
        // them are closed.
        model.reset();
        chat.reset();
        NotificationCenter::setShared(nullptr);
        duzudevi::AIProviderSettings::resetForTesting();
        tests::closeChatsAndProjects(projects);
    }

    // The chat's view comes or goes in the active app, as a chat window tells
    // both the notifications and the unread marks.
    void showChat(bool onScreen)
    {
        CompletionNotificationController::shared().setChatOnScreen(chat->id(), onScreen);
        if (onScreen)
            UnreadChatsStore::shared().chatAppeared(chat->id());
        else
            UnreadChatsStore::shared().chatDisappeared(chat->id());
        AppState::shared().setActive(onScreen);
    }
    QString chatsFolder() const { return environment.temp.filePath("app/ZRChats"); }
    QString resumableFile() const { return chatsFolder() + "/" + chat->id() + "/resumable.json"; }
    // Reads the request back from disk, not from the chat in memory, so tests can tell when it was
    // really saved. A missing file and content that throws while being parsed both give nullopt,
    // which lets callers poll this while the file is still appearing or changing.
    std::optional<duzudevi::ResumableChatRequest> storedRequest() const
    {
        QFile file(resumableFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            return duzudevi::ResumableChatRequest::fromJson(
                duzudevi::JsonObjectReader(duzudevi::JsonText::parse(file.readAll())));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Builds the request as it stands before a turn: a fresh id, the same text in both prompt
    // fields, and the history so far. The progress log is set to an empty list, which is not the
    // same as leaving the optional unset.
    duzudevi::ResumableChatRequest newRequest(const QString& prompt) const
    {
        duzudevi::ResumableChatRequest request;
        request.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        request.prompt = prompt;
        request.serverUserPrompt = prompt;
        request.conversationHistory = chat->conversationHistory();
        request.createdAt = duzudevi::Date::now();
        request.progressLog = std::vector<duzudevi::ResumableChatProgressLine>();
        return request;
    }
    void startTurn(const QString& prompt, ChatViewModel::TurnCallback onStart = {},
                   ChatViewModel::TurnCallback onFailure = {})
    {
        // The history goes in twice, as an argument and inside the request. Both are read from the
        // chat here, before the turn can change it, so they agree.
        model->processTurn(prompt, {}, chat->conversationHistory(), newRequest(prompt), true, std::move(onStart),
                           std::move(onFailure));
    }
    // Queues one streamed answer, enough for one turn without tool calls. A test that runs several
    // turns has to call it before each.
    void scriptText(const QString& text)
    {
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(
                          FakeModelServer::textAnswerEvents(messagesFormat, text))}}));
    }
    // A tool call the agent makes, then a model that never answers again.
    void scriptToolCallThenStall()
    {
        // The route hands out its queued answers in order. The first request gets the tool call,
        // and the follow-up request after the tool has run meets the stall. The turn therefore has
        // a checkpoint and a completed tool line, yet stays in progress until a test stops it.
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                          messagesFormat, QStringLiteral("call_1"), QStringLiteral("read_file"),
                          R"({"file_path":"README.md"})"))}}));
        server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    }
    bool logged(const QString& message) const
    {
        // Taken into a local so that begin and end come from the same list.
        const auto events = environment.logger->events();
        return std::any_of(events.begin(), events.end(), [&](const auto& event) { return event.message == message; });
    }
    // One desktop records every kind of notice, so tests pick them by identifier prefix. Paused
    // and failed turns share a prefix and differ in the "kind" entry of userInfo.
    QList<LocalNotification> postedFor(const QString& prefix) const
    {
        QList<LocalNotification> found;
        for (const auto& notification : desktop->posted)
            if (notification.identifier.startsWith(prefix))
                found.append(notification);
        return found;
    }

    // Members are built in this order and destroyed in reverse, so the temporary environment and
    // user defaults exist before everything below them and outlive it.
    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    FakeModelServer server;
    std::shared_ptr<testsupport::IncrementalTestToolManager> tools =
        std::make_shared<testsupport::IncrementalTestToolManager>();
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::shared_ptr<ChatViewModel> model;
};

TEST_F(ChatTurnTests, AFinishedTurnEndsOnDiskAndTellsOnlyAPersonNotLookingAtTheChat)
{
    for (const bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen ? "chat on screen" : "chat not on screen");
        // The first pass leaves a completion notice here, which would break the second pass's
        // check that none was posted.
        desktop->posted.clear();
        showChat(onScreen);
        // Exactly one entry is expected on top of this count, the agent's response; the turn adds
        // no entry for the prompt.
        const qsizetype entriesBefore = chat->entryCount();
        scriptText(QStringLiteral("The **roses** are planted."));
        int starts = 0;
        // The scripted answer contains no tool call, so this one is registered by hand. Its
        // disappearance shows that the end of a turn clears whatever is registered for the chat,
        // not just calls the turn itself made.
        ToolCallThreads::registerCalls({QStringLiteral("stray_call")}, {chat->projectID(), chat->id(), chat->id()});
        startTurn(QStringLiteral("Plant roses"), [&] { ++starts; });
        // Processing must already be true when startTurn returns. Otherwise the wait below could
        // succeed before the turn had begun.
        ASSERT_TRUE(model->isProcessing());
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }, std::chrono::seconds(20)));

        EXPECT_EQ(starts, 1);
        EXPECT_FALSE(model->turnError());
        EXPECT_FALSE(ToolCallThreads::context(QStringLiteral("stray_call"))) << "the chat's calls are forgotten";
        ASSERT_EQ(chat->entryCount(), entriesBefore + 1);
        EXPECT_EQ(chat->conversationHistory().back().type(), duzudevi::ConversationEntry::EntryType::agentResponse);
        EXPECT_EQ(chat->conversationHistory().back().displayText(), QStringLiteral("The **roses** are planted."));
        EXPECT_FALSE(chat->resumableChatRequest());
        // The request in memory is gone at once, while removal of the file may lag behind, so this
        // is polled.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(resumableFile()); }));
        EXPECT_FALSE(ChatSessionStore::shared().isRunning(chat->id()));
        EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());

        const auto finished = postedFor(QStringLiteral("tarnwick.completion."));
        if (onScreen) {
            EXPECT_TRUE(finished.isEmpty());
            EXPECT_FALSE(UnreadChatsStore::shared().state(chat->id()));
        } else {
            ASSERT_EQ(finished.size(), 1);
            EXPECT_EQ(finished[0].title, QStringLiteral("Finished \u2014 Garden"));
            // The notice body loses its Markdown: "The **roses** are planted." in the chat becomes
            // "The roses are planted." here.
            EXPECT_EQ(finished[0].body, QStringLiteral("The roses are planted."));
            EXPECT_EQ(finished[0].userInfo.value(QStringLiteral("chatID")), chat->id());
            EXPECT_EQ(UnreadChatsStore::shared().state(chat->id()), TurnOutcome::finished);
            UnreadChatsStore::shared().markRead(chat->id());
        }
    }
    // Analytics are not cleared between passes, so two events mean one per turn. Having the chat
    // on screen holds back the notice and the unread mark, but not the event.
    const auto completed = analytics.client().events(QStringLiteral("chat_completed"));
    ASSERT_EQ(completed.size(), 2);
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("resume_count")), 0);
    EXPECT_EQ(completed[0].properties.value(QStringLiteral("prompt_source")), QStringLiteral("built_in"));
}

TEST_F(ChatTurnTests, APauseMidTurnIsStoredWithItsReasonRunLogAndCheckpoint)
{
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto stored = storedRequest();
        return stored && stored->checkpoint;
    })) << "the loop's checkpoint reaches resumable.json while the turn runs";
    // A stored checkpoint does not by itself prove that the tool has finished. The run log checks
    // further down need its completed line, so the pause must not come earlier.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto& log = model->activity().progressLog();
        return !log.empty() && log.back().kind == ToolActionLine::Kind::toolCompleted;
    })) << "the read_file call ran";
    // Copied now because pausing clears activeRunID, and the registry is still to be asked about
    // this run.
    const auto runID = *model->activeRunID();

    model->pause(Reason::manuallyPaused, QStringLiteral("Paused by you."));

    // These checks follow without a wait: pause changes the in-memory state before it returns.
    // Only the file is polled.
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->activeRunID());
    EXPECT_FALSE(BackgroundContinuationRequestRegistry::shared().contains(runID));
    EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto stored = storedRequest();
        return stored && stored->isPaused();
    }));
    const auto stored = *storedRequest();
    EXPECT_EQ(stored.pauseReason, Reason::manuallyPaused);
    // The text given to pause was "Paused by you.", yet "Paused." is stored, so the stored message
    // is not simply the caller's argument.
    EXPECT_EQ(stored.pauseMessage, QStringLiteral("Paused."));
    EXPECT_TRUE(stored.checkpoint);
    ASSERT_TRUE(stored.progressLog && !stored.progressLog->empty());
    EXPECT_EQ(stored.progressLog->back().text, QStringLiteral("Paused."));
    // Also guards the unsigned subtraction below, which would wrap for a log of one line. With two
    // lines, index 0 is the tool's line and index 1 the pause's.
    ASSERT_GE(stored.progressLog->size(), 2u) << "the read_file call's line is in the run log";
    EXPECT_EQ((*stored.progressLog)[stored.progressLog->size() - 2].kind,
              duzudevi::ResumableChatProgressLineKind::toolCompleted);
    // The turn was never resumed, so there is a single segment, and the pause has closed it by
    // setting its end.
    ASSERT_TRUE(stored.loopSegments && stored.loopSegments->size() == 1);
    EXPECT_TRUE(stored.loopSegments->front().end);
    EXPECT_EQ(UnreadChatsStore::shared().pausedChats().contains(chat->id()), true);

    // Waiting for this log line makes the next check meaningful. Before it, the late result would
    // not yet have had its chance to overwrite the paused request.
    ASSERT_TRUE(testsupport::waitUntil([&] { return logged(QStringLiteral("Stale run result dropped")); }))
        << "the stopped request's own end comes late and changes nothing";
    EXPECT_TRUE(chat->resumableChatRequest() && chat->resumableChatRequest()->isPaused());
    EXPECT_TRUE(postedFor(QStringLiteral("tarnwick.paused.")).isEmpty()) << "the person paused it";
    const auto paused = analytics.client().events(QStringLiteral("chat_paused"));
    ASSERT_EQ(paused.size(), 1);
    EXPECT_EQ(paused[0].properties.value(QStringLiteral("reason")), QStringLiteral("manuallyPaused"));
    EXPECT_EQ(paused[0].properties.value(QStringLiteral("had_active_request")), true);
    // The pause mark sits in a shared store, so it is removed here and does not reach the next
    // test.
    UnreadChatsStore::shared().clearPause(chat->id());
}

TEST_F(ChatTurnTests, ASecondTurnIsRefusedAndStaleCheckpointsAreDropped)
{
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    // A copy of the optional, which stays usable after the pause below has cleared the model's own
    // value.
    const auto firstRun = model->activeRunID();
    int refusals = 0;
    startTurn(QStringLiteral("Plant lilies"), {}, [&] { ++refusals; });
    // The refusal is reported before startTurn returns, so no wait is needed, and the first run
    // keeps its id.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(model->activeRunID(), firstRun);
    EXPECT_TRUE(logged(QStringLiteral("processTurn rejected: a turn is already processing")));

    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->resumableChatRequest() && chat->resumableChatRequest()->checkpoint; }));
    const auto kept = chat->resumableChatRequest()->checkpoint;
    duzudevi::AgentLoopCheckpoint stale = *kept;
    // Makes the copy differ from the kept checkpoint, so the comparisons can tell which one is
    // held. If the kept round is 1, the stale one is 8.
    stale.round = kept->round + 7;
    // While a run is active, a checkpoint under any other run's id is dropped; the random id
    // stands for such a run.
    model->saveCheckpoint(stale, QUuid::createUuid());
    EXPECT_EQ(chat->resumableChatRequest()->checkpoint, kept) << "another run's checkpoint";

    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    // The very checkpoint refused above is now accepted: after the pause no run is active, and it
    // arrives under the first run's id.
    model->saveCheckpoint(stale, *firstRun);
    EXPECT_EQ(chat->resumableChatRequest()->checkpoint, stale) << "a late checkpoint with no run active is kept";
}

TEST_F(ChatTurnTests, AnExpiredBackgroundRunPausesTheTurnAndTellsThePerson)
{
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->resumableChatRequest() && chat->resumableChatRequest()->checkpoint; }));
    const auto runID = *model->activeRunID();
    // Looked up while the turn is live, since the entry is held under the model's active run id.
    const auto run = AgentBackgroundTasks::shared().run(runID);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->title, QStringLiteral("Garden"));
    EXPECT_EQ(run->projectID, *chat->projectID());
    EXPECT_EQ(run->expiredSubtitle, QStringLiteral("Paused. Open Tarnwick to resume"));

    // Expiry enters through the background tasks and not through the model, so the pause reaches
    // the turn later and has to be awaited.
    AgentBackgroundTasks::shared().expire(runID);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    ASSERT_TRUE(chat->resumableChatRequest());
    EXPECT_EQ(chat->resumableChatRequest()->pauseReason, Reason::backgroundTaskExpired);
    // Unlike a pause by the person, which posts nothing, this one is announced, because nobody at
    // the screen asked for it.
    const auto notices = postedFor(QStringLiteral("tarnwick.paused."));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Tarnwick paused \u2014 Garden"));
    EXPECT_EQ(notices[0].body, QStringLiteral("Paused."));
    EXPECT_EQ(notices[0].userInfo.value(QStringLiteral("kind")), QStringLiteral("paused"));
    EXPECT_EQ(analytics.client().events(QStringLiteral("pause_notification_delivered")).size(), 1);
    UnreadChatsStore::shared().clearPause(chat->id());
}

TEST_F(ChatTurnTests, AStartTheBackgroundHolderRefusesEndsTheTurnAndItsBackgroundRun)
{
    // Must be set before the turn starts, as the refusal happens during the start.
    AgentBackgroundTasks::shared().setRefusesRunsForTesting(true);
    int starts = 0;
    int failures = 0;
    startTurn(QStringLiteral("Plant roses"), [&] { ++starts; }, [&] { ++failures; });
    // The background run is already registered when startTurn returns, and the refusal arrives
    // afterwards. The same check turns true below once the turn has ended, which shows that the
    // run was removed again.
    EXPECT_FALSE(AgentBackgroundTasks::shared().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    EXPECT_EQ(starts, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(model->activeRunID());
    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(),
              QStringLiteral("Could not start this task. Device may be overloaded, please try again in a moment"));
    EXPECT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    // The refusal comes before any model request, which is why this test queues no answer.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatTurnTests, AFailedTurnShowsAKnownSentenceDropsTheRequestAndTellsThePerson)
{
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(400, R"({"type":"error","error":{"type":"invalid_request_error","message":"raw gateway text"}})"));
    startTurn(QStringLiteral("Plant roses"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }, std::chrono::seconds(20)));

    ASSERT_TRUE(model->turnError());
    EXPECT_FALSE(model->turnError()->message().contains(QStringLiteral("raw gateway text")));
    // A failed turn leaves nothing to resume, whereas a paused one keeps its request both in
    // memory and on disk.
    EXPECT_FALSE(chat->resumableChatRequest());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(resumableFile()); }));
    EXPECT_EQ(UnreadChatsStore::shared().state(chat->id()), TurnOutcome::failed);
    // Failures are posted under the same prefix as pauses; the "kind" value below tells them
    // apart.
    const auto notices = postedFor(QStringLiteral("tarnwick.paused."));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].userInfo.value(QStringLiteral("kind")), QStringLiteral("failed"));
    EXPECT_EQ(notices[0].body, model->turnError()->message());
    const auto failed = analytics.client().events(QStringLiteral("chat_failed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].properties.value(QStringLiteral("error_message")).toString().contains(QStringLiteral("raw gateway text")))
        << "analytics keep the received text, the person sees the known sentence";
    UnreadChatsStore::shared().markRead(chat->id());
}

} // namespace
} // namespace vosk::testing
