/*
 * Checks how the store keeps one install link per chat and drops it when its time is up. Two
 * things move by hand here: `now`, the clock that link lookups are judged against, and the
 * recorded sleeps, whose end starts a removal. A test offers links, moves one or both, and then
 * looks at the links, the sleeps and the count of linksChanged. Removal finishes asynchronously,
 * so events are processed before the result is checked.
 */
#include "Core/Approvals/InstallLinkStore.h"

#include "RunTask.h"
#include "Support/ManualSleeps.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using duzudevi::Date;
using testsupport::waitUntil;
using vosk::InstallLinkStore;

namespace {

// A store on a wall clock and boot-clock sleeps that the test moves by hand.
class InstallLinkStoreTest : public ::testing::Test {
protected:
    InstallLinkStore::Link linkFor(const QString& chatID, double secondsLeft, const QString& appName = "Pebble")
    {
        // The expiry counts from the current `now`, and the fresh UUID keeps two links for one
        // chat unequal even when address and time agree.
        return {QUuid::createUuid(), chatID, QUrl("https://install.example.test/" + appName), appName,
            (*now).addingSeconds(secondsLeft)};
    }

    // Lets the sleep run out and waits until its removal has looked at the store.
    void expire(std::size_t sleepIndex, double secondsPassed)
    {
        *now = (*now).addingSeconds(secondsPassed);
        // The clock moves first, so the removal woken here already sees the later time.
        sleeps.runOut(sleepIndex);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<Date> now = std::make_shared<Date>(Date::fromUnixSeconds(1'800'000'000));
    vosk::testing::ManualSleeps sleeps;
    // Declared last because its initializer uses both members above. The lambda shares the Date,
    // so moving `*now` moves the store's clock too.
    InstallLinkStore store{{[now = now] { return *now; }, sleeps.function()}};
};

} // namespace

TEST_F(InstallLinkStoreTest, AnOfferedLinkIsShownUntilItsTimeRunsOutOnTheBootClock)
{
    QSignalSpy changes(&store, &InstallLinkStore::linksChanged);
    const InstallLinkStore::Link link = linkFor("chat-a", 90);
    store.offer(link);

    EXPECT_EQ(store.link("chat-a"), link);
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 90s);
    EXPECT_EQ(changes.count(), 1);

    expire(0, 90);
    ASSERT_TRUE(waitUntil([&] { return store.links().empty(); }));
    EXPECT_EQ(store.link("chat-a"), std::nullopt);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(InstallLinkStoreTest, AnExpiredOfferChangesNothingEvenWhenTheChatHasALink)
{
    const InstallLinkStore::Link current = linkFor("chat-a", 60);
    store.offer(current);
    // Zero is the boundary: a link whose expiry equals the current time already counts as expired.
    for (const double secondsLeft : {0.0, -5.0}) {
        store.offer(linkFor("chat-a", secondsLeft, "Stale"));
        EXPECT_EQ(store.link("chat-a"), current) << secondsLeft;
    }
    store.offer(linkFor("chat-b", 0));
    EXPECT_EQ(store.link("chat-b"), std::nullopt);
    EXPECT_EQ(store.links().size(), 1u);
    EXPECT_EQ(sleeps.sleeps().size(), 1u);
}

TEST_F(InstallLinkStoreTest, ANewerOfferReplacesTheOlderAndOutlivesItsExpiry)
{
    store.offer(linkFor("chat-a", 30, "First"));
    const InstallLinkStore::Link second = linkFor("chat-a", 120, "Second");
    store.offer(second);

    EXPECT_EQ(store.link("chat-a"), second);
    // Sleeps are numbered in the order of the accepted offers, so 0 belongs to the first link and
    // 1 to the second.
    EXPECT_TRUE(sleeps.isCancelled(0));
    EXPECT_FALSE(sleeps.isCancelled(1));

    // The first link's time passing leaves the second alone.
    expire(0, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.link("chat-a"), second);

    // 30 seconds have already passed, so 90 more reach the second link's 120.
    expire(1, 90);
    ASSERT_TRUE(waitUntil([&] { return store.links().empty(); }));
}

TEST_F(InstallLinkStoreTest, ALinkPastItsTimeIsNotReturnedBeforeItsRemovalRuns)
{
    store.offer(linkFor("chat-a", 10));
    *now = (*now).addingSeconds(10);
    // The lookup by chat compares the expiry with the clock, while links() keeps counting the
    // entry until the removal runs.
    EXPECT_EQ(store.link("chat-a"), std::nullopt);
    EXPECT_EQ(store.links().size(), 1u);
}

TEST_F(InstallLinkStoreTest, LinksOfDifferentChatsExpireIndependently)
{
    const InstallLinkStore::Link early = linkFor("chat-a", 20, "Early");
    const InstallLinkStore::Link late = linkFor("chat-b", 200, "Late");
    store.offer(early);
    store.offer(late);

    expire(0, 20);
    ASSERT_TRUE(waitUntil([&] { return store.links().size() == 1; }));
    EXPECT_EQ(store.link("chat-a"), std::nullopt);
    // A chat not on screen meanwhile still finds its link when it is opened.
    EXPECT_EQ(store.link("chat-b"), late);
    EXPECT_FALSE(sleeps.isCancelled(1));
}

TEST_F(InstallLinkStoreTest, ClosingDropsTheLinkAndItsExpiryAndOnlyInstallPagesAreOffered)
{
    QSignalSpy changes(&store, &InstallLinkStore::linksChanged);
    store.offer(linkFor("chat-a", 90));
    store.remove("chat-a");
    EXPECT_TRUE(store.links().empty());
    EXPECT_TRUE(sleeps.isCancelled(0)) << "its expiry goes with it";
    EXPECT_EQ(changes.count(), 2);
    store.remove("chat-a");
    EXPECT_EQ(changes.count(), 2) << "a chat without a link changes nothing";
    QCoreApplication::processEvents();

    // Each address fails on its own point, namely scheme or missing host, since the link still has
    // 90 seconds left.
    for (const char* address : {"http://install.example.test/a", "file:///etc/passwd", "https:///nohost"}) {
        InstallLinkStore::Link link = linkFor("chat-b", 90);
        link.url = QUrl(address);
        store.offer(link);
        EXPECT_FALSE(store.link("chat-b")) << address;
    }
}
