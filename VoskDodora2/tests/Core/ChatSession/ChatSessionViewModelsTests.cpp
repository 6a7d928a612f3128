/*
 * Exercises how chat view models are handed out, reused and dropped, with the set of running chats
 * deciding what may be dropped. The fixture installs a process-wide chat store over a temporary
 * folder, and the session store is built on the same RunningChats object that the tests change, so
 * setting a flag there directly affects what the session store finds or releases. The last test
 * needs no fixture and covers the registry that stops agent runs when their background time
 * expires.
 */
#include "Core/ChatSession/ChatSessionStore.h"

#include "AgentRunner/AgentRunHandle.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/BackgroundContinuationRequestRegistry.h"
#include "Storage/ChatModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Real chats on disk: two in "garden", one in "orchard", one outside projects.
class ChatSessionViewModelsTests : public ::testing::Test {
protected:
    ChatSessionViewModelsTests()
    {
        // The lambda below captures this pointer by value, so the state store outlives the
        // constructor and lasts as long as the chat store that asks for it.
        auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
        // This has to come before the first makeChat call, which creates its chats through
        // ChatStore::shared().
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        roses = makeChat(QStringLiteral("garden"));
        tulips = makeChat(QStringLiteral("garden"));
        apples = makeChat(QStringLiteral("orchard"));
        loose = makeChat(std::nullopt);
    }
    // The replacement store is process-wide and would otherwise outlast this fixture. The
    // destructor body runs before the members are destroyed, so the temporary folder still exists
    // at this point.
    ~ChatSessionViewModelsTests() override { duzudevi::ChatStore::resetSharedForTesting(); }

    // Pass std::nullopt for a chat outside projects. Only the ID is kept, so tests fetch the chat
    // or its view model again when they need it.
    static QString makeChat(const std::optional<QString>& projectID)
    {
        return duzudevi::ChatStore::shared().createThread(projectID, QStringLiteral("Chat"))->id();
    }

    tests::ScopedProjectsEnvironment environment;
    RunningChats running;
    // Bound to running, which must therefore stay declared above it: members are constructed in
    // declaration order and destroyed in reverse.
    ChatSessionStore sessions{running};
    QString roses;
    QString tulips;
    QString apples;
    QString loose;
};

TEST_F(ChatSessionViewModelsTests, HandsOutOneViewModelPerKnownChatAndNoneForAnUnknownOne)
{
    const auto first = sessions.viewModel(roses);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->threadID(), roses);
    EXPECT_EQ(sessions.viewModel(roses), first);
    // Asking by ID and asking with the chat's model must both end at the view model handed out
    // first.
    EXPECT_EQ(sessions.makeViewModel(duzudevi::ChatStore::shared().model(roses)), first);

    EXPECT_FALSE(sessions.viewModel(QStringLiteral("no-such-chat")));
    // The second request makes sure that the first miss left nothing behind that a later lookup
    // would return.
    EXPECT_FALSE(sessions.viewModel(QStringLiteral("no-such-chat")));
}

TEST_F(ChatSessionViewModelsTests, RunningChatsOfAProjectNeverIncludeOtherProjects)
{
    EXPECT_TRUE(running.runningChatIDs(QStringLiteral("garden")).isEmpty());
    running.setRunning(roses, true);
    running.setRunning(apples, true);
    running.setRunning(loose, true);

    EXPECT_EQ(running.runningChatIDs(QStringLiteral("garden")), QSet<QString>{roses});
    EXPECT_EQ(running.runningChatIDs(QStringLiteral("orchard")), QSet<QString>{apples});
    // std::nullopt selects the chats outside projects, not the chats of all projects: three chats
    // run here, yet only loose is returned.
    EXPECT_EQ(running.runningChatIDs(std::nullopt), QSet<QString>{loose});
    EXPECT_TRUE(running.runningChatIDs(QStringLiteral("meadow")).isEmpty());
}

TEST_F(ChatSessionViewModelsTests, FindsOnlyARunningChatWorkingOnTheRoadmapItem)
{
    // The item is recorded on the view model while the running flag lives in RunningChats. A match
    // needs both on the same chat, so each of the two chats is first given just one of them.
    sessions.viewModel(roses)->setWorkingRoadmapItemID(QStringLiteral("ticket-1"));
    sessions.viewModel(tulips);
    running.setRunning(tulips, true);
    EXPECT_FALSE(sessions.chatWorkingOn(QStringLiteral("ticket-1"), QStringLiteral("garden")))
        << "roses names the item but does not run; tulips runs on no item";

    running.setRunning(roses, true);
    EXPECT_EQ(sessions.chatWorkingOn(QStringLiteral("ticket-1"), QStringLiteral("garden")), roses);
    EXPECT_FALSE(sessions.chatWorkingOn(QStringLiteral("ticket-2"), QStringLiteral("garden")));
    // The project narrows the search too: roses runs on ticket-1, but it belongs to garden.
    EXPECT_FALSE(sessions.chatWorkingOn(QStringLiteral("ticket-1"), QStringLiteral("orchard")));
}

TEST_F(ChatSessionViewModelsTests, DropsAProjectsViewModelsOnlyOnceNoneOfItsChatsRuns)
{
    const auto rosesModel = sessions.viewModel(roses);
    const auto applesModel = sessions.viewModel(apples);
    sessions.viewModel(tulips);
    // Only tulips runs, yet it also protects the idle roses: a project's view models are released
    // together or not at all.
    running.setRunning(tulips, true);

    sessions.releaseIdleViewModels(QStringLiteral("garden"));
    EXPECT_EQ(sessions.viewModel(roses), rosesModel) << "a chat of the project still runs";

    running.setRunning(tulips, false);
    sessions.releaseIdleViewModels(QStringLiteral("garden"));
    // Asking again after the release builds a new view model, so a different one here shows that
    // the old one was dropped.
    EXPECT_NE(sessions.viewModel(roses), rosesModel);
    EXPECT_EQ(sessions.viewModel(apples), applesModel) << "other projects keep theirs";
}

TEST_F(ChatSessionViewModelsTests, ForgetsTheViewModelOfAnIdleChatButNotOfARunningOne)
{
    const auto rosesModel = sessions.viewModel(roses);
    // The draft text lives in the view model, so it marks the old one: it must survive the refused
    // forget and be gone from the fresh model below.
    rosesModel->draft().setText(QStringLiteral("half a thought"));
    running.setRunning(roses, true);
    sessions.forgetViewModel(roses);
    EXPECT_EQ(sessions.viewModel(roses), rosesModel);

    running.setRunning(roses, false);
    sessions.forgetViewModel(roses);
    const auto fresh = sessions.viewModel(roses);
    EXPECT_NE(fresh, rosesModel);
    EXPECT_TRUE(fresh->draft().text().isEmpty());
}

TEST(BackgroundContinuationRequestRegistryTests, ExpiryStopsARegisteredRequestOnceAndARemovedOneNever)
{
    BackgroundContinuationRequestRegistry registry;
    const auto expiring = std::make_shared<duzudevi::AgentRunHandle>();
    const auto finished = std::make_shared<duzudevi::AgentRunHandle>();
    const QUuid expiringRun = QUuid::createUuid();
    const QUuid finishedRun = QUuid::createUuid();
    registry.registerHandle(expiring, expiringRun);
    registry.registerHandle(finished, finishedRun);

    registry.remove(finishedRun);
    // The run was removed just before, so expiring it must do nothing, even though its handle
    // still exists and could be cancelled.
    registry.expire(finishedRun);
    EXPECT_FALSE(finished->isCancelRequested());

    registry.expire(expiringRun);
    EXPECT_TRUE(expiring->isCancelRequested());
    // The handle also carries why it was stopped, so that the pause can be told apart from one the
    // person asked for.
    EXPECT_EQ(expiring->pause().pauseReason(), duzudevi::ResumableChatPauseReason::backgroundTaskExpired);
    EXPECT_EQ(expiring->pause().message(), BackgroundContinuationRequestRegistry::expiryMessage);
    // Expiring takes the run out of the registry as well, which leaves nothing for a second expiry
    // to stop.
    EXPECT_FALSE(registry.contains(expiringRun));
}

} // namespace
} // namespace vosk::testing
