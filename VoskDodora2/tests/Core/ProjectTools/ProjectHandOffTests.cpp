/*
 * Hands a brief from one chat to a new chat in another project and checks what the caller is told,
 * what the new chat receives and when the row in the calling chat appears. startHandOff starts the
 * hand-off and leaves its result in a shared Handing; handOff also waits for that result. The
 * outcome is a race between the new chat's report of its start and a thirty-second wait, which
 * sleeps lets a test end at will. Chats, picks and view models live in shared stores, so the
 * fixture's destructor has to clear them.
 */
#include "Core/ProjectTools/ProjectHandOff.h"

#include "Core/ChatSession/ChatTitleGenerator.h"
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"
#include "Core/RunningChats/RunningChats.h"
#include "Support/ManualSleeps.h"

#include "FakeVoskBackend.h"

#include <QCoroFuture>

namespace vosk::testing {
namespace {

using ProjectTools::HandOff;

// Hand-offs from the chat "Roses" of Garden to a new chat in "Kitchen",
// through the real chat sessions and the shared runner, whose model is the
// fake model server; the thirty-second wait is played by hand.
class ProjectHandOffTests : public ChatTurnFixture {
protected:
    // Receives the result of a hand-off that runs on its own. It is empty while the hand-off is
    // undecided, which is the state the timeout test has to observe.
    struct Handing {
        std::optional<HandOff> handOff;
    };

    // The folder must exist before discoverProjects runs, because the project is found from its
    // folder. Garden comes from the base fixture.
    ProjectHandOffTests()
    {
        environment.temp.makeFolder(QStringLiteral("app/UserProjects/Kitchen"));
        projects->discoverProjects();
        kitchen = projects->projectNamed(QStringLiteral("Kitchen"));
    }

    // Ends the waits first, so that no hand-off is left suspended on a sleep that is about to be
    // destroyed. Running chats are then paused before their view models and picks are dropped from
    // the shared stores.
    ~ProjectHandOffTests() override
    {
        for (std::size_t index = 0; index < sleeps.sleeps().size(); ++index)
            sleeps.runOut(index);
        for (const duzudevi::ChatThread& thread : kitchenChats()) {
            if (const std::shared_ptr<ChatViewModel> newChat = ChatSessionStore::shared().viewModel(thread.id);
                newChat && newChat->isProcessing())
                newChat->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
            ChatSessionStore::shared().forgetViewModel(thread.id);
            ChatModelPicks::shared().removePick(thread.id);
        }
    }

    // Replaces just the sleep and keeps the default length, so the tests can still check that
    // thirty seconds were asked for.
    ProjectTools::HandOffWait wait()
    {
        ProjectTools::HandOffWait manual;
        manual.sleep = sleeps.function();
        return manual;
    }
    // Returns without waiting for the hand-off. The task that keepHanding returns is dropped on
    // purpose: a QCoro task starts at once and runs on without its handle.
    std::shared_ptr<Handing> startHandOff(const QString& brief)
    {
        auto handing = std::make_shared<Handing>();
        keepHanding(ProjectTools::handOff(kitchen, brief, chat->id(), wait()), handing);
        return handing;
    }
    // If no result comes in time the expectation fails and an empty HandOff is returned, so the
    // test goes on to its own checks instead of reading an empty optional.
    HandOff handOff(const QString& brief)
    {
        const std::shared_ptr<Handing> handing = startHandOff(brief);
        EXPECT_TRUE(testsupport::waitUntil([&] { return handing->handOff.has_value(); }));
        return handing->handOff.value_or(HandOff{});
    }
    std::vector<duzudevi::ChatThread> kitchenChats() const
    {
        return duzudevi::ChatStore::shared().threadsInProject(kitchen->id());
    }
    // Also checks that the hand-off made exactly one chat. With none it returns an empty ID, so
    // the failure is reported without reading past the list.
    QString newChat() const
    {
        const auto chats = kitchenChats();
        EXPECT_EQ(chats.size(), 1u);
        return chats.empty() ? QString() : chats.front().id;
    }
    // Reads the sent prompts from the history. A brief that still waits in the composer is a draft
    // and does not show up here.
    static QStringList promptsOf(const QString& chatID)
    {
        QStringList prompts;
        for (const auto& entry : duzudevi::ChatStore::shared().model(chatID)->conversationHistory())
            if (const auto* prompt = entry.as<duzudevi::ConversationEntry::UserPrompt>())
                prompts.append(prompt->content);
        return prompts;
    }
    // Lists the rows already written into the calling chat's history. Those held back during a
    // turn are found in the model's pendingHandoffs.
    std::vector<duzudevi::ChatHandoffReference> handOffRows() const
    {
        std::vector<duzudevi::ChatHandoffReference> rows;
        for (const auto& entry : chat->conversationHistory())
            if (const auto* row = entry.as<duzudevi::ConversationEntry::ChatHandoff>())
                rows.push_back(row->reference);
        return rows;
    }

    // The new chat's first prompt also asks the model for the chat's title,
    // whose answer renames the chat whenever it comes. Turns get the text at
    // once; the title's request waits in heldTitle until the test answers it.
    void answerTurnsAndHoldTheTitle(const QString& text)
    {
        const ScriptedAnswer turn = ScriptedAnswer::stream(
            {{FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(messagesFormat, text))}});
        // Both kinds of request arrive on the same route, so the answer is chosen for each
        // request. The turn is captured by value because the server uses it after this function
        // has returned.
        server.setStandingAnswer(
            FakeModelServer::route(messagesFormat),
            ScriptedAnswer::computed([this, turn](const testsupport::HttpRequest& request,
                                                  std::shared_ptr<testsupport::HttpResponder> responder) {
                // Keeping the responder without using it leaves the request open, so the new
                // chat's title cannot change until the test answers.
                if (isTitleRequest(request))
                    heldTitle = std::move(responder);
                else
                    turn.play(request, std::move(responder));
            }));
    }
    // Title requests are known by their system instruction. A body without a system field gives a
    // null value, which equals no text, and so counts as a turn.
    static bool isTitleRequest(const testsupport::HttpRequest& request)
    {
        const duzudevi::Json body = duzudevi::JsonText::parse(request.body);
        return body.value("system", duzudevi::Json()) == ChatTitleGenerator::instruction.toStdString();
    }

    ManualSleeps sleeps;
    std::shared_ptr<duzudevi::ProjectModel> kitchen;
    std::shared_ptr<testsupport::HttpResponder> heldTitle;

private:
    // Static and given the shared pointer by value, so the coroutine owns the place for its result
    // and needs neither the fixture nor the test's own pointer to stay alive.
    static QCoro::Task<> keepHanding(QCoro::Task<HandOff> task, std::shared_ptr<Handing> handing)
    {
        handing->handOff = co_await std::move(task);
    }
};

TEST_F(ProjectHandOffTests, ANewChatThatStartsTakesOverWithTheBriefAndTheCallersModel)
{
    // If both models were the same, a new chat that ignored the caller's pick would still pass the
    // check further down.
    ASSERT_NE(ChatModelPicks::globalChoice(), premiumModel) << "the pick must differ from the global choice";
    SignedInHostedModels signedIn(defaults, server.baseURL());
    answerTurnsAndHoldTheTitle(QStringLiteral("On it."));

    EXPECT_EQ(handOff(QStringLiteral("Plant basil by the window.")), (HandOff{QStringLiteral("Kitchen"), true}));
    const QString started = newChat();
    // The title is still the default one, because the request that would rename the chat is being
    // held.
    EXPECT_EQ(duzudevi::ChatStore::shared().thread(started)->title, QStringLiteral("Chat"));
    EXPECT_EQ(ChatModelPicks::shared().pick(started), premiumModel);
    EXPECT_EQ(promptsOf(started), QStringList{QStringLiteral("Plant basil by the window.")});
    EXPECT_EQ(events("chat_submitted").value(0).properties.value(QStringLiteral("source")), QStringLiteral("handoff"));
    // Not in a turn: the calling chat's row is there at once.
    EXPECT_EQ(handOffRows(),
              (std::vector<duzudevi::ChatHandoffReference>{{started, kitchen->id(), QStringLiteral("Kitchen")}}));
    // The wait was begun but never run out by the test, so the result above came from the new
    // chat's report of its start.
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, std::chrono::seconds(30));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !RunningChats::shared().isRunning(started); }));

    // Only the title's answer renames the new chat.
    ASSERT_TRUE(testsupport::waitUntil([&] { return heldTitle != nullptr; }));
    heldTitle->respondJson(200, R"({"content":[{"type":"text","text":"Basil by the window"}]})");
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return duzudevi::ChatStore::shared().thread(started)->title == QStringLiteral("Basil by the window"); }));
}

TEST_F(ProjectHandOffTests, ARefusedPromptReportsNotStartedAtOnceAndKeepsTheBriefInTheComposer)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // Makes the new chat's prompt fail at once. The hand-off should then report not started
    // without waiting for the thirty seconds.
    AgentBackgroundTasks::shared().setRefusesRunsForTesting(true);

    EXPECT_EQ(handOff(QStringLiteral("Plant basil.")), (HandOff{QStringLiteral("Kitchen"), false}));
    ASSERT_EQ(sleeps.sleeps().size(), 1u) << "answered while the wait still runs";
    const QString refused = newChat();
    EXPECT_EQ(ChatSessionStore::shared().viewModel(refused)->draft().text(), QStringLiteral("Plant basil."));
    EXPECT_TRUE(promptsOf(refused).isEmpty());
}

TEST_F(ProjectHandOffTests, WithoutAReportTheWaitEndsNotStartedAndALaterStartChangesNothing)
{
    // The gate holds back the hosted models' configuration until release is called, so the new
    // chat can report neither a start nor a refusal in the meantime.
    auto configuration = std::make_shared<testsupport::AnswerGate>();
    SignedInHostedModels signedIn(defaults, server.baseURL(), configuration);
    scriptText(QStringLiteral("On it."));

    const std::shared_ptr<Handing> handing = startHandOff(QStringLiteral("Plant basil."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sleeps.sleeps().size() == 1; }));
    EXPECT_EQ(sleeps.sleeps()[0].duration, std::chrono::seconds(30));
    // Here the timeout is the expected end: for 100 milliseconds no result may appear while the
    // wait is still open.
    EXPECT_FALSE(testsupport::waitUntil([&] { return handing->handOff.has_value(); }, std::chrono::milliseconds(100)));
    // Ends the thirty seconds by hand. With no report so far, the hand-off has to settle for not
    // started.
    sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return handing->handOff.has_value(); }));
    EXPECT_EQ(*handing->handOff, (HandOff{QStringLiteral("Kitchen"), false}));

    // The chat starts late, and works on the brief all the same.
    configuration->release();
    const QString late = newChat();
    EXPECT_TRUE(testsupport::waitUntil([&] { return promptsOf(late) == QStringList{QStringLiteral("Plant basil.")}; }));
    // The result was given when the wait ended and must stay the same, although the chat has
    // started by now.
    EXPECT_EQ(*handing->handOff, (HandOff{QStringLiteral("Kitchen"), false}));
}

TEST_F(ProjectHandOffTests, TheCallingChatsRowShowsOnlyOnceItsTurnEnds)
{
    // Puts the calling chat in the middle of a turn that does not finish by itself, which is the
    // state in which a row has to be held back.
    startStalledTurn();
    SignedInHostedModels signedIn(defaults, server.baseURL());
    AgentBackgroundTasks::shared().setRefusesRunsForTesting(true);

    EXPECT_FALSE(handOff(QStringLiteral("Plant basil.")).started);
    const duzudevi::ChatHandoffReference reference{newChat(), kitchen->id(), QStringLiteral("Kitchen")};
    EXPECT_TRUE(handOffRows().empty());
    // The reference is kept as pending, so the row is not lost while the turn runs. Pausing ends
    // the turn and moves it into the history.
    EXPECT_EQ(model->pendingHandoffs(), std::vector<duzudevi::ChatHandoffReference>{reference});
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    EXPECT_EQ(handOffRows(), std::vector<duzudevi::ChatHandoffReference>{reference});
}

TEST(ProjectHandOffSignal, OnlyTheFirstReportCounts)
{
    // Both orders are tried, because a signal that always preferred true, or always preferred
    // false, would pass with one of them.
    for (const bool first : {true, false}) {
        ProjectTools::StartSignal signal;
        const QFuture<bool> reported = signal.continuation();
        signal.resume(first);
        signal.resume(!first);
        // Asserted before the result is read, since result() on an unfinished future would block
        // the test.
        ASSERT_TRUE(reported.isFinished());
        EXPECT_EQ(reported.result(), first);
    }
}

TEST(ProjectHandOffText, TheCallingAgentIsToldWhereTheWorkWentAndToStop)
{
    // Both texts open with where the work went and close by telling the agent to stop. They differ
    // in whether the new chat is already working or waits for the user to send the brief.
    EXPECT_EQ(ProjectTools::handOffText(QStringLiteral("Kitchen"), true),
              QStringLiteral("It is not part of this chat's project. A new chat in Kitchen has taken over with your "
                             "brief and is working on it now. Stop here: tell the user the work continues in Kitchen; "
                             "a row that opens that chat appears under your reply."));
    EXPECT_EQ(ProjectTools::handOffText(QStringLiteral("Kitchen"), false),
              QStringLiteral("It is not part of this chat's project. A new chat in Kitchen has your brief ready, but "
                             "could not start right now; it starts when the user opens it and sends it. Stop here: "
                             "tell the user the work continues in Kitchen; a row that opens that chat appears under "
                             "your reply."));
}

} // namespace
} // namespace vosk::testing
