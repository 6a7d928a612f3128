/*
 * Checks the offer bar from the agent's question to its outcome, with a real offer store and
 * integrations model and fake servers on loopback. Opening an offer starts the question as a
 * coroutine, which writes the outcome into a shared record when the offer ends. The tests then
 * type and click in the bar, wait for the add to finish and look at that record, the stored
 * integrations and the analytics. An outcome in the record means that the agent was answered, and
 * an empty one means that the bar still has the offer. A test that opens a second offer must first
 * make a new record. Time is driven by hand, so offers do not expire by themselves.
 */
#include "Screens/Integrations/IntegrationOfferAddition.h"
#include "Screens/Integrations/IntegrationOfferBar.h"

#include "Core/Application/AppState.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Integrations/Model/ConnectingModel.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Support/ManualBootClock.h"
#include "Support/ManualSleeps.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"

#include "RunTask.h"
#include "ScopedHangGuard.h"
#include "SelfSignedCertificate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::FakeMcpServer;
using vosk::IntegrationOffer;
using vosk::IntegrationOfferBar;
using vosk::IntegrationOfferOutcome;

namespace {

// The bar over the real offer store and integrations model, adding servers
// that answer on loopback.
class IntegrationOfferBarTest : public vosk::testing::ConnectingModel {
protected:
    // Empty until the offer ends. It is shared with the coroutine that waits for the outcome, so
    // either side can outlive the other's interest in it.
    struct Asking {
        std::optional<IntegrationOfferOutcome> outcome;
    };

    IntegrationOfferBarTest()
    {
        makeModel();
        offers.setPresenter(&presenter);
        // Takes the model by reference, so makeModel has to come first.
        addition = std::make_unique<vosk::IntegrationOfferAddition>(*model, offers);
    }

    // Opens the offer in the store, as the agent's tool does, and makes its bar.
    std::unique_ptr<IntegrationOfferBar> open(IntegrationOffer offer)
    {
        // A new id for each opening, so two offers for the same address remain separate offers.
        offer.id = QUuid::createUuid();
        offer.chatID = QStringLiteral("chat-1");
        // The coroutine runs at once up to its first wait, so the store already has the offer when
        // this returns. The returned task is dropped, and the coroutine goes on without it.
        keep(offers.ask(offer, {}), asking);
        EXPECT_TRUE(offers.currentOffer(offer.chatID).has_value());
        // The bar gets the store's own copy of the offer, not the local one that was passed in.
        auto bar = std::make_unique<IntegrationOfferBar>(*offers.currentOffer(offer.chatID),
                                                         IntegrationOfferBar::Services{&offers, addition.get(), {}});
        bar->show();
        return bar;
    }

    static IntegrationOffer serverOffer(const QUrl& url)
    {
        IntegrationOffer offer;
        offer.kind = IntegrationOffer::MCPServer{};
        offer.url = url.toString();
        return offer;
    }

    // Presses the add button and waits until the add has ended.
    void add(IntegrationOfferBar& bar)
    {
        QPushButton* button = addButton(bar);
        ASSERT_TRUE(button->isEnabled());
        ASSERT_FALSE(sleeps.sleeps().empty());
        // The newest wait is the time limit of the open offer: with one sleep recorded its index
        // is 0. It is taken before the click, and is still right for a second add, since a failed
        // first add starts a new wait.
        const std::size_t offerWait = sleeps.sleeps().size() - 1;
        QTest::mouseClick(button, Qt::LeftButton);
        // Adding begins within the click itself, so the disabled controls can be checked before
        // the event loop runs again.
        EXPECT_TRUE(bar.state().isAdding);
        // An offer being added cannot time out.
        EXPECT_TRUE(sleeps.isCancelled(offerWait));
        EXPECT_FALSE(bar.findChild<QAbstractButton*>(QStringLiteral("offerNotNow"))->isEnabled());
        EXPECT_EQ(button->accessibleName(), "Adding");
        // This takes the first field found, so the bar passed in must have at least one.
        EXPECT_FALSE(bar.findChild<QLineEdit*>()->isEnabled());
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(testsupport::waitUntil([&bar] { return !bar.state().isAdding; }));
    }

    static QPushButton* addButton(IntegrationOfferBar& bar) { return bar.findChild<QPushButton*>(QStringLiteral("offerAdd")); }
    static QLabel* notice(IntegrationOfferBar& bar) { return bar.findChild<QLabel*>(QStringLiteral("offerNotice")); }
    static QLineEdit* field(IntegrationOfferBar& bar, const QString& title)
    {
        // Fields are found by the name a screen reader would say, so the tests also notice a field
        // that loses it.
        for (QLineEdit* each : bar.findChildren<QLineEdit*>())
            if (each->accessibleName() == title)
                return each;
        return nullptr;
    }
    static void type(QLineEdit* field, const QString& text)
    {
        // With the old text selected, the first key replaces it instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Waits until the agent's ask has its outcome.
    bool answered()
    {
        return testsupport::waitUntil([this] { return asking->outcome.has_value(); });
    }

    QStringList analyticsReasons()
    {
        QStringList reasons;
        // Keeps the order of the events, so a test can compare the whole list and notice an extra
        // failure.
        for (const auto& event : analytics.client().events("integration_add_failed"))
            reasons.append(event.properties.value(QStringLiteral("reason")).toString());
        return reasons;
    }

    vosk::testing::ScopedRecordingAnalytics analytics;
    vosk::AppState appState{true};
    std::shared_ptr<vosk::testing::RecordingNotificationCenter> desktop =
        std::make_shared<vosk::testing::RecordingNotificationCenter>();
    vosk::CompletionNotificationController notifications{appState, desktop};
    vosk::testing::ManualSleeps sleeps;
    vosk::testing::ManualBootClock clock;
    // Takes its sleep function and clock from the two members above, and pointers to the
    // notification and app objects, so those must be declared before it and be destroyed after it.
    vosk::IntegrationOfferStore offers{vosk::IntegrationOfferStore::Services{
        &chats, &appState, &notifications, [](const QString&) { return nullptr; }, sleeps.function(), clock.source()}};
    QObject presenter;
    std::unique_ptr<vosk::IntegrationOfferAddition> addition;
    std::shared_ptr<Asking> asking = std::make_shared<Asking>();

private:
    // Static, with both arguments by value, so that they live in the coroutine and it does not
    // touch the fixture. Each run holds the record it was started with, so replacing asking later
    // does not redirect an older offer's outcome.
    static QCoro::Task<> keep(QCoro::Task<IntegrationOfferOutcome> task, std::shared_ptr<Asking> asking)
    {
        const IntegrationOfferOutcome outcome = co_await std::move(task);
        asking->outcome = outcome;
    }
};

// A server that refuses every request with the status.
void refuseEverything(FakeMcpServer& server, int status)
{
    for (const QString& method : {QStringLiteral("server/discover"), QStringLiteral("initialize")})
        server.onMethod(method, [status](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(status, {});
        });
}

} // namespace

TEST_F(IntegrationOfferBarTest, AServerThatAnswersIsAddedAndTheOfferEnds)
{
    const std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    // The server's certificate is self-signed, so it must stay trusted until the add has finished.
    const testsupport::ScopedCertificateTrust trust(server->certificate());
    speakLegacyWithOneTool(*server);
    const std::unique_ptr<IntegrationOfferBar> bar = open(serverOffer(server->url()));
    EXPECT_EQ(addButton(*bar)->text(), "Add Server");

    add(*bar);

    ASSERT_TRUE(answered());
    EXPECT_EQ(asking->outcome->kind, IntegrationOfferOutcome::Kind::added);
    ASSERT_EQ(stored().size(), 1u);
    // The agent is told of the very integration that was stored, and not of a copy with another
    // id.
    EXPECT_EQ(asking->outcome->integration->id, stored().front().id);
    const auto started = analytics.client().events("integration_add_started");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.front().properties.value("source"), "offer");
    // No key was typed and no header rows were filled, so the add counts as one without
    // credentials.
    EXPECT_EQ(started.front().properties.value("credentials"), "none");
    EXPECT_EQ(started.front().properties.value("host"), "127.0.0.1");
    EXPECT_EQ(analytics.client().events("integration_added").size(), 1);
}

TEST_F(IntegrationOfferBarTest, AFailureAtTheOfferedAddressEndsTheOfferAndAnEditedOneStaysInTheBar)
{
    // Nothing listens at either address.
    const QUrl nowhere(QStringLiteral("https://127.0.0.1:9/mcp"));
    const std::unique_ptr<IntegrationOfferBar> offered = open(serverOffer(nowhere));
    // The address was not touched, so the failure concerns what the agent offered and goes back to
    // it as the outcome.
    add(*offered);
    ASSERT_TRUE(answered());
    EXPECT_EQ(asking->outcome->kind, IntegrationOfferOutcome::Kind::failed);
    EXPECT_TRUE(asking->outcome->message.startsWith("127.0.0.1: ")) << asking->outcome->message.toStdString();

    // Without a new record the failure above would still be there and would look like an answer to
    // the second offer. It must be replaced before open, which hands it to the coroutine.
    asking = std::make_shared<Asking>();
    const std::unique_ptr<IntegrationOfferBar> edited = open(serverOffer(nowhere));
    // Changing just the port from 9 to 10 is enough to make the address the person's own. The
    // failure is then theirs to correct, so it stays in the bar.
    type(field(*edited, QStringLiteral("URL")), QStringLiteral("https://127.0.0.1:10/mcp"));
    add(*edited);
    EXPECT_FALSE(asking->outcome.has_value());
    ASSERT_TRUE(edited->state().errorMessage.has_value());
    EXPECT_TRUE(notice(*edited)->text().startsWith("127.0.0.1: "));
    EXPECT_TRUE(notice(*edited)->isVisibleTo(edited.get()));
    // The form is usable again after the failure, for another try.
    EXPECT_TRUE(field(*edited, QStringLiteral("URL"))->isEnabled());
    EXPECT_TRUE(addButton(*edited)->isEnabled());
    EXPECT_TRUE(stored().empty());
}

TEST_F(IntegrationOfferBarTest, ARefusedKeyStaysInTheBarAndWithoutAKeyEndsTheOffer)
{
    const std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust trust(server->certificate());
    refuseEverything(*server, 403);

    const std::unique_ptr<IntegrationOfferBar> withKey = open(serverOffer(server->url()));
    // The address is still the offered one, but the key is the person's. That is enough to keep
    // the refusal in the bar, with the typed key left in place to correct.
    type(field(*withKey, QStringLiteral("API Key")), QStringLiteral("sk-wrong"));
    add(*withKey);
    EXPECT_FALSE(asking->outcome.has_value());
    EXPECT_EQ(notice(*withKey)->text(), "127.0.0.1 did not accept the key.");
    EXPECT_EQ(field(*withKey, QStringLiteral("API Key"))->text(), "sk-wrong");
    EXPECT_TRUE(offers.currentOffer(QStringLiteral("chat-1")).has_value());

    // The first offer is still open in this chat, so it is ended before the next one is asked. Its
    // outcome goes into the old record, if that is still held, and not into the new one.
    offers.finish(withKey->state().offer, IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::withdrawn));
    asking = std::make_shared<Asking>();
    const std::unique_ptr<IntegrationOfferBar> withoutKey = open(serverOffer(server->url()));
    // The same refusal without a typed key leaves the person nothing to correct, so the agent gets
    // the failure.
    add(*withoutKey);
    ASSERT_TRUE(answered());
    EXPECT_EQ(asking->outcome->kind, IntegrationOfferOutcome::Kind::failed);
}

TEST_F(IntegrationOfferBarTest, AServerNeedingAKeyAsksForOneAndWaitsAgain)
{
    const std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust trust(server->certificate());
    // Refused without credentials, and no sign-in is offered.
    speakLegacyWithOneTool(*server, [](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
        // No value lets the request through. Anything else is answered with a bare Bearer
        // challenge, which names no place to sign in.
        if (request.header(QByteArrayLiteral("authorization")) == "Bearer sk-right")
            return std::nullopt;
        return QByteArrayLiteral("Bearer");
    });
    const std::unique_ptr<IntegrationOfferBar> bar = open(serverOffer(server->url()));
    // Counted after opening, so the offer's first wait is included and a larger number later means
    // that a new one has started.
    const std::size_t waitsBefore = sleeps.sleeps().size();

    add(*bar);

    EXPECT_TRUE(bar->state().needsKey);
    EXPECT_EQ(notice(*bar)->text(), "This server needs an API key.");
    QLineEdit* key = field(*bar, QStringLiteral("API Key"));
    EXPECT_EQ(key->placeholderText(), "Required");
    // A window that is not active gives its fields no real focus, so it is enough that the key
    // field is the one the bar would focus.
    EXPECT_TRUE(key->hasFocus() || QApplication::focusWidget() == key || key == bar->focusWidget());
    // The key is now needed and still empty, so adding again without typing one is not possible.
    EXPECT_FALSE(addButton(*bar)->isEnabled());
    // The first wait was cancelled when adding began. The person needs time to find a key, so a
    // fresh one has to be running.
    EXPECT_GT(sleeps.sleeps().size(), waitsBefore);
    EXPECT_EQ(analyticsReasons(), QStringList{"needs_key"});

    type(key, QStringLiteral("sk-right"));
    add(*bar);
    ASSERT_TRUE(answered());
    EXPECT_EQ(asking->outcome->kind, IntegrationOfferOutcome::Kind::added);
}

TEST_F(IntegrationOfferBarTest, NotNowDeclinesAndTheSameOfferIsNotShownAgain)
{
    const std::unique_ptr<IntegrationOfferBar> bar = open(serverOffer(QUrl(QStringLiteral("https://tools.example.com/mcp"))));
    QTest::mouseClick(bar->findChild<QAbstractButton*>(QStringLiteral("offerNotNow")), Qt::LeftButton);
    ASSERT_TRUE(answered());
    EXPECT_EQ(asking->outcome->kind, IntegrationOfferOutcome::Kind::declined);
    // Declining must not count as an attempt to add.
    EXPECT_TRUE(analytics.client().events("integration_add_started").isEmpty());

    // Made anew and not given the declined offer's id, so the store has to recognise it by what it
    // offers in the same chat.
    IntegrationOffer again = serverOffer(QUrl(QStringLiteral("https://tools.example.com/mcp")));
    again.chatID = QStringLiteral("chat-1");
    // The task ends without a bar or a click, so the agent is answered from the earlier refusal.
    EXPECT_EQ(testsupport::runTask(offers.ask(again, {})).kind, IntegrationOfferOutcome::Kind::declinedBefore);
}
