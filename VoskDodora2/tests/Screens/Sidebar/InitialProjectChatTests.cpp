/*
 * Tests which chat a project opens with, first as a pure choice from given facts and then through
 * real stores on disk. The choice looks at chats that are running, then unread, then recently
 * visited, and ends in a blank chat or the chat list. The store tests create chats, set running,
 * unread and visit state, and call open, which returns a chat id or no value for the list. Time
 * comes from a field of the fixture, so visits can be dated in the past.
 */
#include "Screens/Sidebar/InitialProjectChat.h"

#include "Core/Application/AppState.h"
#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Storage/ChatModel.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Choice = InitialProjectChat::Choice;
using InitialChatChoiceKind = Choice::Kind;

// Facts are filled in the order: the project's chats, running chats, unread chats, last visited
// chat.
struct InitialChatCase {
    const char* name;
    InitialProjectChat::Facts facts;
    Choice expected;
};

const QSet<QString> gardenChatIDs{"a", "b", "c", "d"};

// Exactly one running chat wins, even over three unread ones; two running chats decide nothing and
// the next rule applies. Two unread chats lead to the list despite a visit to "c". Ids outside the
// project's set do not count, so the running "gone" is passed over in favour of the visit.
TEST(InitialProjectChatChoiceTests, PrefersTheOneRunningChatThenTheOneUnreadThenTheVisitThenABlankChat)
{
    const InitialChatCase cases[] = {
        {"one running, three unread", {gardenChatIDs, {"a"}, {"b", "c", "d"}, "b"}, {InitialChatChoiceKind::chat, "a"}},
        {"two running, no unread: the visit", {gardenChatIDs, {"a", "b"}, {}, "c"}, {InitialChatChoiceKind::chat, "c"}},
        {"two running, no unread, no visit", {gardenChatIDs, {"a", "b"}, {}, std::nullopt}, {InitialChatChoiceKind::blankChat, {}}},
        {"running chat no longer the project's", {gardenChatIDs, {"gone"}, {}, "c"}, {InitialChatChoiceKind::chat, "c"}},
        {"two unread: the list", {gardenChatIDs, {}, {"a", "b"}, "c"}, {InitialChatChoiceKind::chatList, {}}},
        {"one unread beats a fresh visit", {gardenChatIDs, {}, {"b"}, "c"}, {InitialChatChoiceKind::chat, "b"}},
        {"a stale unread mark falls to the visit", {gardenChatIDs, {}, {"moved"}, "c"}, {InitialChatChoiceKind::chat, "c"}},
        {"a stale unread mark and no visit", {gardenChatIDs, {}, {"moved"}, std::nullopt}, {InitialChatChoiceKind::blankChat, {}}},
        {"a visit to a deleted chat", {gardenChatIDs, {}, {}, "deleted"}, {InitialChatChoiceKind::blankChat, {}}},
        {"nothing at all", {gardenChatIDs, {}, {}, std::nullopt}, {InitialChatChoiceKind::blankChat, {}}},
        {"no chats yet", {{}, {}, {}, std::nullopt}, {InitialChatChoiceKind::blankChat, {}}},
    };
    for (const InitialChatCase& test : cases) {
        const Choice chosen = InitialProjectChat::choose(test.facts);
        EXPECT_EQ(chosen.kind, test.expected.kind) << test.name;
        // Also compared for the list and the blank chat, where it must be empty.
        EXPECT_EQ(chosen.chatID, test.expected.chatID) << test.name;
    }
}

// Real chats on disk in the project "garden", real stores over them.
class InitialProjectChatStoresTests : public ::testing::Test {
protected:
    InitialProjectChatStoresTests()
    {
        // Has to happen before the first createThread below, so that the chats go into the test's
        // own store.
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([] {
            return duzudevi::ChatStateStore::current();
        }));
        first = chats().createThread(QStringLiteral("garden"), QStringLiteral("Roses"))->id();
        second = chats().createThread(QStringLiteral("garden"), QStringLiteral("Tulips"))->id();
        elsewhere = chats().createThread(QStringLiteral("orchard"), QStringLiteral("Apples"))->id();
        appState.setActive(false);
        unread = std::make_unique<UnreadChatsStore>(UnreadChatsStore::Services{&notifications, &chats(), &sessions});
    }
    // Runs before the members are destroyed, so the shared store is put back while the environment
    // and defaults it was used with still exist.
    ~InitialProjectChatStoresTests() override { duzudevi::ChatStore::resetSharedForTesting(); }

    static duzudevi::ChatStore& chats() { return duzudevi::ChatStore::shared(); }
    std::optional<QString> open(const QString& projectID)
    {
        return InitialProjectChat::open(projectID, {&chats(), &sessions, unread.get(), &visits});
    }
    // Moves the clock back, records the visit and its end at that moment, then returns the clock
    // to the present. The store sees a visit that ended secondsAgo ago.
    void visit(const QString& projectID, const QString& chatID, double secondsAgo)
    {
        now = now.addingSeconds(-secondsAgo);
        visits.recordVisit(projectID, chatID);
        visits.chatDisappeared(projectID, chatID);
        now = now.addingSeconds(secondsAgo);
    }

    // The first members, so the test's project folder and defaults exist before the stores
    // declared after them.
    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedUserDefaults defaults;
    AppState appState{true};
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    CompletionNotificationController notifications{appState, desktop};
    RunningChats sessions;
    // Made over the test's chat store, once it is installed.
    std::unique_ptr<UnreadChatsStore> unread;
    // Declared before visits, whose clock lambda reads this field at each call. Changing it is
    // enough to move time for the store.
    duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800000000);
    LastOpenChatStore visits{[this] { return now; }};
    QString first;
    QString second;
    QString elsewhere;
};

// Walks down the order of preference with one set of stores: the unread chat, then the visit from
// 120 seconds ago, then a blank chat when the visit is 600 seconds old.
TEST_F(InitialProjectChatStoresTests, OneUnreadChatOpensBeforeAVisitTwoMinutesOldAndAnOldVisitIsIgnored)
{
    visit("garden", second, 120);
    unread->record(TurnOutcome::finished, first);
    EXPECT_EQ(open("garden"), first);

    // With the mark gone the visit to the second chat, still fresh, decides.
    unread->markRead(first);
    EXPECT_EQ(open("garden"), second);

    visit("garden", second, 600);
    const std::optional<QString> blank = open("garden");
    ASSERT_TRUE(blank);
    // Neither existing chat may be returned: the blank one is new, which its default title
    // confirms.
    EXPECT_NE(*blank, first);
    EXPECT_NE(*blank, second);
    EXPECT_EQ(chats().thread(*blank)->title, QStringLiteral("Chat"));
    EXPECT_EQ(open("garden"), blank) << "the untouched chat is reused";
}

// Opening the list also drops the stored visit. Otherwise the old visit, only 60 seconds back,
// would decide again as soon as both chats were read.
TEST_F(InitialProjectChatStoresTests, TwoUnreadChatsOpenTheListAndForgetTheVisitForGood)
{
    visit("garden", second, 60);
    unread->record(TurnOutcome::finished, first);
    unread->record(TurnOutcome::failed, second);
    EXPECT_EQ(open("garden"), std::nullopt);
    EXPECT_EQ(visits.lastChat("garden"), std::nullopt);
    // A new store has no memory of the first one, so finding no visit here shows that the removal
    // was saved.
    EXPECT_EQ(LastOpenChatStore([this] { return now; }).lastChat("garden"), std::nullopt) << "saved";

    unread->markRead(first);
    unread->markRead(second);
    const std::optional<QString> reopened = open("garden");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(chats().thread(*reopened)->title, QStringLiteral("Chat")) << "a blank chat, not the old visit";
}

TEST_F(InitialProjectChatStoresTests, TheOneRunningChatOpensAndAChatMovedAwayIsNotOpened)
{
    // The second chat runs while the first is unread, so the result shows that running comes
    // first.
    sessions.setRunning(second, true);
    unread->record(TurnOutcome::finished, first);
    EXPECT_EQ(open("garden"), second);
    // Must be cleared, or the running chat would decide the next open as well.
    sessions.setRunning(second, false);

    // The visit is recorded under "garden", but the chat belongs to "orchard". A fresh visit does
    // not help a chat outside the project.
    visit("garden", elsewhere, 30);
    unread->markRead(first);
    const std::optional<QString> opened = open("garden");
    ASSERT_TRUE(opened);
    EXPECT_NE(*opened, elsewhere) << "the visited chat is in another project now";
}

// No chat was ever made for "meadow", so open has to create one, and it must belong to that
// project.
TEST_F(InitialProjectChatStoresTests, AProjectWithoutChatsOpensANewChatTitledChat)
{
    const std::optional<QString> opened = open("meadow");
    ASSERT_TRUE(opened);
    EXPECT_EQ(chats().thread(*opened)->title, QStringLiteral("Chat"));
    EXPECT_EQ(chats().thread(*opened)->projectID, QStringLiteral("meadow"));
}

} // namespace
} // namespace vosk::testing
