/*
 * Tests PremiumSubscription, which holds the paid plan of the signed-in account, against a fake
 * backend, a manual clock and a fake App Store. Plans come in through fetchSubscription(), which
 * returns the plan, or through refresh(), which logs a failure and keeps the old one; start() and
 * refreshIfStale() send reads by themselves. cancel() and manageInAppStore() first act elsewhere
 * and then bring the held plan up to date. Several tests delay an answer to look at the state
 * while a read is still in flight.
 */
#include "Core/Accounts/PremiumSubscription.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAPIError.h"
#include "RunTask.h"
#include "Support/ManualBootClock.h"
#include "Support/VoskBackendFixture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeVoskBackend;
using testsupport::runTask;
using testsupport::waitUntil;

const QString subscriptionPath = QStringLiteral("payments/subscription");
const QString appleRefreshPath = QStringLiteral("payments/apple/subscription/refresh");

// Both texts go in with a single arg() call, so a percent sign inside one of them would not be
// taken for a placeholder. The answer has no cancellation date, which the cancellation tests rely
// on.
QByteArray planAnswer(const QString& status = QStringLiteral("active"),
                      const QString& periodEnd = QStringLiteral("2030-03-05T12:00:00Z"))
{
    return QStringLiteral(R"({"plan_name":"Pro","credits_per_cycle":20,"status":"%1",)"
                          R"("current_period_end":"%2","management_action":"stripe"})")
        .arg(status, periodEnd)
        .toUtf8();
}

// An App Store that has a window to show its settings over.
class ShowingAppStore : public AppStoreSubscriptions {
public:
    // With true, manageInAppStore() goes on to open the settings; without such a window it fails
    // before sending anything.
    bool hasForegroundActiveScene() const override { return true; }
    QCoro::Task<> showManageSubscriptions() override
    {
        // Counted before the possible throw, so a failed attempt counts as well. As this is a
        // coroutine, the exception reaches whoever awaits the task, not the caller that creates
        // it.
        ++shown;
        if (failure)
            throw *failure;
        co_return;
    }

    int shown = 0;
    std::optional<AppStoreUnavailableError> failure;
};

class PremiumSubscriptionTest : public testing::VoskBackendFixture {
protected:
    // Reads find an active plan unless a test queues another answer, which is used once and before
    // this one.
    void SetUp() override
    {
        backend.setStandingAnswer("GET", subscriptionPath, FakeVoskBackend::Answer(200, planAnswer()));
    }

    int reads() { return backend.count("GET", subscriptionPath); }

    testing::ManualBootClock clock;
    // Shared with the plan, so a test can still set a failure or read the count after handing it
    // over. Both this and the clock must stay above the plan, which is initialised from them.
    std::shared_ptr<ShowingAppStore> appStore = std::make_shared<ShowingAppStore>();
    PremiumSubscription plan{clock.source(), appStore};
};

// The delays of 300 ms open a gap between request and answer. In that gap the same account must
// still show its plan, while another account must already show none.
TEST_F(PremiumSubscriptionTest, FollowsTheAccountClearingThePlanOnlyWhenTheAccountChanges)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    plan.start();
    ASSERT_TRUE(waitUntil([&] { return plan.subscription().has_value(); }));
    EXPECT_EQ(plan.accountID(), QStringLiteral("42"));
    EXPECT_EQ(plan.subscription()->planName, QStringLiteral("Pro"));

    // The same account again (a renewed session, say): read, nothing cleared.
    backend.setStandingAnswer("GET", subscriptionPath,
                                       FakeVoskBackend::Answer::delayed(200, planAnswer(), 300ms));
    AppNotifications::shared().postVoskAuthDidChange();
    // The request has arrived but its answer has not, so a plan seen now is the one kept from
    // before.
    ASSERT_TRUE(waitUntil([&] { return reads() == 2; }));
    EXPECT_TRUE(plan.subscription().has_value());

    // Another account: cleared before its own read.
    backend.setStandingAnswer("GET", subscriptionPath, FakeVoskBackend::Answer::delayed(200, "null", 300ms));
    signIn(1800, QStringLiteral(R"({"id":"43"})"));
    AppNotifications::shared().postVoskAuthDidChange();
    ASSERT_TRUE(waitUntil([&] { return plan.accountID() == QStringLiteral("43"); }));
    EXPECT_FALSE(plan.subscription().has_value());

    backend.setStandingAnswer("GET", subscriptionPath, FakeVoskBackend::Answer(200, planAnswer()));
    ASSERT_TRUE(waitUntil([&] { return reads() == 3; }));
    // The account's own read may still bring the delayed "null", so the test fetches once more to
    // have a plan that signing out can clear.
    runTask(plan.fetchSubscription());
    ASSERT_TRUE(plan.subscription().has_value());

    VoskAuth::clearSession();
    ASSERT_TRUE(waitUntil([&] { return !plan.accountID().has_value(); }));
    EXPECT_FALSE(plan.subscription().has_value());
}

// The calls at 30 and 59 seconds must send nothing; the one at 61 seconds reads. That read
// restarts the age, so the call right after it is too early again.
TEST_F(PremiumSubscriptionTest, ReadsAgainOnActivationOnlyAfterSixtySeconds)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    plan.start();
    ASSERT_TRUE(waitUntil([&] { return plan.subscription().has_value(); }));
    EXPECT_EQ(reads(), 1);

    clock.advance(30s);
    plan.refreshIfStale();
    clock.advance(29s);
    plan.refreshIfStale();
    clock.advance(2s);
    plan.refreshIfStale();
    ASSERT_TRUE(waitUntil([&] { return reads() == 2; }));
    plan.refreshIfStale();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(), 2);

    // The age is far past the limit, but without an account no read is sent.
    VoskAuth::clearSession();
    ASSERT_TRUE(waitUntil([&] { return !plan.accountID().has_value(); }));
    clock.advance(120s);
    plan.refreshIfStale();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(), 2);
}

// "past_due" still counts as a plan in force, "canceled" does not. The return value and the held
// plan must agree in each case.
TEST_F(PremiumSubscriptionTest, OnlyPlansInForceAreShown)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    backend.enqueue("GET", subscriptionPath, 200, planAnswer(QStringLiteral("canceled")));
    EXPECT_EQ(runTask(plan.fetchSubscription()), std::nullopt);
    EXPECT_FALSE(plan.subscription());

    backend.enqueue("GET", subscriptionPath, 200, planAnswer(QStringLiteral("past_due")));
    EXPECT_EQ(runTask(plan.fetchSubscription())->status, QStringLiteral("past_due"));
    EXPECT_EQ(plan.subscription()->status, QStringLiteral("past_due"));

    // A valid answer of "null" means there is no plan and clears the held one, unlike a failed
    // read, which keeps it.
    backend.enqueue("GET", subscriptionPath, 200, "null");
    EXPECT_EQ(runTask(plan.fetchSubscription()), std::nullopt);
    EXPECT_FALSE(plan.subscription());
}

TEST_F(PremiumSubscriptionTest, AFailedReadIsLoggedAndKeepsThePlan)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    runTask(plan.fetchSubscription());
    ASSERT_TRUE(plan.subscription());

    // An HTTP error and an empty body with status 200 are both failures. Neither may escape
    // refresh() as an exception; each leaves one log entry with its own error text.
    backend.enqueue("GET", subscriptionPath, 500, R"({"detail":"x"})");
    runTask(plan.refresh());
    backend.enqueue("GET", subscriptionPath, 200, "");
    runTask(plan.refresh());
    EXPECT_TRUE(plan.subscription());
    const QList<testsupport::CapturedEvent> failures =
        logger->eventsWithAction(QStringLiteral("premium_subscription_refresh"));
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(0).message, QStringLiteral("Subscription could not be read"));
    EXPECT_EQ(failures.at(0).field(QStringLiteral("error")), QStringLiteral("The Tarnwick backend failed (HTTP 500)."));
    EXPECT_EQ(failures.at(1).field(QStringLiteral("error")),
              QStringLiteral("The Tarnwick backend sent a response the app could not read."));
}

// The read is sent before the cancellation and answered after it, so its answer still shows the
// plan without a cancellation date. Storing that answer would make the plan look as if it renewed
// again.
TEST_F(PremiumSubscriptionTest, ACancellationKeepsItsMarkAgainstAReadStillInFlight)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    runTask(plan.fetchSubscription());
    ASSERT_TRUE(plan.subscription());
    ASSERT_FALSE(plan.subscription()->canceledAt);

    backend.enqueue("GET", subscriptionPath, FakeVoskBackend::Answer::delayed(200, planAnswer(), 400ms));
    QCoro::Task<std::optional<Subscription>> staleRead = plan.fetchSubscription();
    // Makes sure the read is on its way before cancel() starts; otherwise the order the test is
    // about would not be certain.
    ASSERT_TRUE(waitUntil([&] { return reads() == 2; }));

    // One second of slack, because the mark is a text that may lack fractions: a cancellation at
    // 12:00:00.9 written as 12:00:00 would otherwise seem to lie before the start.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    runTask(plan.cancel());
    ASSERT_TRUE(plan.subscription()->canceledAt);
    const QDateTime marked = QDateTime::fromString(*plan.subscription()->canceledAt, Qt::ISODate);
    EXPECT_TRUE(plan.subscription()->canceledAt->endsWith(u'Z'));
    EXPECT_GE(marked, before);
    EXPECT_EQ(backend.requests("POST", QStringLiteral("payments/cancel-subscription")).at(0).body, "{}");

    const std::optional<Subscription> returned = runTask(std::move(staleRead));
    ASSERT_TRUE(returned);
    // The caller gets what the backend sent, without the mark; only the held plan keeps it.
    EXPECT_FALSE(returned->canceledAt);
    EXPECT_TRUE(plan.subscription()->canceledAt);
}

// A mark needs both a held plan and an answer that the plan runs to the end of its period. The
// first cancel() lacks the plan, the second gets false for the period end.
TEST_F(PremiumSubscriptionTest, ACancellationAtOnceOrWithoutAPlanChangesNothing)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    backend.enqueue("POST", QStringLiteral("payments/cancel-subscription"), 200,
                             R"({"canceled_at_period_end":true})");
    runTask(plan.cancel());
    EXPECT_FALSE(plan.subscription());

    runTask(plan.fetchSubscription());
    backend.enqueue("POST", QStringLiteral("payments/cancel-subscription"), 200,
                             R"({"canceledAtPeriodEnd":false})");
    runTask(plan.cancel());
    EXPECT_FALSE(plan.subscription()->canceledAt);

    // Unlike refresh(), cancel() passes the failure on, and the text under "detail" becomes the
    // message of the error.
    backend.enqueue("POST", QStringLiteral("payments/cancel-subscription"), 409, R"({"detail":"Nothing to cancel"})");
    try {
        runTask(plan.cancel());
        FAIL() << "no failure";
    } catch (const VoskAPIError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Nothing to cancel"));
    }
}

// The four amounts are added, multiplied by 100 and rounded up, never below zero: 1.234 gives 124,
// and -1 + 0.5 gives 0. The sum 0.07 has no exact binary form and times 100 can end just above 7,
// yet it must stay 7 and not become 8. The last case also shows that camel case field names are
// read.
TEST_F(PremiumSubscriptionTest, TheBalanceInWholeSips)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    const std::pair<const char*, qint64> cases[] = {
        {R"({"initial_free_balance":0.01,"periodic_free_balance":0.02,"subscription_balance":0.04,"purchased_balance":0})", 7},
        {R"({"initial_free_balance":1.234,"periodic_free_balance":0,"subscription_balance":0,"purchased_balance":0})", 124},
        {R"({"initialFreeBalance":-1,"periodicFreeBalance":0.5,"subscriptionBalance":0,"purchasedBalance":0})", 0},
    };
    for (const auto& [answer, sips] : cases) {
        backend.enqueue("GET", QStringLiteral("auth/me/balance"), 200, answer);
        EXPECT_EQ(runTask(plan.readBalance()), sips) << answer;
    }
    // Missing amounts make the answer unreadable; counting them as zero would show a wrong
    // balance.
    backend.enqueue("GET", QStringLiteral("auth/me/balance"), 200, R"({"initial_free_balance":1})");
    EXPECT_THROW(runTask(plan.readBalance()), VoskAPIError);
}

// The refill day is named only while a plan is held and not cancelled. Before the first read and
// after cancel() the short text is used, since no renewal will bring new sips.
TEST_F(PremiumSubscriptionTest, OutOfSipsTextNamesTheRefillDayOnlyForARenewingPlan)
{
    // A default-constructed QLocale is the current default, kept here to be put back at the end.
    // The expected date is in US English, so the language of the machine must not matter.
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    const QString shortText = QStringLiteral("You're out of sips. Pick a free model to keep going.");
    EXPECT_EQ(plan.outOfCreditsMessage(), shortText);

    // Counted from today so that the period end lies in the future whenever the test runs. The
    // fraction of six digits checks that such times can be read too.
    const int nextYear = QDate::currentDate().year() + 1;
    backend.enqueue("GET", subscriptionPath, 200,
                             planAnswer(QStringLiteral("active"), QStringLiteral("%1-03-05T12:00:00.123456Z").arg(nextYear)));
    runTask(plan.fetchSubscription());
    EXPECT_EQ(plan.outOfCreditsMessage(),
              QStringLiteral("You're out of sips. They refill on March 5, %1, when your subscription renews. Until "
                             "then, pick a free model to keep going.")
                  .arg(nextYear));

    runTask(plan.cancel());
    EXPECT_EQ(plan.outOfCreditsMessage(), shortText);
    QLocale::setDefault(previous);
}

// Built without an App Store of its own, so it has no window to show the settings over. The error
// must come before any request, hence the empty request list.
TEST_F(PremiumSubscriptionTest, ManagingWithoutAnActiveWindowFailsAndSendsNothing)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    PremiumSubscription onThisComputer(clock.source());
    try {
        runTask(onThisComputer.manageInAppStore());
        FAIL() << "no failure";
    } catch (const PremiumSubscription::ManageError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The App Store's subscription settings couldn't open. Try again."));
    }
    EXPECT_TRUE(backend.requests().isEmpty());
    // The platform's own implementation refuses as well when asked directly, with a different
    // error type.
    EXPECT_THROW(runTask(AppStoreSubscriptions::platform()->showManageSubscriptions()), AppStoreUnavailableError);
}

// The order is settings, then the POST that makes the backend look at the App Store again, then
// the read of the plan.
TEST_F(PremiumSubscriptionTest, ManagingAsksTheBackendToReadTheAppStoreAgainThenReadsThePlan)
{
    signIn(1800, QStringLiteral(R"({"id":"42"})"));
    runTask(plan.manageInAppStore());
    EXPECT_EQ(appStore->shown, 1);
    ASSERT_EQ(backend.count("POST", appleRefreshPath), 1);
    EXPECT_EQ(backend.requests("POST", appleRefreshPath).at(0).body, "{}");
    EXPECT_EQ(reads(), 1);

    // A failed POST is only logged; the plan is read all the same, which takes the count from 1 to
    // 2.
    backend.enqueue("POST", appleRefreshPath, 502, "{}");
    runTask(plan.manageInAppStore());
    EXPECT_EQ(reads(), 2);
    const QList<testsupport::CapturedEvent> failures =
        logger->eventsWithAction(QStringLiteral("premium_subscription_apple_refresh"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).message, QStringLiteral("App Store subscription could not be read again"));

    // If the settings cannot be shown, the error reaches the caller and the later steps are left
    // out, so both counts stay at 2.
    appStore->failure = AppStoreUnavailableError();
    EXPECT_THROW(runTask(plan.manageInAppStore()), AppStoreUnavailableError);
    EXPECT_EQ(backend.count("POST", appleRefreshPath), 2);
    EXPECT_EQ(reads(), 2);
}

} // namespace
} // namespace vosk
