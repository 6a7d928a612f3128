/*
 * Checks the state a chat view model exposes without running a turn: its initial values, when its
 * properties signal, and what it adds to analytics events. The fixture opens real chats and a
 * project in a scoped environment, and each test builds its view models on chats created there.
 * Setters are called directly and signal spies count the result, so the counts describe the
 * setters alone. Events end up in a recording client, where their properties are read back by
 * event name.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Real chats on disk: one in the project "Garden", one outside projects.
class ChatViewModelStateTests : public ::testing::Test {
protected:
    // The project must be opened before its ID can be looked up by name. The ID is kept as a
    // string, so tests can create chats in the project without going through the manager.
    ChatViewModelStateTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        gardenID = projects->projectNamed(QStringLiteral("Garden"))->id();
    }
    // Hands over the manager while the environment and the locations are still alive, since
    // members are destroyed only after this body has run.
    ~ChatViewModelStateTests() override
    {
        tests::closeChatsAndProjects(projects);
    }

    // An empty optional makes a chat outside projects, while the garden ID makes one inside that
    // project.
    static std::shared_ptr<duzudevi::ChatModel> makeChat(const std::optional<QString>& projectID)
    {
        return duzudevi::ChatStore::shared().createThread(projectID, QStringLiteral("Chat"));
    }
    // Builds a stream that holds a response, as opposed to a default-constructed one, which has
    // none. The date is taken anew on each call, so two streams for the same entry can differ in
    // more than their text.
    static ChatResponseStream streamAt(qsizetype entryIndex, const QString& text, bool isComplete = false)
    {
        ChatResponseStream stream;
        stream.response = ChatResponseStream::Response{entryIndex, duzudevi::Date::now(), text, isComplete};
        return stream;
    }

    // Declared first so that it is set up before the members that work inside it and torn down
    // after them. Moving it below the manager would reverse that.
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString gardenID;
    ScopedRecordingAnalytics analytics;
};

TEST_F(ChatViewModelStateTests, ANewViewModelOfAPausedChatShowsNoTurnAndLeavesTheRequestInTheChat)
{
    auto chat = makeChat(gardenID);
    duzudevi::ResumableChatRequest request;
    request.id = QStringLiteral("paused-request");
    request.prompt = QStringLiteral("Build the garden");
    request.pauseReason = duzudevi::ResumableChatPauseReason::requestCancelled;
    // Set before the view model exists, because the point is what construction makes of a request
    // that is already waiting in the chat.
    chat->setResumableChatRequest(request);

    ChatViewModel model(chat);

    EXPECT_EQ(model.threadID(), chat->id());
    EXPECT_FALSE(model.isProcessing());
    EXPECT_FALSE(model.isCompacting());
    EXPECT_FALSE(model.turnError());
    EXPECT_FALSE(model.activeRunID());
    EXPECT_FALSE(model.responseSlot());
    EXPECT_TRUE(model.draft().text().isEmpty());
    EXPECT_EQ(model.activity().responseStream(), ChatResponseStream());
    // The request stays with the chat and is not turned into a running turn, so it is still there
    // to be resumed.
    ASSERT_TRUE(model.chat()->resumableChatRequest());
    EXPECT_EQ(model.chat()->resumableChatRequest()->id, QStringLiteral("paused-request"));
}

TEST_F(ChatViewModelStateTests, PublishedPropertiesSignalOnEveryAssignmentEvenOfTheSameValue)
{
    ChatViewModel model(makeChat(std::nullopt));
    QSignalSpy processing(&model, &ChatViewModel::isProcessingChanged);
    QSignalSpy round(&model, &ChatViewModel::agentRoundChanged);
    QSignalSpy draft(&model.draft(), &ComposerDraft::textChanged);

    // Processing is already false, so neither call changes anything, yet both must signal: 2 calls
    // give a count of 2. Code connected to these signals can't take one as proof of a change.
    model.setIsProcessing(false);
    model.setIsProcessing(false);
    model.setAgentRound(0);
    model.draft().setText(QString());

    EXPECT_EQ(processing.count(), 2);
    EXPECT_EQ(round.count(), 1);
    EXPECT_EQ(draft.count(), 1);
}

TEST_F(ChatViewModelStateTests, TheResponseSlotSignalsOnlyWhenItMoves)
{
    ChatViewModel model(makeChat(std::nullopt));
    QSignalSpy slot(&model, &ChatViewModel::responseSlotChanged);
    QSignalSpy stream(&model.activity(), &ChatTurnActivity::responseStreamChanged);

    // Replaces an empty stream with an empty one. The stream signals all the same, which is the
    // first of the 6 counted at the end, but the slot goes from none to none and stays silent.
    model.setResponseStream(ChatResponseStream());
    EXPECT_EQ(slot.count(), 0) << "no response while the slot is none";

    model.setResponseStream(streamAt(2, QStringLiteral("Hel")));
    model.setResponseStream(streamAt(2, QStringLiteral("Hello")));
    EXPECT_EQ(slot.count(), 1) << "new text at the same place is no move";
    EXPECT_EQ(model.activity().responseStream().response->text, QStringLiteral("Hello"));

    // Three more slot signals follow the first one. Completion at entry 2 counts as a move
    // although the place and text are the same, then comes the step to entry 3, then the return to
    // none: 1 + 3 = 4.
    model.setResponseStream(streamAt(2, QStringLiteral("Hello"), true));
    model.setResponseStream(streamAt(3, QStringLiteral("Hi"), true));
    model.setResponseStream(ChatResponseStream());
    EXPECT_EQ(slot.count(), 4);
    EXPECT_FALSE(model.responseSlot());
    // The stream has no such filter: the six assignments in this test give six signals, including
    // the one where only the text grew.
    EXPECT_EQ(stream.count(), 6);
}

TEST_F(ChatViewModelStateTests, TurnEventsCarryThePromptSourceAndGoThroughTheProjectCaptureInAProject)
{
    ChatViewModel loose(makeChat(std::nullopt));
    ChatViewModel garden(makeChat(gardenID));

    // Outside a project the caller's own property is kept and the prompt source is added beside
    // it, but no project ID appears.
    loose.trackEvent(AnalyticsEvent::chatFailed, {{QStringLiteral("error_type"), QStringLiteral("x")}});
    garden.trackEvent(AnalyticsEvent::chatSubmitted);
    garden.trackEvent(AnalyticsEvent::promptSubmitted);

    const auto failed = analytics.client().events(QStringLiteral("chat_failed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value(QStringLiteral("prompt_source")), QStringLiteral("built_in"));
    EXPECT_FALSE(failed[0].properties.contains(QStringLiteral("prompt_stamp")));
    EXPECT_FALSE(failed[0].properties.contains(QStringLiteral("project_id")));
    EXPECT_EQ(failed[0].properties.value(QStringLiteral("error_type")), QStringLiteral("x"));

    const auto submitted = analytics.client().events(QStringLiteral("chat_submitted"));
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("prompt_source")), QStringLiteral("built_in"));
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("project_id")), gardenID);

    const auto prompt = analytics.client().events(QStringLiteral("prompt_submitted"));
    ASSERT_EQ(prompt.size(), 1);
    // The prompt source depends on the kind of event, not on the chat: the same view model added
    // it to the submitted chat just above, while this event gets only the project ID.
    EXPECT_FALSE(prompt[0].properties.contains(QStringLiteral("prompt_source")));
    EXPECT_EQ(prompt[0].properties.value(QStringLiteral("project_id")), gardenID);
}

} // namespace
} // namespace vosk::testing
