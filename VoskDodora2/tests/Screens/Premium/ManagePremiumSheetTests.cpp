/*
 * Runs the premium sheet against a fake backend that serves the plan, the balance and the cancel
 * request, and checks what the sheet shows, sends and logs. Opening the sheet starts its reads, so
 * a test sets the backend's answers first, opens, waits for loading to end and then looks at the
 * labels. Unsubscribing goes through a confirmation box and then either posts to the backend or
 * turns to the App Store, depending on the plan record. Fades and the rolling count are stepped
 * with a manual clock where a test looks at them midway.
 */
#include "Screens/Premium/ManagePremiumSheet.h"

#include "Core/Accounts/AppStoreSubscriptions.h"
#include "Core/Accounts/PremiumSubscription.h"
#include "Views/Controls/DepartingSnapshot.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/NumericTextLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Support/ManualAnimationClock.h"
#include "Support/ManualBootClock.h"
#include "Support/PinnedFont.h"
#include "Support/VoskBackendFixture.h"

#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeVoskBackend;
using testsupport::waitUntil;

// The same paths set up the answers and count the requests, so a count refers to exactly the route
// that was answered.
const QString planSheetSubscriptionPath = QStringLiteral("payments/subscription");
const QString planSheetBalancePath = QStringLiteral("auth/me/balance");
const QString planSheetCancelPath = QStringLiteral("payments/cancel-subscription");

// The management action decides how unsubscribing runs: "stripe" posts the cancel request,
// "app_store_manage" goes to the App Store. The 20 credits per cycle appear in the sheet as 2,000
// sips, 100 to a credit.
QByteArray planSheetRecord(const QString& managementAction = QStringLiteral("stripe"))
{
    return QStringLiteral(R"({"plan_name":"Pro","credits_per_cycle":20,"status":"active",)"
                          R"("current_period_end":"2031-03-05T12:00:00.5Z","management_action":"%1"})")
        .arg(managementAction)
        .toUtf8();
}

// The other balances are zero, so the count shown comes from this argument alone: 12.5 credits
// read as 1,250 sips. arg() writes a plain %1 with a decimal point whatever the default locale,
// which keeps the JSON valid.
QByteArray planSheetBalance(double subscriptionCredits)
{
    return QStringLiteral(R"({"initial_free_balance":0,"periodic_free_balance":0,)"
                          R"("subscription_balance":%1,"purchased_balance":0})")
        .arg(subscriptionCredits)
        .toUtf8();
}

// An App Store that has no window to show its settings over, or one whose
// settings cannot open on this computer.
class FailingPlanAppStore : public AppStoreSubscriptions {
public:
    explicit FailingPlanAppStore(bool hasWindow)
        : m_hasWindow(hasWindow)
    {
    }
    bool hasForegroundActiveScene() const override { return m_hasWindow; }
    // The co_return is never reached, but it makes this function a coroutine. The exception is
    // therefore kept in the task and comes out where the task is awaited; without it the call
    // itself would throw.
    QCoro::Task<> showManageSubscriptions() override
    {
        throw AppStoreUnavailableError();
        co_return;
    }

private:
    bool m_hasWindow;
};

// The box may be missing, or still exist but be hidden after an answer; both count as not asking.
bool planSheetAsking(const ManagePremiumSheet& sheet)
{
    return sheet.confirmation() && sheet.confirmation()->isVisible();
}

// Matches the whole button text and returns null when no button has it, so a caller that clicks
// the result directly relies on the box offering that choice.
QPushButton* planSheetButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Visibility is taken relative to the root, so a label inside a hidden section doesn't count even
// if the label itself was never hidden. The text must match in full.
bool planSheetShows(const QWidget* root, const QString& text)
{
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    return false;
}

// The sheet over the plan routes of the backend on loopback, signed in.
class ManagePremiumSheetTest : public testing::VoskBackendFixture {
protected:
    ManagePremiumSheetTest()
    {
        // The expected texts hold English dates and grouped digits, such as "March 5, 2031" and
        // "1,250". previousLocale was initialised before this body runs, so it still holds the
        // former default for the destructor.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        backend.setStandingAnswer("GET", planSheetSubscriptionPath, FakeVoskBackend::Answer(200, planSheetRecord()));
        backend.setStandingAnswer("GET", planSheetBalancePath, FakeVoskBackend::Answer(200, planSheetBalance(12.5)));
        backend.setStandingAnswer(
            "POST", planSheetCancelPath, FakeVoskBackend::Answer(200, R"({"canceled_at_period_end":true})"));
        signIn(1800, QStringLiteral(R"({"id":"42"})"));
        window.resize(900, 700);
        window.show();
    }
    ~ManagePremiumSheetTest() override
    {
        // The sheet goes first, while the plan it points to, its parent window and the English
        // locale are all still in place.
        sheet.reset();
        QLocale::setDefault(previousLocale);
    }

    ManagePremiumSheet& open(std::shared_ptr<AppStoreSubscriptions> appStore = AppStoreSubscriptions::platform())
    {
        // The old sheet holds a raw pointer to the old plan, so it must be gone before the plan is
        // replaced. References returned by an earlier open() end here too.
        sheet.reset();
        plan = std::make_unique<PremiumSubscription>(clock.source(), std::move(appStore));
        ManagePremiumSheet::Services services{
            plan.get(), [] {
                // The second name looks like a markup tag on purpose: it shows whether a label
                // displays names as typed.
                return QStringList{QStringLiteral("Alpha"), QStringLiteral("<mail@host>")};
            }};
        sheet = std::make_unique<ManagePremiumSheet>(&window, services);
        sheet->open();
        return *sheet;
    }

    // Waits for the loading flag only. Several tests poll again for the plan's own words
    // afterwards, instead of taking the flag as proof that they show.
    void waitForLoad()
    {
        ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
    }

    // The click returns without waiting for an answer, so the caller gets the open box and presses
    // its buttons itself.
    QMessageBox* askToUnsubscribe()
    {
        sheet->unsubscribeButton()->click();
        return sheet->confirmation();
    }

    QLocale previousLocale;
    testing::PinnedFont font;
    testing::ManualBootClock clock;
    QWidget window;
    std::unique_ptr<PremiumSubscription> plan;
    std::unique_ptr<ManagePremiumSheet> sheet;
};

TEST_F(ManagePremiumSheetTest, TheBalanceCardGoesFromLoadingToTheCount)
{
    // At 100 sips to a credit, 12.5 gives 1,250 and 0.01 gives 1, the one count in the singular; 0
    // takes the plural.
    const struct {
        double credits;
        const char* shown;
    } balances[] = {{12.5, "1,250 sips"}, {0.01, "1 sip"}, {0, "0 sips"}};
    for (const auto& row : balances) {
        // The delay of 200 ms keeps the read running while the spinner and the hidden count are
        // checked; an immediate answer could end that state first.
        backend.setStandingAnswer(
            "GET", planSheetBalancePath, FakeVoskBackend::Answer::delayed(200, planSheetBalance(row.credits), 200ms));
        ManagePremiumSheet& shown = open();
        EXPECT_TRUE(shown.isLoading());
        EXPECT_TRUE(shown.balanceSpinner()->isVisibleTo(&shown)) << row.shown;
        EXPECT_FALSE(shown.sipsLabel()->isVisibleTo(&shown));
        waitForLoad();
        EXPECT_FALSE(shown.balanceSpinner()->isVisibleTo(&shown));
        EXPECT_TRUE(shown.sipsLabel()->isVisibleTo(&shown));
        EXPECT_EQ(shown.sipsLabel()->text(), QString::fromUtf8(row.shown));
        EXPECT_TRUE(planSheetShows(&shown, QStringLiteral("remaining")));
        // The plan was read beside the balance: its refill date and its sections show.
        EXPECT_TRUE(waitUntil([&] {
            return shown.balanceSubline()->text() == QStringLiteral("Refills to 2,000 sips on March 5, 2031.");
        })) << shown.balanceSubline()->text().toStdString();
        EXPECT_TRUE(planSheetShows(&shown, QStringLiteral("If You Stay Subscribed")));
        EXPECT_FALSE(shown.endedLabel()->isVisibleTo(&shown));
    }
}

TEST_F(ManagePremiumSheetTest, AFailedFirstReadOffersRefreshAndAKnownCountOutlivesLaterFailures)
{
    // A queued answer is used once and before the standing one: the first read fails, and the
    // refresh further down gets the 12.5 credits.
    backend.enqueue("GET", planSheetBalancePath, 500, R"({"detail":"down"})");
    ManagePremiumSheet& shown = open();
    waitForLoad();
    EXPECT_TRUE(shown.balanceFailure()->isVisibleTo(&shown));
    EXPECT_EQ(shown.balanceFailure()->text(), QStringLiteral("Your sips couldn't load. Try again."));
    EXPECT_TRUE(shown.refreshButton()->isVisibleTo(&shown));
    EXPECT_FALSE(shown.balanceSpinner()->isVisibleTo(&shown));
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(QStringLiteral("premium_sips"));
    ASSERT_EQ(logged.size(), 1);
    // A failed read is only a warning, unlike a failed unsubscribe, which is logged as an error.
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, QStringLiteral("Sips could not be read"));
    EXPECT_FALSE(logged[0].field(QStringLiteral("error")).isEmpty());

    shown.refreshButton()->click();
    // The button is off as soon as the new read starts, so a second click can't start another
    // beside it.
    EXPECT_FALSE(shown.refreshButton()->isEnabled());
    waitForLoad();
    EXPECT_FALSE(shown.balanceFailure()->isVisibleTo(&shown));
    EXPECT_EQ(shown.sipsLabel()->text(), QStringLiteral("1,250 sips"));

    // This failure comes after a count is known, so the sheet keeps 1,250 sips and shows no
    // failure text.
    backend.enqueue("GET", planSheetBalancePath, 500, "{}");
    shown.load();
    waitForLoad();
    // Three reads in all: the failed first one, the refresh, and this failed reload.
    EXPECT_EQ(backend.count("GET", planSheetBalancePath), 3);
    EXPECT_FALSE(shown.balanceFailure()->isVisibleTo(&shown));
    EXPECT_EQ(shown.sipsLabel()->text(), QStringLiteral("1,250 sips"));
    // The second failure is kept from the user but still logged.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("premium_sips")).size(), 2);
}

TEST_F(ManagePremiumSheetTest, UnsubscribingAsksFirstAndHoldsTheSheetWhileItRuns)
{
    ManagePremiumSheet& shown = open();
    waitForLoad();

    QMessageBox* question = askToUnsubscribe();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Unsubscribe from Premium?"));
    EXPECT_EQ(question->informativeText(),
        QStringLiteral("You won't be able to subscribe again, and top-ups are no longer available to purchase. "
                       "Premium Models and your subscription's sips last until March 5, 2031."));
    ASSERT_NE(planSheetButton(question, QStringLiteral("Unsubscribe")), nullptr);
    planSheetButton(question, QStringLiteral("Stay Subscribed"))->click();
    ASSERT_TRUE(waitUntil([&] { return !planSheetAsking(shown); }));
    // Staying subscribed must close the question without sending anything.
    EXPECT_EQ(backend.count("POST", planSheetCancelPath), 0);

    // The 300 ms delay holds the request open while the locked state of the sheet is checked.
    backend.setStandingAnswer("POST", planSheetCancelPath,
        FakeVoskBackend::Answer::delayed(200, R"({"canceled_at_period_end":true})", 300ms));
    question = askToUnsubscribe();
    ASSERT_NE(question, nullptr);
    planSheetButton(question, QStringLiteral("Unsubscribe"))->click();
    EXPECT_TRUE(shown.isUnsubscribing());
    EXPECT_FALSE(shown.unsubscribeButton()->isEnabled());
    EXPECT_TRUE(shown.closeButton()->fields().isDisabled);
    // Closing is refused while the request runs, so its outcome still has a sheet to appear in.
    // The same call works again at the end, once the request is over.
    shown.reject();
    EXPECT_TRUE(shown.isVisible());
    // A second request while one runs is refused.
    shown.unsubscribeButton()->click();
    EXPECT_FALSE(planSheetAsking(shown));

    ASSERT_TRUE(waitUntil([&] { return !shown.isUnsubscribing(); }));
    // Exactly one request: the declined question and the click made during the run added none.
    EXPECT_EQ(backend.count("POST", planSheetCancelPath), 1);
    EXPECT_TRUE(planSheetShows(&shown, QStringLiteral("You've Unsubscribed")));
    EXPECT_FALSE(planSheetShows(&shown, QStringLiteral("If You Stay Subscribed")));
    EXPECT_FALSE(shown.unsubscribeButton()->isVisibleTo(&shown));
    // With the plan cancelled, the same date is told as an end and no longer as a refill.
    EXPECT_EQ(shown.balanceSubline()->text(), QStringLiteral("Your subscription ends on March 5, 2031."));
    EXPECT_FALSE(shown.closeButton()->fields().isDisabled);
    shown.reject();
    EXPECT_FALSE(shown.isVisible());
}

TEST_F(ManagePremiumSheetTest, ThePlanAreaCrossFadesWhenThePlanChangesWhatItTells)
{
    // The clock isn't handed to the sheet, yet advancing it moves the sheet's fades. It is built
    // before the sheet opens, so the very first fade already runs on it.
    testing::ManualAnimationClock animationClock;
    ManagePremiumSheet& shown = open();
    waitForLoad();
    ASSERT_TRUE(waitUntil([&] { return planSheetShows(&shown, QStringLiteral("If You Stay Subscribed")); }));
    // A QPointer turns null when its object is deleted, which lets the test see that the snapshot
    // is really gone and not merely hidden.
    const QPointer<DepartingSnapshot> ended = shown.departingPlan();
    ASSERT_FALSE(ended.isNull()) << "the first read replaces the ended plan's words";
    animationClock.advance(1s);
    // Objects given to deleteLater() wait for a DeferredDelete event. Sending that event type
    // explicitly deletes them now, without returning to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ended.isNull());

    planSheetButton(askToUnsubscribe(), QStringLiteral("Unsubscribe"))->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.isUnsubscribing(); }));
    ASSERT_TRUE(planSheetShows(&shown, QStringLiteral("You've Unsubscribed")));
    const QPointer<DepartingSnapshot> active = shown.departingPlan();
    ASSERT_FALSE(active.isNull()) << "the former sections fade out over the new";
    // The snapshot must lie exactly over the area that held the former sections, or the words
    // would jump as they start to fade.
    EXPECT_EQ(active->geometry().topLeft(), shown.sectionsBox()->parentWidget()->geometry().topLeft());
    EXPECT_EQ(active->offset(), QPointF()) << "they fade in place";
    animationClock.advance(100ms);
    // After 100 ms the fade must be strictly between its ends, which rules out both a jump to the
    // end and a fade that never started; one more second finishes it.
    EXPECT_GT(active->progress(), 0.0);
    EXPECT_LT(active->progress(), 1.0);
    animationClock.advance(1s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(active.isNull());
}

TEST_F(ManagePremiumSheetTest, ANewBalanceRollsTheCountOnItsSpring)
{
    testing::ManualAnimationClock animationClock;
    ManagePremiumSheet& shown = open();
    waitForLoad();
    EXPECT_EQ(shown.sipsLabel()->text(), QStringLiteral("1,250 sips"));
    EXPECT_TRUE(shown.sipsCount()->isRolling()) << "the first count rolls in";

    // The clock hasn't moved since the first count, so 13.5 credits, or 1,350 sips, arrive while
    // the first roll is still under way.
    backend.setStandingAnswer("GET", planSheetBalancePath, FakeVoskBackend::Answer(200, planSheetBalance(13.5)));
    shown.load();
    waitForLoad();
    // The label's text is already the new count before the clock advances; only the drawing rolls
    // towards it.
    EXPECT_EQ(shown.sipsLabel()->text(), QStringLiteral("1,350 sips"));
    animationClock.advance(100ms);
    EXPECT_TRUE(shown.sipsCount()->isRolling());
    EXPECT_GT(shown.sipsCount()->rollProgress(), 0.0);
    EXPECT_LT(shown.sipsCount()->rollProgress(), 1.0);
    animationClock.advance(1s);
    EXPECT_FALSE(shown.sipsCount()->isRolling());
}

TEST_F(ManagePremiumSheetTest, ABackendThatCancelsNothingLeavesThePlanAsItWas)
{
    // The request itself succeeds with status 200, but its body says that nothing was cancelled.
    // That is neither a cancelled plan nor an error to show.
    backend.setStandingAnswer(
        "POST", planSheetCancelPath, FakeVoskBackend::Answer(200, R"({"canceled_at_period_end":false})"));
    ManagePremiumSheet& shown = open();
    waitForLoad();
    planSheetButton(askToUnsubscribe(), QStringLiteral("Unsubscribe"))->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.isUnsubscribing(); }));
    EXPECT_EQ(backend.count("POST", planSheetCancelPath), 1);
    // The plan read after the answer settles what the sheet shows.
    EXPECT_TRUE(waitUntil([&] { return planSheetShows(&shown, QStringLiteral("If You Stay Subscribed")); }));
    EXPECT_EQ(shown.errorMessage(), std::nullopt);
}

TEST_F(ManagePremiumSheetTest, FailuresToUnsubscribeShowUnderTheButtonAndAreLogged)
{
    // The first row fails in the backend, the other two in the App Store. Those two differ only in
    // whether the store has a window, and each must give its own message.
    const struct {
        const char* managementAction;
        bool storeHasWindow;
        const char* shownText;
        bool appStore;
    } cases[] = {
        {"stripe", false, "Your subscription couldn't be cancelled. Check your connection and try again.", false},
        // No window to show the store's settings over.
        {"app_store_manage", false, "Your App Store subscriptions couldn't open. Try again.", true},
        // This computer has no App Store at all: said plainly, no retry asked for.
        {"app_store_manage", true,
            "Subscriptions bought in the App Store are managed on an Apple device; this computer cannot open them.",
            true},
    };
    for (const auto& row : cases) {
        // The log and the backend's counts last through all rows. The log is cleared so that one
        // entry can be expected per row, and the requests are compared with the count taken
        // before.
        logger->clear();
        backend.setStandingAnswer("GET", planSheetSubscriptionPath,
            FakeVoskBackend::Answer(200, planSheetRecord(QString::fromUtf8(row.managementAction))));
        // Queued only for the row that posts; the App Store rows send no cancel request, so the
        // answer would never be used.
        if (!row.appStore)
            backend.enqueue("POST", planSheetCancelPath, 502, "{}");
        const int cancelsBefore = backend.count("POST", planSheetCancelPath);
        ManagePremiumSheet& shown = open(std::make_shared<FailingPlanAppStore>(row.storeHasWindow));
        waitForLoad();
        if (row.appStore) {
            // Before anything fails, the footnote tells App Store buyers where they will finish;
            // the failure message later takes its place.
            EXPECT_EQ(shown.footnote()->text(),
                QStringLiteral("You bought it in the App Store, so you'll finish in your App Store subscriptions."));
        }
        QMessageBox* question = askToUnsubscribe();
        ASSERT_NE(question, nullptr);
        const QString confirm
            = row.appStore ? QStringLiteral("Unsubscribe in the App Store") : QStringLiteral("Unsubscribe");
        ASSERT_NE(planSheetButton(question, confirm), nullptr) << row.shownText;
        planSheetButton(question, confirm)->click();
        ASSERT_TRUE(waitUntil([&] { return !shown.isUnsubscribing(); }));

        EXPECT_EQ(shown.errorMessage(), QString::fromUtf8(row.shownText));
        EXPECT_TRUE(shown.footnote()->isVisibleTo(&shown));
        // The failure is shown in the footnote's own label, so the message and the label must
        // agree.
        EXPECT_EQ(shown.footnote()->text(), QString::fromUtf8(row.shownText));
        EXPECT_TRUE(shown.isVisible());
        // App Store rows must leave the backend alone: 0 new requests, against 1 for the plan it
        // cancels itself.
        EXPECT_EQ(backend.count("POST", planSheetCancelPath) - cancelsBefore, row.appStore ? 0 : 1);
        const QList<testsupport::CapturedEvent> logged
            = logger->eventsWithAction(QStringLiteral("premium_unsubscribe"));
        ASSERT_EQ(logged.size(), 1) << row.shownText;
        EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(logged[0].message, QStringLiteral("Unsubscribing failed"));
        EXPECT_EQ(logged[0].fields.value(QStringLiteral("app_store")).toBool(), row.appStore);

        // Asking again clears the failure.
        askToUnsubscribe();
        EXPECT_EQ(shown.errorMessage(), std::nullopt);
        EXPECT_FALSE(shown.footnoteLine()->isShown() && shown.footnote()->text() == QString::fromUtf8(row.shownText))
            << "the failure fades out or gives way to the App Store note";
        // Dismisses the question, so the next row starts with none open.
        shown.confirmation()->reject();
    }
}

TEST_F(ManagePremiumSheetTest, WithoutAPlanOnlyTheEndIsToldAndNamesShowAsTyped)
{
    // A JSON null with status 200 means that there is no plan, which is different from a read that
    // failed.
    backend.setStandingAnswer("GET", planSheetSubscriptionPath, FakeVoskBackend::Answer(200, "null"));
    ManagePremiumSheet& ended = open();
    waitForLoad();
    EXPECT_TRUE(ended.endedLabel()->isVisibleTo(&ended));
    EXPECT_EQ(ended.endedLabel()->text(), QStringLiteral("Your subscription has ended, and Premium Models with it."));
    EXPECT_FALSE(ended.unsubscribeButton()->isVisibleTo(&ended));
    // Without a plan there is no date to refill or end on, so the line is hidden; the sips are
    // still counted and shown.
    EXPECT_FALSE(ended.balanceSubline()->isVisibleTo(&ended));
    EXPECT_EQ(ended.sipsLabel()->text(), QStringLiteral("1,250 sips"));

    backend.setStandingAnswer("GET", planSheetSubscriptionPath, FakeVoskBackend::Answer(200, planSheetRecord()));
    // This destroys the first sheet, so "ended" must not be used from here on.
    ManagePremiumSheet& active = open();
    waitForLoad();
    const QString models = QStringLiteral("You keep Premium Models: Alpha and <mail@host>.");
    ASSERT_TRUE(waitUntil([&] { return planSheetShows(&active, models); }));
    // The wait above has proved that at least one label carries this text, so the loop can't pass
    // by finding nothing.
    for (const QLabel* label : active.findChildren<QLabel*>())
        if (label->text() == models) {
            // With automatic text detection the bracketed name could be taken for a tag and
            // vanish; plain text shows it as typed.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
}

} // namespace
} // namespace vosk
