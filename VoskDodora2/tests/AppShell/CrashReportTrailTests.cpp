/*
 * Checks the record kept for crash reports, first on a trail of the test's own and then on the one
 * the process shares. The second test sends analytics calls through the launch's reporter and
 * reads the user between them, as a later call clears it.
 */
#include "AppShell/CrashReportTrail.h"
#include "AppShell/CrashReporting.h"
#include "AppShell/LogFieldMasking.h"
#include "Core/Analytics/ProductAnalyticsManager.h"

#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(CrashReportTrailTests, KeepsTheLatestBreadcrumbsInOrderWithSecretsMasked)
{
    CrashReportTrail trail;
    // Adds five more than fit, so numbers 1 to 5 are dropped and 6 is the oldest left. The secret
    // field must come back masked and the plain number unchanged.
    for (int number = 1; number <= CrashReportTrail::breadcrumbLimit + 5; ++number)
        trail.add({duzudevi::VidivLogLevel::info, QStringLiteral("analytics"), QString::number(number),
                   {{QStringLiteral("api_key"), QStringLiteral("sk-secret")}, {QStringLiteral("step"), number}}});
    const QList<CrashReportTrail::Breadcrumb> kept = trail.breadcrumbs();
    ASSERT_EQ(kept.size(), CrashReportTrail::breadcrumbLimit);
    EXPECT_EQ(kept.front().message, QStringLiteral("6"));
    EXPECT_EQ(kept.back().message, QString::number(CrashReportTrail::breadcrumbLimit + 5));
    EXPECT_EQ(kept.back().data.value(QStringLiteral("api_key")), LogFieldMasking::maskedValue);
    EXPECT_EQ(kept.back().data.value(QStringLiteral("step")), CrashReportTrail::breadcrumbLimit + 5);
}

// What the launch hands analytics: an event is a breadcrumb of the app's
// crash reports, and a sign-in and sign-out set and clear their user.
TEST(CrashReportTrailTests, AnalyticsReachesTheAppsCrashReportsThroughTheLaunchesReporter)
{
    testsupport::ScopedUserDefaults defaults;
    ProductAnalyticsManager::setCrashReporter(CrashReporting::reporter());
    ProductAnalyticsManager::capture(AnalyticsEvent::themeSelected, {{QStringLiteral("theme"), QStringLiteral("dark")}});
    ProductAnalyticsManager::identify({QStringLiteral("42"), QString(), QStringLiteral("Ada")}, std::nullopt);
    // Copied now, because the reset on the next line clears the user in the trail.
    const std::optional<CrashReportTrail::User> user = CrashReporting::trail().user();
    ProductAnalyticsManager::reset();
    const std::optional<CrashReportTrail::User> afterSignOut = CrashReporting::trail().user();
    // Taken off before the checks, since a failed ASSERT_TRUE would return and leave the reporter
    // set for later tests.
    ProductAnalyticsManager::setCrashReporter(nullptr);

    // Other tests may have added to the shared trail, so the newest breadcrumb is checked and none
    // are counted. It must still be the theme event, although identify and reset came after it.
    const CrashReportTrail::Breadcrumb last = CrashReporting::trail().breadcrumbs().back();
    EXPECT_EQ(last.category, QStringLiteral("analytics"));
    EXPECT_EQ(last.message, QStringLiteral("theme_selected"));
    EXPECT_EQ(last.data, (QVariantMap{{QStringLiteral("theme"), QStringLiteral("dark")}}));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, QStringLiteral("42"));
    // The empty email in the identity must arrive as no email at all.
    EXPECT_EQ(user->email, std::nullopt);
    EXPECT_EQ(user->name, QStringLiteral("Ada"));
    EXPECT_FALSE(afterSignOut);
}

} // namespace
} // namespace vosk
