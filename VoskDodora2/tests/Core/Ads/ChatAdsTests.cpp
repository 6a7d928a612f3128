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

    ads.applyRemoteFlag(false);
    EXPECT_EQ(analytics.client().events(event).size(), 1);

    ads.applyRemoteFlag(true);
    EXPECT_TRUE(ads.isEnabled());
    ASSERT_EQ(analytics.client().events(event).size(), 2);
    EXPECT_EQ(analytics.client().events(event).at(1).properties.value(QStringLiteral("flag_present")), true);
    EXPECT_EQ(published.size(), 2);
}

} // namespace
} // namespace vosk
