/*
 * Drives FreeSips, the daily allowance of a signed-in account, against a fake backend with
 * hand-moved time. Most tests set an answer for the balance path, let refresh() run to its end and
 * look at balance(). The others go through start(), accountChanged(), refreshIfStale() and
 * afterTurn(), which send reads by themselves, so the tests wait for the request count or the
 * balance to change. Clock and pauses move only when a test says so, which makes the limits of 30
 * and 2 seconds exact. The last test skips the backend and publishes balances directly to check
 * which limit blocks a model.
 */
#include "Core/Accounts/FreeSips.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "Support/HostedModelsTesting.h"
#include "Support/ManualBootClock.h"
#include "Support/ManualSleeps.h"
#include "Support/VoskBackendFixture.h"

#include "RunTask.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::waitUntil;

// Amounts are in units of 100 sips: 0.5 + 0.25 gives 75 sips, and a daily allowance of 10 gives
// 1000. The repeated key "pro" and the unknown field "extra" are there on purpose; a reading must
// cope with both.
const QByteArray balanceAnswer =
    R"({"initial_free_balance":0.5,"periodic_free_balance":0,"subscription_balance":0.25,"purchased_balance":0,)"
    R"("daily_allowance":10,"next_refill_at":"2030-03-05T17:00:00Z",)"
    R"("limits":[{"key":"pro","daily":2,"left":0.071},{"key":"pro","daily":9,"left":9}],"extra":true})";

// The allowance of a signed-in account read from the backend, with the
// free models "pro-x" (tier "Pro") and "open-b" (no tier) in the snapshot.
class FreeSipsTest : public testing::VoskBackendFixture {
protected:
    // Members are constructed before this body runs, so the scoped snapshot is in place by the
    // time the test catalogue replaces the contents.
    FreeSipsTest()
    {
        HostedModelsSnapshot::replace(testing::catalogueOf(
            {testing::listing("pro-x", "x", HostedModelListing::Tier::free, QStringLiteral("pro")),
             testing::listing("open-b", "b", HostedModelListing::Tier::free, std::nullopt, true)},
            {ModelLimit{"pro", "Pro"}}));
    }

    // Counts requests as they arrive, so a read whose answer is still delayed is already included.
    int balanceReads() const { return backend.count("GET", FreeSips::balancePath); }

    testing::ScopedHostedModelsSnapshot snapshot;
    testing::ManualSleeps sleeps;
    testing::ManualBootClock clock;
    // Declared after sleeps and clock because it is initialised from both; moving it above them
    // would use members not yet constructed.
    FreeSips sips{sleeps.function(), clock.source()};
};

// The first "pro" entry wins: daily 2 is 200 sips, and 0.071 left is 7.1 sips, rounded up to 8.
// Taking the later entry would give 900 and 900.
TEST_F(FreeSipsTest, AReadingBecomesTheBalanceInSipsWithTheFirstLimitOfAKey)
{
    signIn();
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, balanceAnswer});
    runTask(sips.refresh());

    ASSERT_TRUE(sips.balance());
    EXPECT_EQ(sips.balance()->sips, 75);
    EXPECT_EQ(sips.balance()->dailySips, 1000);
    EXPECT_EQ(sips.balance()->nextRefill, QDateTime(QDate(2030, 3, 5), QTime(17, 0), Qt::UTC));
    ASSERT_EQ(sips.balance()->limits.size(), 1);
    EXPECT_EQ(sips.balance()->limits.value("pro"), (SipsBalance::LimitBalance{200, 8}));
}

// The plans arrive in order, and each step checks the next index. A missing plan fails the
// comparison instead of crashing, because value() gives a default plan past the end of the list.
TEST_F(FreeSipsTest, EachReadingAndEachSpendingTurnPlansTheAllowanceNotice)
{
    QList<AllowanceResetPlan> plans;
    FreeSips planning{sleeps.function(), clock.source(), [&plans](const AllowanceResetPlan& plan) { plans.append(plan); }};
    signIn();
    const QDateTime refill(QDate(2030, 3, 5), QTime(17, 0), QTimeZone::utc());

    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, balanceAnswer});
    runTask(planning.refresh());
    EXPECT_EQ(plans.value(0), AllowanceResetPlan::schedule(refill)) << "75 of 1000 sips left";

    // An allowance of 0.5 is 50 sips, so the 75 held cover it and the reading plans full() instead
    // of a refill time.
    QByteArray full = balanceAnswer;
    full.replace(R"("daily_allowance":10)", R"("daily_allowance":0.5)");
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, full});
    runTask(planning.refresh());
    EXPECT_EQ(plans.value(1), AllowanceResetPlan::full());
    // The plan comes at once from the balance already held. The pause before the next read never
    // runs out in this test, so no further reading adds a plan and shifts the indexes.
    planning.afterTurn(true);
    EXPECT_EQ(plans.value(2), AllowanceResetPlan::leave()) << "more than the daily allowance is left";

    QByteArray stale = balanceAnswer;
    stale.replace("2030-03-05T17:00:00Z", "2020-03-05T17:00:00Z");
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, stale});
    runTask(planning.refresh());
    // Midnight as the time of day, together with later than now and at most one day ahead, leaves
    // just one possible moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(plans.value(3).kind, AllowanceResetPlan::Kind::schedule);
    EXPECT_EQ(plans.value(3).at.time(), QTime(0, 0)) << "a refill time past is the next midnight in UTC";
    EXPECT_GT(plans.value(3).at, now);
    EXPECT_LE(plans.value(3).at, now.addDays(1));

    QByteArray noAllowance = balanceAnswer;
    noAllowance.replace(R"("daily_allowance":10)", R"("daily_allowance":null)");
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, noAllowance});
    runTask(planning.refresh());
    EXPECT_EQ(plans.value(4), AllowanceResetPlan::cancel());
    // Five plans so far: four from readings and one from the spending turn.
    planning.afterTurn(false);
    EXPECT_EQ(plans.size(), 5) << "a turn that spent nothing plans nothing";
}

// Counts reads across the life of an account: one at start, one when stale, one for the repeated
// announcement and one for the new account, four in all. Signing out adds none.
TEST_F(FreeSipsTest, FollowsTheAccountAndReadsAgainWhenTheLastReadIsThirtySecondsOld)
{
    signIn();
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, balanceAnswer});
    sips.start();
    ASSERT_TRUE(waitUntil([&] { return sips.balance().has_value(); }));
    EXPECT_EQ(sips.accountID(), QStringLiteral("7"));
    EXPECT_EQ(balanceReads(), 1);

    clock.advance(29s);
    sips.refreshIfStale();
    // Gives a read started by mistake the chance to go out before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(balanceReads(), 1);
    clock.advance(1s);
    // At exactly 30 seconds the reading is stale. The second call comes while the first read is
    // still under way and must not start another.
    sips.refreshIfStale();
    sips.refreshIfStale();
    ASSERT_TRUE(waitUntil([&] { return balanceReads() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(balanceReads(), 2);

    // The same account announced again keeps what is shown and reads again.
    AppNotifications::shared().postVoskAuthDidChange();
    EXPECT_TRUE(sips.balance().has_value());
    ASSERT_TRUE(waitUntil([&] { return balanceReads() == 3; }));

    // Another account starts from nothing.
    signIn(1800, QStringLiteral(R"({"id":"8"})"));
    // The new ID and the empty balance are checked before the event loop runs again, so the old
    // account's sips are gone before the new read is answered.
    sips.accountChanged();
    EXPECT_EQ(sips.accountID(), QStringLiteral("8"));
    EXPECT_FALSE(sips.balance().has_value());
    ASSERT_TRUE(waitUntil([&] { return sips.balance().has_value(); }));

    VoskAuth::clearSession();
    ASSERT_TRUE(waitUntil([&] { return !sips.accountID().has_value(); }));
    EXPECT_FALSE(sips.balance().has_value());
    // Old enough to be stale, but with no account there is nothing to read.
    clock.advance(60s);
    sips.refreshIfStale();
    QCoreApplication::processEvents();
    EXPECT_EQ(balanceReads(), 4);
}

// Keeping the old balance is right only while the account is still signed in; a refresh without a
// session must empty it.
TEST_F(FreeSipsTest, AFailedReadKeepsTheBalanceAndSignedOutItIsCleared)
{
    signIn();
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, balanceAnswer});
    runTask(sips.refresh());
    const auto read = sips.balance();
    ASSERT_TRUE(read);

    // An answer lacking three of its four balance fields and an empty body both come with status
    // 200, so success is judged by the content too. Missing amounts are not taken as zero.
    for (const QByteArray& body : {QByteArray(R"({"initial_free_balance":1})"), QByteArray()}) {
        backend.enqueue("GET", FreeSips::balancePath, 200, body);
        runTask(sips.refresh());
        EXPECT_EQ(sips.balance(), read);
    }
    backend.enqueue("GET", FreeSips::balancePath, 500, R"({"error":"down"})");
    runTask(sips.refresh());
    EXPECT_EQ(sips.balance(), read);
    EXPECT_TRUE(logsMention(QStringLiteral("Sips could not be read")));
    EXPECT_TRUE(logsMention(QStringLiteral("free_sips_refresh")));

    VoskAuth::clearSession();
    runTask(sips.refresh());
    EXPECT_FALSE(sips.balance());
}

// The first read would give 900 sips but answers 300 ms late; the second gives 75 and finishes
// first. The late answer must not replace it.
TEST_F(FreeSipsTest, AReadThatAnotherReadOvertookIsDropped)
{
    signIn();
    backend.enqueue("GET", FreeSips::balancePath,
                    testsupport::FakeVoskBackend::Answer::delayed(200, R"({"initial_free_balance":9,"periodic_free_balance":0,"subscription_balance":0,"purchased_balance":0})", 300ms));
    QCoro::Task<> slow = sips.refresh();
    // The second answer is queued only once the first request has arrived, otherwise the two reads
    // could take each other's answers.
    ASSERT_TRUE(waitUntil([&] { return balanceReads() == 1; }));
    backend.enqueue("GET", FreeSips::balancePath, 200, balanceAnswer);
    runTask(sips.refresh());
    runTask(std::move(slow));
    ASSERT_TRUE(sips.balance());
    EXPECT_EQ(sips.balance()->sips, 75) << "the newer reading stays";
}

TEST_F(FreeSipsTest, AfterATurnTheBalanceIsReadAgainTwoSecondsLaterOnlyWhenSignedIn)
{
    sips.afterTurn(true);
    EXPECT_TRUE(sleeps.sleeps().empty()) << "nobody signed in";

    signIn();
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, balanceAnswer});
    // A turn that spent nothing still leads to a read; the argument matters for the notice, not
    // for this.
    sips.afterTurn(false);
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 2s);
    EXPECT_FALSE(waitUntil([&] { return balanceReads() > 0; }, 50ms)) << "not before the pause";

    sleeps.runOut(0);
    EXPECT_TRUE(waitUntil([&] { return sips.balance().has_value(); }));
    EXPECT_EQ(balanceReads(), 1);
}

// A tier counts as used up when sips are left overall and the tier has no more than that: 500 of
// 500 blocks, 501 of 500 does not. With 0 sips left the whole allowance is the reason, so no tier
// is named and the general message is shown.
TEST_F(FreeSipsTest, ATierIsUsedUpWhenItsOwnLimitBindsBeforeTheAllowance)
{
    struct Case {
        const char* what;
        qint64 sips;
        qint64 tierLeft;
        std::optional<QString> model;
        bool usedUp;
    };
    const std::vector<Case> cases{
        {"tier left equals the balance", 500, 500, QStringLiteral("pro-x"), true},
        {"tier spent", 500, 0, QStringLiteral("pro-x"), true},
        {"balance binds first", 500, 501, QStringLiteral("pro-x"), false},
        {"nothing left at all", 0, 0, QStringLiteral("pro-x"), false},
        {"model without a tier", 500, 0, QStringLiteral("open-b"), false},
        {"no model", 500, 0, std::nullopt, false},
    };
    EXPECT_FALSE(sips.usedUpTier(QStringLiteral("pro-x"))) << "no balance read";
    for (const Case& check : cases) {
        SCOPED_TRACE(check.what);
        SipsBalance balance;
        balance.sips = check.sips;
        balance.dailySips = 1000;
        balance.limits.insert("pro", {1000, check.tierLeft});
        // Sets the balance without a session or a request, so each case starts from known numbers.
        sips.publish(balance);
        EXPECT_EQ(sips.usedUpTier(check.model), check.usedUp ? std::optional(ModelLimit{"pro", "Pro"}) : std::nullopt);
        EXPECT_EQ(sips.limitMessage(check.model),
                  check.usedUp ? QStringLiteral("You've used today's allowance for Pro models.")
                               : QStringLiteral("You've used all of today's allowance."));
    }
}

} // namespace
} // namespace vosk
