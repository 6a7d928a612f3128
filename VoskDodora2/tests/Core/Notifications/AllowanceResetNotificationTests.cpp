/*
 * Checks when the notice about a refilled allowance is delivered, which words it carries and how a
 * plan is added, replaced, reworded and withdrawn. The timing and wording tests call plain
 * functions of a refill time, a zone and a seed. The notification tests run on a clock, zone,
 * desktop and settings the fixture controls. There apply only records the plan and queues the
 * work, so a test calls runQueuedWork before it looks for a waiting notice or a counted event.
 */
#include "Core/Application/AppState.h"
#include "Core/Notifications/AllowanceResetNotification.h"
#include "Core/Notifications/AllowanceResetTiming.h"
#include "Core/Notifications/AllowanceResetWording.h"

#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"

#include "CapturingLogger.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// Builds the times in UTC so the expected values do not depend on the zone of the machine running
// the tests.
QDateTime utcAt(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// A fixed offset in seconds without summer time, so 2 gives 7200.
QTimeZone hoursFromUTC(int hours)
{
    return QTimeZone(hours * 3600);
}

// The work a call starts runs in a later turn of the event loop.
void runQueuedWork()
{
    QCoreApplication::sendPostedEvents();
}

// Delivery is allowed from 08:00 to 22:00 on the local clock, compared by hour and minute, which
// is why 22:00:59 still passes. A refill outside these hours moves to the next 09:00 local time:
// midnight UTC is 02:00 at UTC+2, and 09:00 there is 07:00 UTC.
TEST(AllowanceResetTimingTests, TheNotificationWaitsForTheMorningOutsideEightToTenInTheLocalZone)
{
    const QDateTime midnight = utcAt(2025, 1, 1, 0);
    struct Case {
        const char* what;
        QDateTime refill;
        QTimeZone zone;
        QDateTime delivery;
    };
    const QList<Case> cases{
        {"02:00 at UTC+2 waits for 09:00 there", midnight, hoursFromUTC(2), utcAt(2025, 1, 1, 7)},
        {"19:00 the day before at UTC-5 is inside", midnight, hoursFromUTC(-5), midnight},
        {"exactly 09:00 at UTC+9 is inside", midnight, hoursFromUTC(9), midnight},
        {"22:00 is still inside", utcAt(2025, 1, 1, 22), QTimeZone::utc(), utcAt(2025, 1, 1, 22)},
        {"22:00:59 counts as 22:00", utcAt(2025, 1, 1, 22, 0, 59), QTimeZone::utc(), utcAt(2025, 1, 1, 22, 0, 59)},
        {"22:01 waits for the next morning", utcAt(2025, 1, 1, 22, 1), QTimeZone::utc(), utcAt(2025, 1, 2, 9)},
        {"07:59 waits for the same morning", utcAt(2025, 1, 1, 7, 59), QTimeZone::utc(), utcAt(2025, 1, 1, 9)},
        {"08:00 is inside", utcAt(2025, 1, 1, 8), QTimeZone::utc(), utcAt(2025, 1, 1, 8)},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AllowanceResetTiming::deliveryDate(test.refill, test.zone), test.delivery) << test.what;

    // A day on which the clocks go forward in the morning's zone.
    const QTimeZone berlin("Europe/Berlin");
    // The zone comes from the time zone data of the machine, and without it the check below would
    // say nothing about summer time.
    ASSERT_TRUE(berlin.isValid());
    // The refill falls at 01:00 local winter time, one hour before the clocks change. Adding eight
    // hours would give 10:00 summer time, so 09:00 has to be set as a local time and converted
    // afterwards.
    EXPECT_EQ(AllowanceResetTiming::deliveryDate(utcAt(2025, 3, 30, 0), berlin), utcAt(2025, 3, 30, 7))
        << "09:00 summer time is 07:00 UTC";
}

// The next reset lies strictly after the given moment, so an exact midnight gives the one a day
// later. A time in another zone is first converted to UTC.
TEST(AllowanceResetTimingTests, TheResetIsTheNextMidnightInUTCAndTheTriggerWaitsAtLeastASecond)
{
    EXPECT_EQ(AllowanceResetTiming::nextResetDate(utcAt(2025, 1, 1, 0)), utcAt(2025, 1, 2, 0)) << "midnight gives the next";
    EXPECT_EQ(AllowanceResetTiming::nextResetDate(utcAt(2024, 12, 31, 23, 59, 59)), utcAt(2025, 1, 1, 0));
    EXPECT_EQ(AllowanceResetTiming::nextResetDate(QDateTime(QDate(2025, 1, 1), QTime(1, 0), hoursFromUTC(2))),
              utcAt(2025, 1, 1, 0))
        << "01:00 at UTC+2 is 23:00 UTC the day before";

    const QDateTime now = utcAt(2025, 1, 1, 12);
    // Half a second ahead and half a minute late both become 1000 ms, since a trigger needs a
    // positive time to wait.
    EXPECT_EQ(AllowanceResetTiming::triggerInterval(now.addMSecs(500), now), 1000ms);
    EXPECT_EQ(AllowanceResetTiming::triggerInterval(now.addSecs(-30), now), 1000ms);
    EXPECT_EQ(AllowanceResetTiming::triggerInterval(now.addSecs(90), now), 90000ms);
}

TEST(AllowanceResetTimingTests, TheDayPicksTheWordsAndTheSeedTheOffset)
{
    const QDateTime refill = utcAt(2025, 1, 1, 0);
    // Whole days since 1970 in UTC: 1735689600 s / 86400 s = 20089.
    EXPECT_EQ(AllowanceResetTiming::dayNumber(refill), 20089);
    EXPECT_EQ(AllowanceResetTiming::jitter(refill, 0), 2590s);
    EXPECT_EQ(AllowanceResetWording::of(refill, QStringLiteral("classic")),
              (AllowanceResetWording::Wording{QStringLiteral("Psst, your nolt is back 🫗"),
                                              QStringLiteral("A fresh day of allowance is in your bottle. What's next on your list?")}));
    EXPECT_EQ(AllowanceResetWording::of(refill, QStringLiteral("boba")).title, QStringLiteral("It's boba o'clock 🧋"));
    // Flavour names are matched by exact case, so a capital letter already makes the name unknown.
    EXPECT_EQ(AllowanceResetWording::of(refill, QStringLiteral("Boba")).title, QStringLiteral("Psst, your nolt is back 🫗"))
        << "an unknown flavour text speaks as classic";
    EXPECT_EQ(AllowanceResetWording::themeName(QStringLiteral("mint")), QStringLiteral("classic"));
    EXPECT_EQ(AllowanceResetWording::themeName(QStringLiteral("icedMatcha")), QStringLiteral("icedMatcha"));

    // Before 1970 the remainders stay in the tables.
    const QDateTime early = utcAt(1969, 12, 31, 0);
    EXPECT_EQ(AllowanceResetTiming::dayNumber(early), -1);
    EXPECT_EQ(AllowanceResetWording::of(early, QStringLiteral("classic")).title, QStringLiteral("Psst, your nolt is back 🫗"));

    const QDateTime tomorrow = refill.addDays(1);
    // The offset stays under an hour, so a notice moved to 09:00 still arrives before 10:00.
    EXPECT_LT(AllowanceResetTiming::jitter(tomorrow, 0), 3600s);
    EXPECT_EQ(AllowanceResetTiming::jitter(refill.addSecs(3600), 0), 2590s) << "the same for the whole refill day";
    // The full chain: 00:00 UTC is 02:00 local, it waits for 09:00, which is 07:00 UTC, and 2590 s
    // later it fires at 07:43:10 UTC.
    EXPECT_EQ(AllowanceResetTiming::fireTime(refill, hoursFromUTC(2), 0), utcAt(2025, 1, 1, 7).addSecs(2590));
}

// A notification over a recording desktop, on a clock and in a zone the test sets.
class AllowanceResetNotificationTest : public ::testing::Test {
protected:
    AllowanceResetNotificationTest()
    {
        // Seed 0 fixes the offset at 2590 s for the refill used here, so the tests can name exact
        // fire times. It is written after the notification is built, which works because the seed
        // is read when a plan is made.
        defaults->setValue(AllowanceResetNotification::seedKey, qint64(0));
    }

    // The clock, zone and desktop are handed over as functions that read the fixture's members at
    // each call, so a test can change them after the notification has been built.
    AllowanceResetNotification::Services services()
    {
        return {[this] { return now; }, [this] { return zone; }, &appState, [this] { return desktop; },
                [this](const LocalNotification& shownNow) {
                    shown.append(shownNow);
                    return showAccepted;
                }};
    }

    QList<RecordingAnalyticsClient::Event> scheduledEvents()
    {
        return analytics.client().events(QStringLiteral("notification_scheduled"));
    }

    // An empty text means that nothing is waiting.
    QString pendingTitle() const
    {
        const auto& pending = notification.timed().pending();
        return pending ? pending->title : QString();
    }

    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState{false};
    QDateTime now = utcAt(2024, 12, 31, 12);
    QTimeZone zone = hoursFromUTC(2);
    QList<LocalNotification> shown;
    // The answer the desktop gives when a notice is shown; false plays a refusal.
    bool showAccepted = true;
    // Must stay below the members that services refers to, so they exist before it and are still
    // there while it is destroyed.
    AllowanceResetNotification notification{services()};
    const QDateTime refill = utcAt(2025, 1, 1, 0);
};

TEST_F(AllowanceResetNotificationTest, AScheduleWaitsForTheMorningWithTheFlavoursWordsAndIsCountedOnce)
{
    defaults->setValue(AllowanceResetNotification::flavorKey, QStringLiteral("strawberry"));
    notification.apply(AllowanceResetPlan::schedule(refill));
    EXPECT_FALSE(notification.timed().pending()) << "the request is added in a later turn";
    // Repeats the plan while the first one is still queued, the moment at which a missing check
    // for the same refill would add and count it twice.
    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();

    const auto& pending = notification.timed().pending();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->identifier, QStringLiteral("tarnwick.allowance.reset"));
    EXPECT_EQ(pending->title, QStringLiteral("Sweet, pink and full again 🍓"));
    EXPECT_EQ(pending->body, QStringLiteral("A fresh day of allowance is in your bottle. What's next on your list?"));
    EXPECT_EQ(pending->userInfo, (QVariantMap{{QStringLiteral("kind"), QStringLiteral("allowance_reset")},
                                              {QStringLiteral("refill"), 1735689600.0}}));
    const QDateTime fire = utcAt(2025, 1, 1, 7).addSecs(2590);
    // The wait runs from 12:00 on 31 December to 07:43:10 the next day: 70990 s. The event below
    // reports this as 1183 whole minutes.
    EXPECT_EQ(notification.timed().interval(), std::chrono::milliseconds(now.msecsTo(fire)));

    const auto events = scheduledEvents();
    ASSERT_EQ(events.size(), 1) << "the same refill twice is one plan";
    EXPECT_EQ(events[0].properties, (QVariantMap{{QStringLiteral("kind"), QStringLiteral("allowance_reset")},
                                                 {QStringLiteral("theme"), QStringLiteral("strawberry")},
                                                 {QStringLiteral("minutes_ahead"), qint64(now.secsTo(fire) / 60)},
                                                 {QStringLiteral("held"), true},
                                                 {QStringLiteral("app_active"), false}}));

    // At UTC-5 the next refill falls at 19:00, inside the allowed hours, so this notice is not
    // held for the morning.
    zone = hoursFromUTC(-5);
    const QDateTime later = refill.addDays(1);
    notification.apply(AllowanceResetPlan::schedule(later));
    runQueuedWork();
    ASSERT_TRUE(notification.timed().pending());
    EXPECT_EQ(notification.timed().pending()->userInfo.value(QStringLiteral("refill")), double(later.toSecsSinceEpoch()))
        << "another refill takes the identifier over";
    ASSERT_EQ(scheduledEvents().size(), 2);
    EXPECT_EQ(scheduledEvents()[1].properties.value(QStringLiteral("held")), false) << "19:00 at UTC-5";
}

// A missing permission is an ordinary state and is not logged. The plan has to be forgotten, or
// the second apply for the same refill would be taken for a repeat and do nothing.
TEST_F(AllowanceResetNotificationTest, WithoutPermissionNothingWaitsAndALaterReadingTriesAgain)
{
    testsupport::ScopedCapturingLogger logger;
    desktop->authorizationState = NotificationCenter::Authorization::denied;
    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();
    EXPECT_FALSE(notification.timed().pending());
    EXPECT_FALSE(notification.scheduledRefill()) << "the plan is forgotten";
    EXPECT_TRUE(scheduledEvents().isEmpty());
    EXPECT_TRUE(logger->events().isEmpty());

    desktop->authorizationState = NotificationCenter::Authorization::authorized;
    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();
    EXPECT_TRUE(notification.timed().pending());
    EXPECT_EQ(scheduledEvents().size(), 1);
}

// The add is still queued when the cancel arrives, so the queued work has to see that its plan is
// gone. Counting belongs to the add itself, which is why no event appears.
TEST_F(AllowanceResetNotificationTest, ACancelBeforeTheAddLeavesNothingWaitingAndNothingCounted)
{
    notification.apply(AllowanceResetPlan::schedule(refill));
    notification.apply(AllowanceResetPlan::cancel());
    runQueuedWork();
    EXPECT_FALSE(notification.timed().pending());
    EXPECT_TRUE(scheduledEvents().isEmpty());

    // Planned again, the same refill is added, then a cancel takes it back.
    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();
    ASSERT_TRUE(notification.timed().pending());
    notification.apply(AllowanceResetPlan::cancel());
    EXPECT_FALSE(notification.timed().pending());
    EXPECT_FALSE(notification.scheduledRefill());
}

// A full bottle normally makes the notice needless. It stays only when the refill has passed and
// the app is not active, because then the user has not yet seen the new allowance.
TEST_F(AllowanceResetNotificationTest, AFullBottleKeepsANoticeOfAPassedRefillOnlyWhileTheAppIsBehind)
{
    struct Case {
        const char* what;
        QDateTime now;
        bool active;
        bool keeps;
    };
    const QList<Case> cases{{"the refill still lies ahead", utcAt(2024, 12, 31, 12), false, false},
                            {"passed, app behind", utcAt(2025, 1, 1, 3), false, true},
                            {"passed, app active", utcAt(2025, 1, 1, 3), true, false}};
    for (const Case& test : cases) {
        AllowanceResetNotification planned(services());
        // Each case plans at noon the day before and only then moves the clock. 03:00 lies after
        // the refill at midnight but before the notice fires at 07:43:10, so it is still waiting.
        now = utcAt(2024, 12, 31, 12);
        planned.apply(AllowanceResetPlan::schedule(refill));
        runQueuedWork();
        now = test.now;
        appState.setActive(test.active);
        planned.apply(AllowanceResetPlan::full());
        EXPECT_EQ(planned.timed().pending().has_value(), test.keeps) << test.what;
        EXPECT_EQ(planned.scheduledRefill().has_value(), test.keeps) << test.what;
    }
}

// Covers a rewording with nothing waiting, with a notice waiting, followed by a cancel, and after
// the fire time.
TEST_F(AllowanceResetNotificationTest, RewordingGivesTheWaitingNoticeTheNewFlavourAtTheSameFireTime)
{
    notification.reword();
    runQueuedWork();
    EXPECT_FALSE(notification.timed().pending()) << "nothing waits, nothing happens";

    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();
    const auto interval = notification.timed().interval();
    EXPECT_EQ(pendingTitle(), QStringLiteral("Psst, your nolt is back 🫗"));

    defaults->setValue(AllowanceResetNotification::flavorKey, QStringLiteral("matcha"));
    // A minute passes so the test can tell a kept fire time from a restarted wait: the interval
    // must shrink from 70990 s to 70930 s.
    now = now.addSecs(60);
    notification.reword();
    runQueuedWork();
    EXPECT_EQ(pendingTitle(), QStringLiteral("Whisked and waiting for you 🍵"));
    EXPECT_EQ(notification.timed().interval(), interval - 60s) << "the same fire time";
    EXPECT_EQ(scheduledEvents().size(), 1) << "rewording is not counted";

    // A cancel after the call wins over the rewording.
    defaults->setValue(AllowanceResetNotification::flavorKey, QStringLiteral("banana"));
    notification.reword();
    // The rewording is still queued here and must not bring back the notice that this cancel takes
    // away.
    notification.apply(AllowanceResetPlan::cancel());
    runQueuedWork();
    EXPECT_FALSE(notification.timed().pending());

    // Past its fire time the notice is left as it is.
    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();
    EXPECT_EQ(pendingTitle(), QStringLiteral("A fresh bunch of good news 🍌"));
    // 08:00 is past the fire time of 07:43:10 on the test's clock. The real timer has not run out,
    // so the notice still waits and its old title can be read.
    now = utcAt(2025, 1, 1, 8);
    defaults->setValue(AllowanceResetNotification::flavorKey, QStringLiteral("boba"));
    notification.reword();
    runQueuedWork();
    EXPECT_EQ(pendingTitle(), QStringLiteral("A fresh bunch of good news 🍌"));
}

// A notice already shown is removed in both calls, but one still waiting only goes once its refill
// has passed. Before that it announces something yet to come, so opening the app must not cancel
// it.
TEST_F(AllowanceResetNotificationTest, ComingToTheFrontWithdrawsTheShownNoticeAndOneWaitingForThePassedRefill)
{
    notification.apply(AllowanceResetPlan::schedule(refill));
    runQueuedWork();

    notification.clearDelivered();
    runQueuedWork();
    EXPECT_EQ(desktop->removed, QStringList{QStringLiteral("tarnwick.allowance.reset")}) << "the shown one goes";
    EXPECT_TRUE(notification.timed().pending()) << "before the refill it stays";

    // Three hours after the refill, with the notice still held for the morning.
    now = utcAt(2025, 1, 1, 3);
    notification.clearDelivered();
    runQueuedWork();
    EXPECT_FALSE(notification.timed().pending()) << "the refill has happened, the morning notice is withdrawn";
    EXPECT_FALSE(notification.scheduledRefill());
}

// The only test here that lets the real timer run out, so it is set to fire shortly.
TEST_F(AllowanceResetNotificationTest, ANoticeTheDesktopRefusesIsLoggedAndPlannedAgainByTheNextReading)
{
    testsupport::ScopedCapturingLogger logger;
    zone = QTimeZone::utc();
    const QDateTime passedRefill = utcAt(2025, 1, 1, 10);
    // In UTC 10:00 is within the allowed hours, so the notice fires at 10:43:10. Starting 1200 ms
    // earlier keeps the wait short while staying above the minimum of one second.
    now = AllowanceResetTiming::fireTime(passedRefill, zone, 0).addMSecs(-1200);
    showAccepted = false;
    notification.apply(AllowanceResetPlan::schedule(passedRefill));
    runQueuedWork();
    ASSERT_TRUE(notification.timed().pending());
    ASSERT_TRUE(testsupport::waitUntil([this] { return !shown.isEmpty(); })) << "it fires on its own";
    // The refused plan is forgotten, so a later apply for the same refill counts as new.
    EXPECT_FALSE(notification.scheduledRefill());
    const auto logged = logger->eventsWithAction(QStringLiteral("scheduleAllowanceNotification"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("The allowance's notification could not be scheduled"));
}

TEST_F(AllowanceResetNotificationTest, TheSeedIsDrawnOnceAndKeptAsANumber)
{
    // Removes the 0 the fixture has stored, so the first call has to draw a seed and store it.
    defaults->remove(AllowanceResetNotification::seedKey);
    const quint64 drawn = AllowanceResetNotification::seed();
    EXPECT_TRUE(defaults->integer(AllowanceResetNotification::seedKey));
    EXPECT_EQ(AllowanceResetNotification::seed(), drawn);

    // The settings hold a signed number while the seed is unsigned. -1 has all 64 bits set and
    // must come back as the largest unsigned value.
    defaults->setValue(AllowanceResetNotification::seedKey, qint64(-1));
    EXPECT_EQ(AllowanceResetNotification::seed(), std::numeric_limits<quint64>::max()) << "all 64 bits survive";
    defaults->setValue(AllowanceResetNotification::seedKey, QStringLiteral("7"));
    EXPECT_NE(AllowanceResetNotification::seed(), 7u) << "a text is no seed: a new one is drawn";
    // The new seed has replaced the text, so later calls find a number again.
    EXPECT_TRUE(defaults->integer(AllowanceResetNotification::seedKey));
}

} // namespace
} // namespace vosk::testing
