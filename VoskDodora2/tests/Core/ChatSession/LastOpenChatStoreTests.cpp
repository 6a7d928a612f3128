/*
 * Checks which chat a project reopens, based on the chat last visited there and the moment it was
 * left. A visit is recorded with the opening time, and leaving the chat or saving on leave stamps
 * it again, as long as that chat is still the project's visit. Visits are kept as JSON text in
 * user defaults, which the tests read directly or through a second store that stands for a
 * relaunch. Time comes from a clock the fixture moves by hand, so no test has to sleep.
 */
#include "Core/ChatSession/LastOpenChatStore.h"

#include "Json/JsonText.h"

#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;

class LastOpenChatStoreTests : public ::testing::Test {
protected:
    // The store gets a function and not a date, so moving the clock also affects stores that
    // already exist. The function captures the fixture, which a store must therefore not outlive.
    LastOpenChatStore makeStore()
    {
        return LastOpenChatStore([this] { return now; });
    }
    void wait(double seconds) { now = now.addingSeconds(seconds); }
    duzudevi::Json stored() const
    {
        return duzudevi::JsonText::parse(defaults->string(LastOpenChatStore::settingsKey).value_or(QString()).toUtf8());
    }

    testsupport::ScopedUserDefaults defaults;
    // The quarter second shows that fractions are stored. It has an exact binary form, so the JSON
    // comparisons below need no tolerance.
    Date now = Date::fromSecondsSinceReference(800000000.25);
};

TEST_F(LastOpenChatStoreTests, ReopensAChatLeftLessThanTenMinutesAgoAndNotLater)
{
    LastOpenChatStore store = makeStore();
    store.recordVisit("garden", "chat-1");
    store.chatDisappeared("garden", "chat-1");
    // The limit is exclusive: 599 seconds still reopens the chat and 600 does not. The lookup at
    // 599 must not renew the stamp, or one second more would not be enough to expire it.
    wait(599);
    EXPECT_EQ(store.lastChat("garden"), QStringLiteral("chat-1"));
    wait(1);
    EXPECT_EQ(store.lastChat("garden"), std::nullopt) << "600 seconds is too long ago";
    EXPECT_EQ(store.lastChat("never-visited"), std::nullopt);
}

TEST_F(LastOpenChatStoreTests, StoresVisitsAsJsonTextWithDatesInSecondsSince2001AndReadsThemAfterARelaunch)
{
    {
        LastOpenChatStore store = makeStore();
        store.recordVisit("garden", "chat-1");
        wait(30);
        store.saveOnLeave();
    }
    // The stamp is the leaving time and not the opening time: 800000000.25 plus the 30 seconds
    // waited.
    EXPECT_EQ(stored(), duzudevi::Json::parse(R"({"garden":{"threadID":"chat-1","leftAt":800000030.25}})"));
    wait(500);
    EXPECT_EQ(makeStore().lastChat("garden"), QStringLiteral("chat-1")) << "left 500 seconds before this launch";
}

TEST_F(LastOpenChatStoreTests, AChatOnScreenKeepsTheDateItWasOpenedUntilItIsLeft)
{
    LastOpenChatStore store = makeStore();
    store.recordVisit("garden", "chat-1");
    wait(700);
    EXPECT_EQ(store.lastChat("garden"), std::nullopt) << "still stamped with the opening";
    // Stamps the visit with the current time, so its age falls from 700 seconds to 0 and the chat
    // can be reopened.
    store.saveOnLeave();
    EXPECT_EQ(store.lastChat("garden"), QStringLiteral("chat-1"));
}

TEST_F(LastOpenChatStoreTests, OnlyTheChatOfTheVisitStampsItWhenItDisappears)
{
    LastOpenChatStore store = makeStore();
    store.recordVisit("garden", "chat-1");
    store.recordVisit("garden", "chat-2");
    wait(700);
    // The second visit replaced the first, so this late call for the old chat must not stamp the
    // new one, which keeps its opening time and is 700 seconds old.
    store.chatDisappeared("garden", "chat-1");
    EXPECT_EQ(store.lastChat("garden"), std::nullopt) << "chat-1 is not the visit";
    store.saveOnLeave();
    EXPECT_EQ(store.lastChat("garden"), QStringLiteral("chat-2")) << "chat-2 is still on screen";

    wait(700);
    // Stamps the visit and also ends its time on screen. The later save therefore finds nothing to
    // renew, and the stamp is 700 seconds old at the last check.
    store.chatDisappeared("garden", "chat-2");
    wait(700);
    store.saveOnLeave();
    EXPECT_EQ(store.lastChat("garden"), std::nullopt) << "no chat of the project is on screen any more";
}

TEST_F(LastOpenChatStoreTests, DamagedTextStartsEmptyAndTheNextVisitReplacesIt)
{
    // Four kinds of damage: text that doesn't parse, a root that is not an object, a visit without
    // its date, and a chat ID of the wrong type. The last two name the project that is looked up,
    // so a partly readable entry must not count either.
    for (const QString& damaged : {QStringLiteral("{not json"), QStringLiteral("[]"),
                                   QStringLiteral(R"({"garden":{"threadID":"chat-1"}})"),
                                   QStringLiteral(R"({"garden":{"threadID":7,"leftAt":800000000}})")}) {
        defaults->setValue(LastOpenChatStore::settingsKey, damaged);
        LastOpenChatStore store = makeStore();
        EXPECT_EQ(store.lastChat("garden"), std::nullopt) << damaged.toStdString();
        store.recordVisit("orchard", "chat-9");
        // The comparison covers the whole text, so nothing of the damaged entry is carried over
        // into the next save.
        EXPECT_EQ(stored(), duzudevi::Json::parse(R"({"orchard":{"threadID":"chat-9","leftAt":800000000.25}})"));
    }
}

TEST_F(LastOpenChatStoreTests, ForgettingAProjectDropsOnlyItsVisitAndSavesOnlyWhenOneWasThere)
{
    LastOpenChatStore store = makeStore();
    EXPECT_FALSE(store.forgetProject("garden"));
    EXPECT_FALSE(defaults->contains(LastOpenChatStore::settingsKey)) << "nothing to forget, nothing written";

    store.recordVisit("garden", "chat-1");
    store.recordVisit("orchard", "chat-9");
    EXPECT_TRUE(store.forgetProject("garden"));
    EXPECT_EQ(store.lastChat("garden"), std::nullopt);
    EXPECT_EQ(stored(), duzudevi::Json::parse(R"({"orchard":{"threadID":"chat-9","leftAt":800000000.25}})"));
    // A second store reads the saved text, which shows that forgetting one project left the
    // other's visit usable after a relaunch.
    EXPECT_EQ(makeStore().lastChat("orchard"), QStringLiteral("chat-9"));
}

} // namespace
} // namespace vosk::testing
