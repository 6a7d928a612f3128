/*
 * Drives an IntegrationOfferStore through the life of an offer and checks the texts, keys and
 * analytics that offers carry. offer() starts the coroutine ask(), lets the event loop drain and
 * returns an Asking that fills in once the store has answered. A test then ends the open offer
 * through finish(), a cancelled token, a stopped chat or a sleep that ran out, and calls settle()
 * before it reads the outcome. Notifications and recorded events are compared along the way, with
 * exact latencies because the clock stands still between advances. The last test needs no store
 * and checks what an offer derives from its own fields.
 */
#include "Core/Integrations/Offers/IntegrationOfferStore.h"

#include "StoredIntegrations.h"
#include "Support/AccessRequestStoreFixture.h"
#include "Support/ManualBootClock.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_offer_store_tests {
namespace {

using duzudevi::DeviceIntegrationKind;
using IntegrationOfferOutcomeKind = IntegrationOfferOutcome::Kind;

// Each call draws a new id, so two offers built from the same arguments are different offers that
// share one decline key. The single header name and requiresKey reappear in the last test as
// header_count 1 and requires_key true.
IntegrationOffer serverOffer(const QString& chatID, const QString& url = QStringLiteral("https://mcp.example.com/mcp"))
{
    IntegrationOffer offer;
    offer.id = QUuid::createUuid();
    offer.chatID = chatID;
    offer.kind = IntegrationOffer::MCPServer{};
    offer.url = url;
    offer.headerNames = {QStringLiteral("X-Api-Key")};
    offer.requiresKey = true;
    return offer;
}

// A device offer has a kind but no address; its title, body and decline key then come from the
// kind.
IntegrationOffer calendarOffer(const QString& chatID)
{
    IntegrationOffer offer;
    offer.id = QUuid::createUuid();
    offer.chatID = chatID;
    offer.kind = DeviceIntegrationKind::calendar;
    return offer;
}

// The app's offer store over real chats and projects (the project "Garden"
// with a chat, and a chat of no project, both running), a recording desktop,
// manual ten-minute sleeps and a boot clock moved by hand.
class OfferStoreTest : public testing::AccessRequestStoreFixture {
protected:
    // Shared by the test and the coroutine in keep(). While the store still holds the offer,
    // outcome is empty and resumptions is 0; once ask() has returned, both are set.
    struct Asking {
        std::optional<IntegrationOfferOutcome> outcome;
        int resumptions = 0;
    };

    OfferStoreTest()
    {
        // The store receives plain pointers to the sessions, app state and notifications of the
        // base class, so those objects have to outlive it. They do, because a derived class's
        // members are destroyed before its base.
        offers = std::make_unique<IntegrationOfferStore>(IntegrationOfferStore::Services{
            &sessions, &appState, &notifications, ChatLookup::project, offerSleeps.function(), clock.source()});
        // Has to come before the first ask: without a living presenter the store answers withdrawn
        // at once and no offer ever opens.
        offers->setPresenter(&presenter);
    }

    // Starts the ask and returns while it may still be pending. The task from keep() is dropped on
    // purpose: a QCoro coroutine starts eagerly and runs on without its task object. An outcome
    // already present on return means that the store answered at once.
    std::shared_ptr<Asking> offer(const IntegrationOffer& offer, duzudevi::CancellationToken cancellation = {})
    {
        auto asking = std::make_shared<Asking>();
        keep(offers->ask(offer, cancellation), asking);
        settle();
        return asking;
    }

    // Static, with both parameters by value, so the coroutine frame owns all it needs across the
    // suspension. The shared Asking stays valid even if the test lets go of its own pointer first.
    static QCoro::Task<> keep(QCoro::Task<IntegrationOfferOutcome> task, std::shared_ptr<Asking> asking)
    {
        asking->outcome = co_await std::move(task);
        ++asking->resumptions;
    }

    // Keeps only events with the offer prefix, in recorded order, so that other analytics cannot
    // upset the counts and indexes used below.
    QList<testing::RecordingAnalyticsClient::Event> offerEvents()
    {
        QList<testing::RecordingAnalyticsClient::Event> found;
        for (const auto& event : events())
            if (event.name.startsWith(QStringLiteral("integration_offer_")))
                found.append(event);
        return found;
    }

    // A bare QObject is enough, as the store is only told that a presenter exists.
    QObject presenter;
    testing::ManualSleeps offerSleeps;
    testing::ManualBootClock clock;
    // Declared last and so destroyed first, before the presenter, sleeps and clock it was set up
    // with.
    std::unique_ptr<IntegrationOfferStore> offers;
};

TEST_F(OfferStoreTest, AnOfferIsShownNotifiedAndEndsWithTheBarsAnswer)
{
    const IntegrationOffer calendar = calendarOffer(looseChat);
    const auto asking = offer(calendar);
    ASSERT_TRUE(offers->currentOffer(looseChat).has_value());
    // The loose chat belongs to no project, which is why the title below says "Your chat" where
    // the Garden chat's title starts with the project name.
    EXPECT_EQ(offers->currentOffer(looseChat)->chatProjectName, std::nullopt);
    // The notification's identifier is a fixed prefix plus the chat id, so each chat has its own
    // and withdrawing one leaves the others in place.
    const QList<LocalNotification> posted = desktop->postedAs(QStringLiteral("tarnwick.offer.") + looseChat);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].title, QStringLiteral("Your chat wants to turn on Calendar"));
    EXPECT_EQ(posted[0].body, QStringLiteral("Find your events, and add, change or delete them."));
    EXPECT_EQ(posted[0].userInfo, (QVariantMap{{QStringLiteral("chatID"), looseChat},
                                               {QStringLiteral("kind"), QStringLiteral("integration_offer")}}));
    ASSERT_EQ(offerEvents().size(), 1);
    EXPECT_EQ(offerEvents()[0].name, QStringLiteral("integration_offer_shown"));
    EXPECT_EQ(offerEvents()[0].properties.value(QStringLiteral("iphone")), QStringLiteral("calendar"));
    // Latency exists only once an offer has ended; the shown event must not carry it.
    EXPECT_FALSE(offerEvents()[0].properties.contains(QStringLiteral("latency_ms")));

    // The only time that passes between showing and answering, so the accepted event must report a
    // latency_ms of exactly 1500.
    clock.advance(std::chrono::milliseconds(1500));
    const duzudevi::Integration added = testing::deviceIntegration(DeviceIntegrationKind::calendar);
    offers->finish(calendar, IntegrationOfferOutcome::added(added));
    // A second answer to the same offer. It must neither resume the caller again nor leave a
    // decline key behind, which the last expectation of this test checks.
    offers->finish(calendar, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::declined));
    settle();
    ASSERT_EQ(asking->resumptions, 1) << "an offer ends once, with its first answer";
    EXPECT_EQ(asking->outcome, IntegrationOfferOutcome::added(added));
    EXPECT_TRUE(offers->offers().empty());
    EXPECT_FALSE(desktop->shown.contains(QStringLiteral("tarnwick.offer.") + looseChat));
    ASSERT_EQ(offerEvents().size(), 2);
    EXPECT_EQ(offerEvents()[1].name, QStringLiteral("integration_offer_accepted"));
    EXPECT_EQ(offerEvents()[1].properties.value(QStringLiteral("latency_ms")), qint64(1500));
    EXPECT_TRUE(offers->declinedKeys().empty());
}

TEST_F(OfferStoreTest, ABusyChatAndAnOfferTurnedDownAreAnsweredAtOnceShowingNothing)
{
    const IntegrationOffer first = serverOffer(gardenChat);
    const auto open = offer(first);
    EXPECT_EQ(offers->currentOffer(gardenChat)->chatProjectName, QStringLiteral("Garden"));
    EXPECT_EQ(desktop->postedAs(QStringLiteral("tarnwick.offer.") + gardenChat).value(0).title,
              QStringLiteral("Garden wants to add mcp.example.com"));

    // A different address in the same chat, so the refusal can only come from the offer already
    // open there and not from a matching key.
    const auto busy = offer(serverOffer(gardenChat, QStringLiteral("https://other.example.com/mcp")));
    EXPECT_EQ(busy->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::busy));
    EXPECT_EQ(offers->currentOffer(gardenChat)->id, first.id) << "the open offer is untouched";
    const auto beside = offer(serverOffer(looseChat));
    EXPECT_FALSE(beside->outcome.has_value()) << "offers of two chats live side by side";

    // A decline by the person ends the offer and also records its key for this chat; the next ask
    // runs into that key.
    offers->finish(first, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::declined));
    settle();
    EXPECT_EQ(open->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::declined));
    const int eventsBefore = offerEvents().size();
    const auto sameAgain = offer(serverOffer(gardenChat, QStringLiteral("https://MCP.example.com/MCP")));
    EXPECT_EQ(sameAgain->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::declinedBefore)) << "the decline key ignores letter case";
    // An offer refused for an earlier decline was never on screen, so it adds neither a shown nor
    // a declined event.
    EXPECT_EQ(offerEvents().size(), eventsBefore);
    EXPECT_FALSE(offers->currentOffer(gardenChat).has_value());

    // Clears the memory of declines for this chat alone. The same offer, refused a moment ago, now
    // opens and stays pending.
    offers->forgetDeclinedKeys(gardenChat);
    const auto afterWriting = offer(serverOffer(gardenChat));
    EXPECT_FALSE(afterWriting->outcome.has_value()) << "shown again once the person wrote";
}

TEST_F(OfferStoreTest, AnOfferIsWithdrawnWhenItsCallerIsCancelledOrTheChatStops)
{
    // Cancelled before the ask: the answer is withdrawn, but with no notification and no event,
    // because nothing was ever shown.
    duzudevi::CancellationToken alreadyStopped;
    alreadyStopped.cancel();
    const auto early = offer(serverOffer(gardenChat), alreadyStopped);
    EXPECT_EQ(early->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::withdrawn));
    EXPECT_TRUE(desktop->posted.isEmpty());
    EXPECT_TRUE(offerEvents().isEmpty());

    duzudevi::CancellationToken stop;
    const auto cancelled = offer(serverOffer(gardenChat), stop);
    // The store was handed its token by value, yet cancelling this one ends the offer: the copies
    // share one state.
    stop.cancel();
    settle();
    EXPECT_EQ(cancelled->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::withdrawn));
    EXPECT_FALSE(offers->currentOffer(gardenChat).has_value());
    EXPECT_FALSE(desktop->shown.contains(QStringLiteral("tarnwick.offer.") + gardenChat));
    ASSERT_EQ(offerEvents().size(), 2);
    // There is no separate event for a withdrawal. It is recorded as declined, and the reason
    // property tells it from a real refusal.
    EXPECT_EQ(offerEvents()[1].name, QStringLiteral("integration_offer_declined"));
    EXPECT_EQ(offerEvents()[1].properties.value(QStringLiteral("reason")), QStringLiteral("withdrawn"));
    EXPECT_TRUE(offerEvents()[1].properties.contains(QStringLiteral("latency_ms")));

    // The Garden chat can take an offer again because the cancelled one above has left it free.
    // With one offer open in each chat, stopping one chat shows that the other is spared.
    const auto stopping = offer(calendarOffer(looseChat));
    const auto running = offer(calendarOffer(gardenChat));
    sessions.setRunning(looseChat, false);
    settle();
    EXPECT_EQ(stopping->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::withdrawn));
    EXPECT_FALSE(running->outcome.has_value()) << "only the chat that stopped";
    // Withdrawals are not the person's decision, so they leave no key and the same offer may be
    // shown again.
    EXPECT_TRUE(offers->declinedKeys().empty());
}

TEST_F(OfferStoreTest, AnOfferLeftAloneEndsUnansweredAndARenewalGivesItTenMinutesMore)
{
    const IntegrationOffer server = serverOffer(gardenChat);
    const auto asking = offer(server);
    ASSERT_EQ(offerSleeps.sleeps().size(), 1u);
    EXPECT_EQ(offerSleeps.sleeps()[0].duration, std::chrono::minutes(10));

    // Renewing replaces the timer: sleep 0 is cancelled and sleep 1 starts with a new ten minutes.
    offers->renewTimeout(server);
    // Same chat and same address but a new id, so it is not the open offer. Were offers matched by
    // chat alone, a third sleep would appear here.
    offers->renewTimeout(serverOffer(gardenChat));
    settle();
    ASSERT_EQ(offerSleeps.sleeps().size(), 2u) << "only the open offer is renewed";
    EXPECT_TRUE(offerSleeps.isCancelled(0));
    // Lets the cancelled sleep finish anyway, as a timer could that was already on its way. The
    // offer must survive it.
    offerSleeps.runOut(0);
    settle();
    EXPECT_FALSE(asking->outcome.has_value()) << "a cancelled timer never ends its offer";

    offerSleeps.runOut(1);
    settle();
    EXPECT_EQ(asking->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::unanswered));
    EXPECT_EQ(offerEvents().back().properties.value(QStringLiteral("reason")), QStringLiteral("unanswered"));
    // The offer is already gone from the store, so this decline finds nothing to end and records
    // no key.
    offers->finish(server, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::declined));
    EXPECT_TRUE(offers->declinedKeys().empty()) << "a late answer to an ended offer changes nothing";
}

TEST_F(OfferStoreTest, WithoutAScreenToShowItNothingIsOffered)
{
    {
        // Lives only inside this block. Its destruction must clear the store's presenter without a
        // call to setPresenter().
        QObject screen;
        offers->setPresenter(&screen);
        EXPECT_TRUE(offers->hasPresenter());
    }
    EXPECT_FALSE(offers->hasPresenter()) << "a screen that went away presents nothing";
    const auto asking = offer(serverOffer(gardenChat));
    EXPECT_EQ(asking->outcome, IntegrationOfferOutcome::of(IntegrationOfferOutcomeKind::withdrawn));
    EXPECT_TRUE(offers->offers().empty());
    EXPECT_TRUE(desktop->posted.isEmpty());
}

// One row of the table below: an offer and the three texts it must derive, with what naming the
// row in a failure message.
struct OfferText {
    const char* what;
    IntegrationOffer offer;
    QString title;
    QString body;
    QString declineKey;
};

TEST(IntegrationOffer, TitlesBodiesAndDeclineKeysFollowTheOffersFields)
{
    // The name is trimmed and takes the title, while the body still shows the address, so the
    // person sees where the integration leads.
    IntegrationOffer named = serverOffer(QStringLiteral("c"));
    named.name = QStringLiteral("  Tracker \n");
    IntegrationOffer hostless = serverOffer(QStringLiteral("c"), QStringLiteral("not an address"));
    IntegrationOffer empty = serverOffer(QStringLiteral("c"), QString());
    IntegrationOffer api = serverOffer(QStringLiteral("c"), QString());
    api.kind = IntegrationOffer::HTTPAPI{};
    api.documentURL = QStringLiteral("https://Docs.example.com/openapi.json");
    // The space does not disturb the host in the title, but it stays in the key, which therefore
    // differs from that of the same address without it.
    IntegrationOffer spaced = serverOffer(QStringLiteral("c"), QStringLiteral("https://mcp.example.com/mcp "));
    IntegrationOffer photos = calendarOffer(QStringLiteral("c"));
    // Starts as a calendar offer and is switched to maps, so the expected texts are those of
    // Location and Maps.
    photos.kind = DeviceIntegrationKind::maps;

    const OfferText cases[] = {
        {"a name wins", named, "Tracker", "https://mcp.example.com/mcp", "mcp https://mcp.example.com/mcp"},
        {"an address without host", hostless, "an MCP server", "not an address", "mcp not an address"},
        {"nothing at all", empty, "an MCP server", "Open the chat to add it.", "mcp "},
        {"a web API by its document", api, "docs.example.com", "https://Docs.example.com/openapi.json",
         "http  https://docs.example.com/openapi.json"},
        {"a trailing space is kept in the key", spaced, "mcp.example.com", "https://mcp.example.com/mcp ",
         "mcp https://mcp.example.com/mcp "},
        {"a device kind", photos, "Location and Maps", "Find where you are, search for places and get directions.",
         "device maps"},
    };
    for (const OfferText& expected : cases) {
        SCOPED_TRACE(expected.what);
        EXPECT_EQ(expected.offer.title(), expected.title);
        EXPECT_EQ(expected.offer.notificationBody(), expected.body);
        EXPECT_EQ(expected.offer.declineKey(), expected.declineKey);
    }
    EXPECT_EQ(api.actionTitle(), QStringLiteral("Add HTTP API"));
    EXPECT_EQ(photos.actionTitle(), QStringLiteral("Turn On Location and Maps?"));
    // The whole map is compared, so an extra property would fail too. Of the address only the
    // lowercased host is reported, and of the headers only their number, not their names.
    EXPECT_EQ(api.analyticsProperties(),
              (QVariantMap{{QStringLiteral("kind"), QStringLiteral("http_api")},
                           {QStringLiteral("requires_key"), true},
                           {QStringLiteral("header_count"), qint64(1)},
                           {QStringLiteral("host"), QStringLiteral("docs.example.com")}}));
}

} // namespace
} // namespace vosk::integration_offer_store_tests
