/*
 * Drives requestNotificationPermission against a recording desktop that is installed as the shared
 * notification center. Each test sets the desktop's authorization state and scripted answer, runs
 * the request to its end, then reads what was asked, which analytics events were sent and what was
 * logged.
 */
#include "Core/Notifications/NotificationPermission.h"

#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Authorization = NotificationCenter::Authorization;

class NotificationPermissionTests : public ::testing::Test {
protected:
    // The shared center is process-wide, so it is set for each test and cleared again in the
    // destructor. The members are built before this body runs, so desktop already exists.
    NotificationPermissionTests() { NotificationCenter::setShared(desktop); }
    ~NotificationPermissionTests() override { NotificationCenter::setShared(nullptr); }

    qsizetype sent(const char* event) { return analytics.client().events(QString::fromUtf8(event)).size(); }

    testsupport::ScopedCapturingLogger logger;
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
};

TEST_F(NotificationPermissionTests, AnUnansweredDesktopAsksAndReportsTheAnswer)
{
    for (const bool granted : {true, false}) {
        // Put back on each round, because only an undetermined state leads to a question.
        desktop->authorizationState = Authorization::notDetermined;
        desktop->authorizationAnswer = granted;
        testsupport::runTask(requestNotificationPermission());
    }
    EXPECT_EQ(desktop->authorizationRequests, 2);
    EXPECT_EQ(sent("notification_permission_requested"), 2);
    const auto answered = analytics.client().events(QStringLiteral("notification_permission_answered"));
    ASSERT_EQ(answered.size(), 2);
    EXPECT_EQ(answered[0].properties.value(QStringLiteral("granted")), true);
    EXPECT_EQ(answered[1].properties.value(QStringLiteral("granted")), false);
    EXPECT_GE(answered[0].properties.value(QStringLiteral("latency_ms")).toLongLong(), 0);
    // The type is checked apart from the value, since toLongLong would also convert a number held
    // as text or as a double.
    EXPECT_EQ(answered[0].properties.value(QStringLiteral("latency_ms")).typeId(), QMetaType::LongLong);
}

TEST_F(NotificationPermissionTests, AnAnsweredDesktopIsNeverAskedAgain)
{
    for (const auto state : {Authorization::authorized, Authorization::denied}) {
        desktop->authorizationState = state;
        testsupport::runTask(requestNotificationPermission());
    }
    // Neither a granted nor a refused state may reach the desktop's prompt, and no analytics event
    // is sent for them.
    EXPECT_EQ(desktop->authorizationRequests, 0);
    EXPECT_TRUE(analytics.client().events().isEmpty());
}

TEST_F(NotificationPermissionTests, AFailedQuestionIsLoggedAndNotAnswered)
{
    desktop->authorizationState = Authorization::notDetermined;
    // With no answer to give, the recording center fails the question instead of granting or
    // refusing it.
    desktop->authorizationAnswer.reset();
    testsupport::runTask(requestNotificationPermission());

    // The question counts as requested before its outcome is known, so a failure leaves one
    // requested event with no answered event to match.
    EXPECT_EQ(sent("notification_permission_requested"), 1);
    EXPECT_EQ(sent("notification_permission_answered"), 0);
    const auto failures = logger->eventsWithAction(QStringLiteral("requestNotificationPermission"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].message, QStringLiteral("Notification permission request failed"));
    EXPECT_EQ(failures[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_TRUE(failures[0].fields.value(QStringLiteral("error")).toString().contains(QStringLiteral("could not ask")));
}

} // namespace
} // namespace vosk::testing
