/*
 * Covers messages sent into a chat while its turn runs: they wait as pending steers, are taken by
 * the next model request or by a sub-agent, and return to the draft if the turn ends first. One
 * test plays a whole turn against the fake server and holds the tool batch to open a gap between
 * two requests. The others start a stalled turn and call the taking methods themselves with a run
 * ID. The recorded events are checked alongside, since they tell apart who received a message and
 * why one came back.
 */
#include "Core/ChatSession/ChatTurnFixture.h"

#include "Core/ChatSession/ChatSteers.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Messages the person sends while a turn of the Garden chat runs.
class ChatSteeringTests : public ChatTurnFixture {
protected:
    // Overwrites whatever the draft held, then sends it. The result is false when the model
    // refuses the message.
    bool steer(const QString& text)
    {
        model->draft().setText(text);
        return model->sendSteer();
    }
    // Answers with a tool call instead of text, which forces the turn into a second request. That
    // request is where waiting messages can be added.
    void scriptToolCall()
    {
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                          messagesFormat, QStringLiteral("call_1"), QStringLiteral("read_file"),
                          R"({"file_path":"README.md"})"))}}));
    }
    QString steersFile() const { return chatsFolder() + "/" + chat->id() + "/steers.json"; }
};

TEST_F(ChatSteeringTests, MessagesSentBetweenRoundsReachTheNextRequestInOrderAndAreRecordedAfterTheLastEntry)
{
    const auto promptAt = duzudevi::Date::now();
    // The prompt's time is fixed by the test because delivered messages are filed under the time
    // of the history entry they follow. The same promptAt finds them again below.
    chat->append(duzudevi::ConversationEntry::userPrompt(QStringLiteral("Plant tulips"), promptAt));
    // The order of the two scripts matters: the first request gets the tool call and the second
    // gets the closing text.
    scriptToolCall();
    scriptText(QStringLiteral("Planted, in blue pots."));
    // Must be set before the turn starts, or the tool batch could finish and the second request
    // leave before the messages are sent.
    tools->script.holdBatches();
    startTurn(QStringLiteral("Plant tulips"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return tools->script.isBatchWaiting(); }));

    EXPECT_TRUE(steer(QStringLiteral("  Use the blue pots \n")));
    // An accepted message clears the draft. Its surrounding spaces and line break are trimmed off,
    // as the pending text below shows.
    EXPECT_EQ(model->draft().text(), QString());
    EXPECT_TRUE(steer(QStringLiteral("And water them \U0001F337")));
    ASSERT_EQ(model->pendingSteers().size(), 2u);
    EXPECT_EQ(model->pendingSteers()[0].text, QStringLiteral("Use the blue pots"));
    tools->script.releaseBatches();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The first request left before anything was sent, so both messages must appear in the second
    // one only, in sending order.
    EXPECT_FALSE(requests[0].body.contains("blue pots"));
    const QByteArray next = requests[1].body;
    ASSERT_TRUE(next.contains("Use the blue pots") && next.contains("And water them")) << next.toStdString();
    EXPECT_LT(next.indexOf("Use the blue pots"), next.indexOf("And water them"));
    EXPECT_TRUE(model->pendingSteers().empty());
    EXPECT_EQ(model->draft().text(), QString()) << "nothing was left to put back";

    EXPECT_TRUE(QFile::exists(steersFile()));
    // A separate store on the same folder has to read the file, so this checks what reached the
    // disk and not what the model holds in memory.
    ChatSteers relaunched(chatsFolder());
    const auto delivered = relaunched.deliveredSteers(chat->id(), promptAt);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].text, QStringLiteral("Use the blue pots"));
    EXPECT_EQ(delivered[1].text, QStringLiteral("And water them \U0001F337"));

    const auto sent = events("chat_steer_sent");
    ASSERT_EQ(sent.size(), 2);
    // Counted after trimming: "Use the blue pots" has 17 characters.
    EXPECT_EQ(sent[0].properties.value(QStringLiteral("prompt_length")), 17);
    // "And water them " is 15 characters and the tulip adds one, giving 16. QString::size() would
    // say 17, because the emoji takes two UTF-16 units.
    EXPECT_EQ(sent[1].properties.value(QStringLiteral("prompt_length")), 16) << "characters as a person counts them";
    // The count includes the message just sent, so the second one reports 2.
    EXPECT_EQ(sent[1].properties.value(QStringLiteral("pending_count")), 2);
    EXPECT_EQ(sent[1].properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    const auto handed = events("chat_steer_delivered");
    // Messages taken together make one delivery event with their number in it, not one event each.
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].properties.value(QStringLiteral("message_count")), 2);
    EXPECT_EQ(handed[0].properties.value(QStringLiteral("delivered_to")), QStringLiteral("chat"));
    EXPECT_EQ(handed[0].properties.value(QStringLiteral("waited_seconds")), 0);
    EXPECT_TRUE(events("chat_steer_returned").isEmpty());
}

TEST_F(ChatSteeringTests, OnlyTheCurrentRunTakesMessagesAndHearsWhatASubAgentTook)
{
    // The turn stays open without an answer, so the test decides when messages are taken and by
    // which run.
    const QUuid runID = startStalledTurn();

    // Only whitespace, which is empty after trimming: it can't be sent, and the refusal must not
    // clear or trim the draft.
    model->draft().setText(QStringLiteral("   \n "));
    EXPECT_FALSE(model->canSteer());
    EXPECT_FALSE(model->sendSteer());
    EXPECT_EQ(model->draft().text(), QStringLiteral("   \n ")) << "a refused draft stays as it was";

    // Declined before sending, so that the send itself can be seen to lift the refusal.
    IntegrationOfferStore::shared().decline(chat->id(), QStringLiteral("stripe"));
    ASSERT_TRUE(steer(QStringLiteral("Mind the roses")));
    EXPECT_FALSE(IntegrationOfferStore::shared().isDeclined(chat->id(), QStringLiteral("stripe")))
        << "writing to the agent lets it offer again";
    // An ID that is not the current run's. Both ways of taking must return nothing and also leave
    // the message in the queue.
    const QUuid olderRun = QUuid::createUuid();
    EXPECT_TRUE(model->takeSteersForTurn(olderRun).isEmpty());
    EXPECT_TRUE(model->steersForAgentRun(olderRun, QStringLiteral("Code Reviewer")).isEmpty());
    EXPECT_EQ(model->pendingSteers().size(), 1u) << "the current run still gets it";

    // The sub-agent takes the message out of the pending list, but a record of it stays behind so
    // that the chat's own agent can be told on its next take.
    EXPECT_EQ(model->steersForAgentRun(runID, QStringLiteral("Code Reviewer")), QStringList{QStringLiteral("Mind the roses")});
    EXPECT_TRUE(model->pendingSteers().empty());
    ASSERT_TRUE(steer(QStringLiteral("And the tulips")));
    // The forwarded message comes first, with a note naming the sub-agent in lower case, followed
    // by the message that was still pending.
    EXPECT_EQ(model->takeSteersForTurn(runID),
              (QStringList{QStringLiteral("Mind the roses\n\n(This reached the code reviewer you started while it was "
                                          "working, and it took it into account.)"),
                           QStringLiteral("And the tulips")}));
    EXPECT_TRUE(model->takeSteersForTurn(runID).isEmpty()) << "each message is handed over once";
    EXPECT_TRUE(model->steersForwardedToRuns().empty());

    const auto handed = events("chat_steer_delivered");
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].properties.value(QStringLiteral("delivered_to")), QStringLiteral("agent_run"));
    EXPECT_EQ(handed[1].properties.value(QStringLiteral("delivered_to")), QStringLiteral("chat"));
    // Only "And the tulips" counts here. "Mind the roses" was already counted when the sub-agent
    // took it.
    EXPECT_EQ(handed[1].properties.value(QStringLiteral("message_count")), 1);
}

TEST_F(ChatSteeringTests, APendingMessageKeepsTheIdItWasSentWithAndOtherwiseGetsAFreshOne)
{
    startStalledTurn();
    const QUuid flown = QUuid::createUuid();
    model->draft().setText(QStringLiteral("Mind the roses"));
    ASSERT_TRUE(model->sendSteer(flown));
    model->draft().setText(QStringLiteral("And the tulips"));
    ASSERT_TRUE(model->sendSteer());
    model->draft().setText(QStringLiteral("And the daisies"));
    ASSERT_TRUE(model->sendSteer());

    ASSERT_EQ(model->pendingSteers().size(), 3u);
    EXPECT_EQ(model->pendingSteers()[0].id, flown) << "the composer's flight finds its bubble by this id";
    // Two messages are sent without an ID so that the generated ones can be compared with each
    // other as well as with the given one.
    EXPECT_FALSE(model->pendingSteers()[1].id.isNull());
    EXPECT_NE(model->pendingSteers()[1].id, flown);
    EXPECT_NE(model->pendingSteers()[1].id, model->pendingSteers()[2].id);
}

TEST_F(ChatSteeringTests, ADeliveryWithAnEmptyHistoryHandsTheTextsOverButRecordsNothing)
{
    // Marks are filed under a history entry's time, and here there is no entry. The text is still
    // handed over and the event still sent, but no file appears.
    ASSERT_TRUE(chat->conversationHistory().empty());
    const QUuid runID = startStalledTurn();
    ASSERT_TRUE(steer(QStringLiteral("Mind the roses")));

    EXPECT_EQ(model->takeSteersForTurn(runID), QStringList{QStringLiteral("Mind the roses")});
    EXPECT_FALSE(QFile::exists(steersFile()));
    EXPECT_EQ(events("chat_steer_delivered").size(), 1);
}

TEST_F(ChatSteeringTests, UndeliveredMessagesGoBackBeforeTheDraftWhenTheTurnFinishesOrPauses)
{
    const QUuid runID = startStalledTurn();
    // The result is passed in by hand below while this request is still stalled. The handle is
    // fetched now so that the request can be cancelled after the turn has finished.
    const auto stalledRequest = model->activeRequestHandle();
    ASSERT_TRUE(steer(QStringLiteral("Use the blue pots")));
    ASSERT_TRUE(steer(QStringLiteral("And water them \U0001F337")));
    // These two messages count as delivered once the sub-agent takes them, so they must not come
    // back to the draft. Only "First" and "Second" do, which is why the returned count is 2 and
    // not 4.
    ASSERT_TRUE(model->steersForAgentRun(runID, QStringLiteral("Gardener")).size() == 2);
    ASSERT_TRUE(steer(QStringLiteral("First")));
    ASSERT_TRUE(steer(QStringLiteral("Second")));
    model->draft().setText(QStringLiteral("  a new thought \n"));

    duzudevi::AgentFinalResponse answer;
    answer.message = QStringLiteral("Planted.");
    answer.model = QStringLiteral("hosted-messages");
    model->handleAgentResult(answer, runID);
    stalledRequest->cancel(Reason::requestCancelled, QStringLiteral("Stopped."));

    EXPECT_FALSE(model->isProcessing());
    // Returned messages keep their sending order and stand before the trimmed draft, separated by
    // blank lines, so text typed meanwhile is not lost.
    EXPECT_EQ(model->draft().text(), QStringLiteral("First\n\nSecond\n\na new thought"));
    EXPECT_TRUE(model->pendingSteers().empty());
    EXPECT_TRUE(model->steersForwardedToRuns().empty()) << "notes of a finished turn are dropped";
    auto returned = events("chat_steer_returned");
    ASSERT_EQ(returned.size(), 1);
    EXPECT_EQ(returned[0].properties.value(QStringLiteral("message_count")), 2);
    EXPECT_EQ(returned[0].properties.value(QStringLiteral("reason")), QStringLiteral("finished"));

    model->draft().setText(QString());
    startStalledTurn();
    ASSERT_TRUE(steer(QStringLiteral("Third")));
    // Pausing returns waiting messages just as finishing does, but reports a different reason.
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
    EXPECT_EQ(model->draft().text(), QStringLiteral("Third"));
    returned = events("chat_steer_returned");
    // Events from both turns add up, so the pause is the second entry.
    ASSERT_EQ(returned.size(), 2);
    EXPECT_EQ(returned[1].properties.value(QStringLiteral("reason")), QStringLiteral("paused"));
    // This store is shared beyond the fixture, so the chat's pause and unread marks are cleared
    // before other tests run.
    UnreadChatsStore::shared().clearPause(chat->id());
    UnreadChatsStore::shared().markRead(chat->id());
}

} // namespace
} // namespace vosk::testing
