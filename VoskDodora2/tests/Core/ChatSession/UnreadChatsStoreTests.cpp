/*
 * Checks which chats carry a mark for an unseen end or a pause, and what of that reaches the
 * settings, the badge and the notifications. Outcomes come in through record(), while appearing
 * and disappearing views decide whether a chat is watched. Unseen ends are saved in the user
 * defaults; pauses are not, and come back from request files on disk at the first prune(). A
 * second store built over the same fixture plays a relaunch, because chats, settings and running
 * sessions outlive the first.
 */
#include "Core/ChatSession/UnreadChatsStore.h"

#include "Core/Application/AppState.h"
#include "Storage/ChatModel.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "ScopedUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Real chats on disk: "garden" has two chats, one chat is outside projects.
class UnreadChatsStoreTests : public ::testing::Test {
protected:
    // The members, the environment among them, are built before this body runs, so the chats are
    // created inside the test environment. The shared ChatStore has to be replaced first, since
    // createThread() goes through it.
    UnreadChatsStoreTests()
    {
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([] {
            return duzudevi::ChatStateStore::current();
        }));
        gardenChat = chats().createThread(QStringLiteral("garden"), QStringLiteral("Chat"))->id();
        otherGardenChat = chats().createThread(QStringLiteral("garden"), QStringLiteral("Chat"))->id();
        looseChat = chats().createThread(std::nullopt, QStringLiteral("Chat"))->id();
    }
    // This body runs before the members are destroyed, so the shared store is reset while the
    // environment still exists.
    ~UnreadChatsStoreTests() override { duzudevi::ChatStore::resetSharedForTesting(); }

    static duzudevi::ChatStore& chats() { return duzudevi::ChatStore::shared(); }
    // The services are pointers to members of the fixture, so a store must not outlive its test.
    std::unique_ptr<UnreadChatsStore> makeStore()
    {
        return std::make_unique<UnreadChatsStore>(
            UnreadChatsStore::Services{&notifications, &chats(), &sessions});
    }
    // A missing key also reads as an empty map; tests that must tell "not written" from "emptied"
    // ask contains() instead.
    QVariantMap stored() const { return defaults->map(UnreadChatsStore::settingsKey).value_or(QVariantMap()); }
    // An empty JSON object is enough for prune() to count the chat as paused.
    void writeResumableFile(const QString& chatID) const
    {
        environment.temp.writeFile("app/ZRChats/" + chatID + "/resumable.json", "{}");
    }
    void deliverNotificationFor(const QString& chatID)
    {
        notifications.deliver({"tarnwick.completion." + chatID, "Finished", {}, {{"chatID", chatID}}}, chatID);
    }

    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedUserDefaults defaults;
    AppState appState{true};
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    // Declared after appState and desktop because its initialiser uses them, and members are built
    // in the order of declaration.
    CompletionNotificationController notifications{appState, desktop};
    RunningChats sessions;
    QString gardenChat;
    QString otherGardenChat;
    QString looseChat;
};

TEST_F(UnreadChatsStoreTests, AnEndSeenInTheActiveAppLeavesNoMarkAndOneBehindIsClearedWhenTheAppComesBack)
{
    auto store = makeStore();
    store->chatAppeared(gardenChat);
    store->record(TurnOutcome::finished, gardenChat);
    EXPECT_TRUE(store->unseenChats().isEmpty()) << "watched";
    EXPECT_FALSE(defaults->contains(UnreadChatsStore::settingsKey)) << "nothing changed, nothing written";

    // The chat's view is still there, but behind an inactive app it does not count as watched, so
    // the same outcome now leaves a mark.
    appState.setActive(false);
    store->record(TurnOutcome::finished, gardenChat);
    deliverNotificationFor(gardenChat);
    deliverNotificationFor(looseChat);
    EXPECT_EQ(store->state(gardenChat), TurnOutcome::finished);
    EXPECT_EQ(stored(), (QVariantMap{{gardenChat, "finished"}}));
    // Two notifications were delivered, yet the badge is 1: it counts marked chats, and looseChat
    // has no mark.
    EXPECT_EQ(desktop->badge, 1);

    appState.setActive(true);
    store->refreshVisible();
    EXPECT_EQ(store->state(gardenChat), std::nullopt);
    EXPECT_EQ(stored(), QVariantMap());
    EXPECT_EQ(desktop->badge, 0);
    EXPECT_EQ(desktop->shown.keys(), QStringList{"tarnwick.completion." + looseChat}) << "only the visible chat's";
}

TEST_F(UnreadChatsStoreTests, AChatInTwoViewsIsOnScreenUntilBothAreGone)
{
    auto store = makeStore();
    store->chatAppeared(gardenChat);
    store->chatAppeared(gardenChat);
    store->chatDisappeared(gardenChat);
    EXPECT_TRUE(store->isWatched(gardenChat));
    store->chatDisappeared(gardenChat);
    EXPECT_FALSE(store->isWatched(gardenChat));
    // The count of views is already zero and has to stay there. At -1, the next appearance would
    // bring it to 0 and the chat would seem unwatched.
    store->chatDisappeared(gardenChat);
    store->chatAppeared(gardenChat);
    EXPECT_TRUE(store->isWatched(gardenChat)) << "a view too many going away does not count against a later one";
    appState.setActive(false);
    EXPECT_FALSE(store->isWatched(gardenChat)) << "the app is behind";
}

TEST_F(UnreadChatsStoreTests, APauseIsMarkedEvenWhenWatchedAndOnlyARunOrDiscardClearsIt)
{
    auto store = makeStore();
    QSignalSpy paused(store.get(), &UnreadChatsStore::pausedChatsChanged);
    store->chatAppeared(gardenChat);
    store->record(TurnOutcome::paused, gardenChat);
    store->record(TurnOutcome::paused, gardenChat);
    EXPECT_EQ(store->state(gardenChat), TurnOutcome::paused);
    EXPECT_EQ(paused.size(), 1) << "published on change only";
    store->chatAppeared(gardenChat);
    store->refreshVisible();
    EXPECT_EQ(store->state(gardenChat), TurnOutcome::paused) << "seeing the chat does not clear a pause";
    // The store's key is still absent after a recorded pause, which is why a pause needs the
    // request file on disk to survive a relaunch.
    EXPECT_FALSE(defaults->contains(UnreadChatsStore::settingsKey)) << "pauses are not stored";
    store->clearPause(gardenChat);
    EXPECT_EQ(store->state(gardenChat), std::nullopt);
    EXPECT_EQ(desktop->badge, 0);
}

TEST_F(UnreadChatsStoreTests, ALaterOutcomeReplacesAnEarlierOneAndTheBadgeCountsEachChatOnce)
{
    auto store = makeStore();
    QSignalSpy unseen(store.get(), &UnreadChatsStore::unseenChatsChanged);
    store->record(TurnOutcome::failed, gardenChat);
    store->record(TurnOutcome::failed, gardenChat);
    store->record(TurnOutcome::finished, gardenChat);
    store->record(TurnOutcome::paused, gardenChat);
    store->record(TurnOutcome::paused, looseChat);
    // The first failure and the change to finished are two signals; the repeated failure changes
    // nothing, and the pauses are kept apart from the unseen ends.
    EXPECT_EQ(unseen.size(), 2);
    EXPECT_EQ(store->unseenChats().value(gardenChat), TurnOutcome::finished);
    EXPECT_EQ(desktop->badge, 2) << "garden is unseen and paused: one chat";
    EXPECT_EQ(store->unreadChats(QStringLiteral("garden")), QSet<QString>{gardenChat});
    // Chats outside projects are asked for with nullopt, and a pause alone is enough to count as
    // unread.
    EXPECT_EQ(store->unreadChats(std::nullopt), QSet<QString>{looseChat});
    EXPECT_EQ(store->unreadChats(QStringLiteral("orchard")), QSet<QString>());

    // gardenChat holds both marks here and markRead() takes both away; the 1 left on the badge is
    // the pause of looseChat.
    store->markRead(gardenChat);
    EXPECT_EQ(store->state(gardenChat), std::nullopt);
    EXPECT_EQ(desktop->badge, 1);
}

TEST_F(UnreadChatsStoreTests, EndsComeBackAfterARelaunchAndPausesOnlyAtTheFirstPruneForIdleChatsWithARequestOnDisk)
{
    // This temporary store is destroyed at the end of the statement, so the next one can learn of
    // the failure from the settings but not from memory.
    makeStore()->record(TurnOutcome::failed, gardenChat);
    writeResumableFile(otherGardenChat);
    writeResumableFile(looseChat);
    // looseChat has a request file as well; the running flag is what keeps it from being marked as
    // paused.
    sessions.setRunning(looseChat, true);

    auto relaunched = makeStore();
    EXPECT_EQ(relaunched->state(gardenChat), TurnOutcome::failed);
    EXPECT_EQ(relaunched->state(otherGardenChat), std::nullopt) << "not before the first prune";
    relaunched->prune();
    EXPECT_EQ(relaunched->pausedChats(), QSet<QString>{otherGardenChat}) << "the running chat's request is its own";
    // One for the failed gardenChat and one for the paused otherGardenChat.
    EXPECT_EQ(desktop->badge, 2);

    relaunched->clearPause(otherGardenChat);
    // The request file is still on disk, so reading it again would bring the cleared pause back.
    relaunched->prune();
    EXPECT_EQ(relaunched->pausedChats(), QSet<QString>()) << "the disk is read once per run";
}

TEST_F(UnreadChatsStoreTests, PruningDropsTheMarksOfChatsThatAreGone)
{
    auto store = makeStore();
    store->record(TurnOutcome::finished, gardenChat);
    store->record(TurnOutcome::failed, looseChat);
    store->record(TurnOutcome::paused, otherGardenChat);
    // One chat with an unseen end and one with a pause are deleted, so both kinds of mark are
    // tested; looseChat stays to show that other marks are kept.
    chats().deleteThread(gardenChat);
    chats().deleteThread(otherGardenChat);
    store->prune();
    EXPECT_EQ(store->unseenChats().keys(), QStringList{looseChat});
    EXPECT_TRUE(store->pausedChats().isEmpty());
    EXPECT_EQ(stored(), (QVariantMap{{looseChat, "failed"}}));
    EXPECT_EQ(desktop->badge, 1);
}

TEST_F(UnreadChatsStoreTests, LoadingDropsPausesAndUnknownTextsAndAnOddlyShapedValueCountsAsEmpty)
{
    // Texts are judged entry by entry: "finished" is kept, while "paused" and the unknown "seen"
    // are dropped without harm to the rest.
    defaults->setValue(UnreadChatsStore::settingsKey,
                       QVariantMap{{gardenChat, "finished"}, {looseChat, "paused"}, {otherGardenChat, "seen"}});
    EXPECT_EQ(makeStore()->unseenChats(), (QMap<QString, TurnOutcome>{{gardenChat, TurnOutcome::finished}}));
    EXPECT_EQ(desktop->badge, 0) << "the badge is not touched at load";

    // A value that is not a text spoils the whole map: the 3 under looseChat costs gardenChat its
    // valid mark too.
    defaults->setValue(UnreadChatsStore::settingsKey, QVariantMap{{gardenChat, "finished"}, {looseChat, 3}});
    EXPECT_TRUE(makeStore()->unseenChats().isEmpty());
    defaults->setValue(UnreadChatsStore::settingsKey, QStringLiteral("finished"));
    EXPECT_TRUE(makeStore()->unseenChats().isEmpty());
}

} // namespace
} // namespace vosk::testing
