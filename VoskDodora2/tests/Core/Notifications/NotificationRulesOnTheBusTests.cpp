/*
 * Runs the allowance notice and the completion controller together over a real
 * DesktopNotificationCenter, which talks to a fake notification service on a private bus. Control
 * goes from a plan or a controller call, through the center, to the service on its own thread, and
 * clicks come back through the tap handler into taps. The tests read what the service was told to
 * show, replace and close. Because posting and closing cross the bus, results are waited for
 * instead of read at once.
 */
#include "Core/Application/AppState.h"
#include "Core/Notifications/AllowanceResetNotification.h"
#include "Core/Notifications/AllowanceResetTiming.h"
#include "Core/Notifications/AllowanceResetWording.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Notifications/DesktopNotificationCenter.h"

#include "Support/FakeNotificationService.h"
#include "Support/PrivateSessionBus.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

// The days differ between plans so that each refill is a different moment, while UTC keeps the
// local time zone out of the result.
QDateTime tenInTheMorning(int day)
{
    return QDateTime(QDate(2025, 1, day), QTime(10, 0), QTimeZone::utc());
}

// The app's notification rules over the desktop's service on a bus of the
// test's own: the allowance notice on a clock the test sets, fired by the
// real timer a little over a second after it is planned.
class NotificationRulesOnTheBusTest : public ::testing::Test {
protected:
    // Skips where no private bus can be had. The order matters: the service must be registered and
    // running on its thread before the center, the controller and the allowance notice are built
    // on top of it.
    void SetUp() override
    {
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
        service = std::make_unique<FakeNotificationService>(bus.connect(QStringLiteral("service")));
        ASSERT_TRUE(service->registerOnBus());
        // The center waits for the service's answers, so the service answers from a thread of its own.
        service->moveToThread(&serviceThread);
        serviceThread.start();
        center = std::make_shared<DesktopNotificationCenter>(bus.connect(QStringLiteral("app")));
        center->setTapHandler([this](const QVariantMap& userInfo) { taps.append(userInfo); });
        controller = std::make_unique<CompletionNotificationController>(appState, center);
        // The fire time is worked out from the refill, the zone and this seed, so storing one up
        // front keeps it the same in every run.
        defaults->setValue(AllowanceResetNotification::seedKey, qint64(5));
        // The clock is read through a callback, so a test moves time by assigning to now. Delivery
        // goes through the controller's showNow, which is how the allowance notice comes under the
        // controller's rules.
        allowance = std::make_unique<AllowanceResetNotification>(AllowanceResetNotification::Services{
            [this] { return now; }, [] { return QTimeZone::utc(); }, &appState, [this] { return center; },
            [this](const LocalNotification& notification) { return controller->showNow(notification); }});
    }

    // Also runs after a skipped SetUp, where the thread was not started and wait returns at once.
    // Otherwise the thread has to end before the service that lives on it is destroyed with the
    // fixture.
    void TearDown() override
    {
        serviceThread.quit();
        serviceThread.wait();
    }

    // Plans the refill with the clock set a little before its fire time.
    void planShortlyBeforeItsTime(const QDateTime& refill, std::chrono::milliseconds ahead = 1200ms)
    {
        // The clock stands still at this value. With the default 1200 ms, the plan sees 1.2
        // seconds left and the real timer runs for that long.
        now = AllowanceResetTiming::fireTime(refill, QTimeZone::utc(), AllowanceResetNotification::seed())
                  .addMSecs(-ahead.count());
        allowance->apply(AllowanceResetPlan::schedule(refill));
        // Delivers what the planning has queued, so the plan is in place before the test goes on.
        QCoreApplication::sendPostedEvents();
    }

    // Waits for at least count notices, then demands exactly that many: a fourth one arriving with
    // the third makes notifiedTimes(3) false. A duplicate that comes later goes unseen here, so
    // tests that rule one out also wait past the fire time.
    bool notifiedTimes(qsizetype count) const
    {
        return waitUntil([this, count] { return service->notified.size() >= count; })
            && service->notified.size() == count;
    }

    // Long enough for a notice planned a little over a second ahead to have fired.
    static void waitPastAFireTime() { waitUntil([] { return false; }, 2500ms); }

    testsupport::ScopedUserDefaults defaults;
    PrivateSessionBus bus;
    QThread serviceThread;
    std::unique_ptr<FakeNotificationService> service;
    std::shared_ptr<DesktopNotificationCenter> center;
    AppState appState{false};
    std::unique_ptr<CompletionNotificationController> controller;
    QDateTime now;
    // Its callbacks use now, center and controller, which are declared earlier and therefore
    // destroyed after it.
    std::unique_ptr<AllowanceResetNotification> allowance;
    QList<QVariantMap> taps;
};

} // namespace

TEST_F(NotificationRulesOnTheBusTest, TheAllowanceNoticeFiresInTheFlavoursWordsAndIsReplacedNotDoubled)
{
    defaults->setValue(AllowanceResetNotification::flavorKey, QStringLiteral("chocolate"));
    planShortlyBeforeItsTime(tenInTheMorning(1));
    ASSERT_TRUE(notifiedTimes(1));
    const AllowanceResetWording::Wording first = AllowanceResetWording::of(tenInTheMorning(1), QStringLiteral("chocolate"));
    EXPECT_EQ(service->notified[0].summary, first.title);
    EXPECT_EQ(service->notified[0].body, first.body);
    // Zero means that the notice replaces nothing, as fits the first one shown.
    EXPECT_EQ(service->notified[0].replacesID, 0u);

    planShortlyBeforeItsTime(tenInTheMorning(2));
    ASSERT_TRUE(notifiedTimes(2));
    // The fake service gave the first notice the id 41, and the second post names that id.
    EXPECT_EQ(service->notified[1].replacesID, 41u) << "a re-plan replaces the shown notice";

    // The longer lead of 2000 ms leaves room to change the flavour and reword while the notice is
    // still waiting.
    planShortlyBeforeItsTime(tenInTheMorning(3), 2000ms);
    defaults->setValue(AllowanceResetNotification::flavorKey, QStringLiteral("boba"));
    allowance->reword();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(notifiedTimes(3));
    EXPECT_EQ(service->notified[2].summary, AllowanceResetWording::of(tenInTheMorning(3), QStringLiteral("boba")).title);
    EXPECT_EQ(service->notified[2].replacesID, 41u);
    // The 2500 ms wait outlasts the 2000 ms lead, so the notice with the old words would have
    // shown up by now had it still been planned.
    waitPastAFireTime();
    EXPECT_EQ(service->notified.size(), 3) << "the reworded notice took the waiting one's place";

    service->click(41);
    ASSERT_TRUE(waitUntil([this] { return !taps.isEmpty(); }));
    EXPECT_EQ(taps[0].value(QStringLiteral("kind")), QStringLiteral("allowance_reset"));
    EXPECT_FALSE(taps[0].contains(QStringLiteral("chatID")) || taps[0].contains(QStringLiteral("projectID")))
        << "a tap names nothing to open: it only brings the app forward";
}

TEST_F(NotificationRulesOnTheBusTest, NeitherTheAllowanceNorAPublishNoticeIsPostedWhileTheAppIsActive)
{
    appState.setActive(true);
    planShortlyBeforeItsTime(tenInTheMorning(1));
    controller->notifyPublished(QStringLiteral("p1.site"), QStringLiteral("p1"), QStringLiteral("Published — site"),
                                QStringLiteral("Live at site.example"));
    waitPastAFireTime();
    // Proves that the timer did fire, so the silence checked next comes from the app being active
    // and not from a plan still waiting.
    EXPECT_FALSE(allowance->timed().pending()) << "its time came";
    EXPECT_TRUE(service->notified.isEmpty());

    appState.setActive(false);
    controller->notifyPublished(QStringLiteral("p1.site"), QStringLiteral("p1"), QStringLiteral("Published — site"),
                                QStringLiteral("Live at site.example"));
    // Exactly one notice: the same publish call now goes through, and what was held back while the
    // app was active is not posted with it.
    EXPECT_TRUE(notifiedTimes(1));
}

TEST_F(NotificationRulesOnTheBusTest, AnIntegrationNeedingASignInIsAnnouncedAndTakenBackOnceSignedIn)
{
    QList<CompletionNotificationController::IntegrationSignIn> waiting;
    // The controller reads the list afresh through this callback, so changing waiting and syncing
    // again is enough to alter what it sees.
    controller->readIntegrationSignInsFrom([&waiting] { return waiting; });
    controller->start();
    waiting.append({QStringLiteral("linear"), QStringLiteral("Linear"), false});
    controller->syncIntegrationSignIns();
    ASSERT_TRUE(notifiedTimes(1));
    EXPECT_EQ(service->notified[0].summary, QStringLiteral("Sign in to Linear again"));

    waiting.clear();
    controller->syncIntegrationSignIns();
    // Signing in closes the very notice that was shown, by its id, and closes nothing else.
    EXPECT_TRUE(waitUntil([this] { return service->closed == QList<uint>{41}; }));
    // The callback refers to the local list while the controller belongs to the fixture and
    // outlives it, so the controller is stopped before the list goes.
    controller->stopForTesting();
}

TEST_F(NotificationRulesOnTheBusTest, AChatsForegroundNoticesGoOnceItsCompletionIsDelivered)
{
    // The chat's id is part of the identifier, which is how the notices of c1 can be told from
    // those of c2.
    ASSERT_TRUE(center->post({QStringLiteral("tarnwick.foreground.c1.run"), QStringLiteral("Running"), QString(), {}}));
    ASSERT_TRUE(center->post({QStringLiteral("tarnwick.foreground.c2.run"), QStringLiteral("Running"), QString(), {}}));
    controller->notifyTurnEnded(QStringLiteral("c1"), QStringLiteral("Garden"), QStringLiteral("All done."));
    // The two foreground notices come first, so the completion is the third, at index 2.
    ASSERT_TRUE(notifiedTimes(3));
    EXPECT_EQ(service->notified[2].summary, QStringLiteral("Finished \u2014 Garden"));
    EXPECT_TRUE(waitUntil([this] { return service->closed == QList<uint>{41}; })) << "chat c1's, not chat c2's";
}

} // namespace vosk::testing
