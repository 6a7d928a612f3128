/*
 * Drives a ChatAds object through its remote flag and its one-time configuration, and judges it by
 * its state, its change signal and the analytics events it sends. A recording client catches those
 * events for the length of each test. It is declared before the ChatAds, so it is in place before
 * the object can report and is destroyed after it.
 */
#include "Core/Ads/ChatAds.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testing::ScopedRecordingAnalytics;

TEST(ChatAdsTests, ReportsTheFirstSwitchAndEveryChangeButNotARepeat)
{
    ScopedRecordingAnalytics analytics;
    ChatAds ads;
    QSignalSpy published(&ads, &ChatAds::isEnabledChanged);
    const QString event = QStringLiteral("ad_feature_flag_applied");

    ads.applyRemoteFlag(std::nullopt);
    EXPECT_FALSE(ads.isEnabled());
    ASSERT_EQ(analytics.client().events(event).size(), 1);
    EXPECT_EQ(analytics.client().events(event).at(0).properties,
              (QVariantMap{{QStringLiteral("ads_enabled"), false},
                           {QStringLiteral("flag_present"), false},
                           {QStringLiteral("sdk_configured"), false}}));

    // An absent flag and an explicit false both mean off, so this call is a repeat and the event
    // count stays at 1.
    ads.applyRemoteFlag(false);
    EXPECT_EQ(analytics.client().events(event).size(), 1);

    ads.applyRemoteFlag(true);
    EXPECT_TRUE(ads.isEnabled());
    ASSERT_EQ(analytics.client().events(event).size(), 2);
    EXPECT_EQ(analytics.client().events(event).at(1).properties.value(QStringLiteral("flag_present")), true);
    // Three calls give two signals, the same number as the events.
    EXPECT_EQ(published.size(), 2);
}

TEST(ChatAdsTests, ConfiguringOnceInstallsTheLandingPagesAndReportsThatNoAdNetworkIsConfigured)
{
    ScopedRecordingAnalytics analytics;
    ChatAds ads;
    int installs = 0;
    const auto install = [&installs] { ++installs; };
    ASSERT_FALSE(ads.didConfigure());

    ads.configure(install);
    ads.configure(install);
    EXPECT_TRUE(ads.didConfigure());
    EXPECT_EQ(installs, 1);
    const auto reported = analytics.client().events(QStringLiteral("ad_sdk_not_configured"));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0].properties, (QVariantMap{{QStringLiteral("has_publisher_id"), false},
                                                   {QStringLiteral("has_ad_unit_id"), true},
                                                   {QStringLiteral("publisher_id_key"), QStringLiteral("ORVANE_API_KEY")}}));
    EXPECT_TRUE(analytics.client().events(QStringLiteral("ad_sdk_configured")).isEmpty());
    // didConfigure() tells that configure() has run, not that ads can be served: without a
    // publisher id there is still no client.
    EXPECT_FALSE(ads.adClient());
}

} // namespace
} // namespace vosk
