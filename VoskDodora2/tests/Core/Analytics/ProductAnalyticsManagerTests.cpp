#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/RecordingAnalyticsClient.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testing::ScopedRecordingAnalytics;

TEST(ProductAnalyticsManagerTests, OffWithoutAClient)
{
    testsupport::ScopedUserDefaults defaults;
    ASSERT_FALSE(ProductAnalyticsManager::isStarted());
    ProductAnalyticsManager::capture(AnalyticsEvent::signOut);
    EXPECT_FALSE(ProductAnalyticsManager::deviceID());
}

TEST(ProductAnalyticsManagerTests, IdentifiesByEmailElseIdAndResetsThePromptCounterOfThatAccount)
{
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    analytics.client().setDeviceID(QStringLiteral("device-1"));
    EXPECT_EQ(ProductAnalyticsManager::deviceID(), QStringLiteral("device-1"));

    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), QStringLiteral("Ann")}, std::nullopt);
    EXPECT_EQ(analytics.client().identifiedAs(), QStringLiteral("7"));
    EXPECT_FALSE(analytics.client().personProperties().contains(QStringLiteral("auth_provider")));

    ProductAnalyticsManager::identify({QStringLiteral("8"), QStringLiteral("b@x.test"), std::nullopt},
                                      VoskAuth::Provider::google);
    EXPECT_EQ(analytics.client().identifiedAs(), QStringLiteral("b@x.test"));
    EXPECT_EQ(analytics.client().personProperties().value(QStringLiteral("auth_provider")), QStringLiteral("google"));

    auto settings = duzudevi::UserDefaults::shared();
    settings->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("8")), 3);
    settings->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("7")), 5);
    ProductAnalyticsManager::resetPromptCount();
    EXPECT_FALSE(settings->contains(QStringLiteral("ai.vosk.analytics.promptCount.8")));
    EXPECT_TRUE(settings->contains(QStringLiteral("ai.vosk.analytics.promptCount.7")));

    ProductAnalyticsManager::reset();
    EXPECT_EQ(analytics.client().resetCount(), 1);
    settings->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("7")), 5);
    ProductAnalyticsManager::resetPromptCount();
    EXPECT_TRUE(settings->contains(ProductAnalyticsManager::promptCountKey(QStringLiteral("7"))));
}

TEST(ProductAnalyticsManagerTests, CountsThePromptsOfEachIdentifiedAccountInItsOwnCounter)
{
    testsupport::ScopedUserDefaults defaults;
    ProductAnalyticsManager::reset();
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 0) << "nobody identified";

    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), std::nullopt}, std::nullopt);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 1);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 2);
    EXPECT_EQ(defaults->integer(QStringLiteral("ai.vosk.analytics.promptCount.7")), 2);
    ProductAnalyticsManager::identify({QStringLiteral("8"), QString(), std::nullopt}, std::nullopt);
    EXPECT_EQ(ProductAnalyticsManager::promptCount(), 0);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 1);
    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), std::nullopt}, std::nullopt);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 3);
    ProductAnalyticsManager::reset();
    EXPECT_EQ(ProductAnalyticsManager::promptCount(), 0);
}

TEST(AITrainingSharingTests, AutoOptInStoresReportsAndReloadForgetsTheChoice)
{
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    AITrainingSharing& sharing = AITrainingSharing::shared();

    sharing.autoOptIn(QStringLiteral("apple"));
    EXPECT_TRUE(sharing.isOptedIn());
    EXPECT_EQ(duzudevi::UserDefaults::shared()->boolean(AITrainingSharing::optedInKey), true);
    const auto events = analytics.client().events(QStringLiteral("ai_training_sharing_auto_opted_in"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("method")), QStringLiteral("apple"));
    EXPECT_EQ(analytics.client().personProperties().value(QStringLiteral("ai_training_sharing")), true);
    EXPECT_EQ(analytics.client().flushCount(), 1);

    int changes = 0;
    QObject::connect(&sharing, &AITrainingSharing::isOptedInChanged, &sharing, [&changes] { ++changes; });
    AITrainingSharing::reload();
    EXPECT_FALSE(duzudevi::UserDefaults::shared()->contains(AITrainingSharing::optedInKey));
    EXPECT_TRUE(testsupport::waitUntil([&changes] { return changes == 1; }));
    EXPECT_TRUE(sharing.isOptedIn());
    QObject::disconnect(&sharing, nullptr, &sharing, nullptr);
}

// The shared object outlives each test's settings: it is put back to "on"
// as a fresh installation shows it.
class AITrainingSharingSwitchTest : public ::testing::Test {
protected:
    ~AITrainingSharingSwitchTest() override
    {
        defaults->remove(AITrainingSharing::optedInKey);
        AITrainingSharing::reload();
        testsupport::waitUntil([] { return AITrainingSharing::shared().isOptedIn(); });
    }

    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    AITrainingSharing& sharing = AITrainingSharing::shared();
};

TEST_F(AITrainingSharingSwitchTest, TheSwitchStoresAndReportsOnlyARealChange)
{
    ASSERT_TRUE(sharing.isOptedIn());
    sharing.setOptedIn(true);
    EXPECT_FALSE(defaults->contains(AITrainingSharing::optedInKey)) << "the same value writes nothing";
    EXPECT_TRUE(analytics.client().events().isEmpty());

    sharing.setOptedIn(false);
    EXPECT_FALSE(sharing.isOptedIn());
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), false);
    const auto switched = analytics.client().events(QStringLiteral("ai_training_sharing_switched"));
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(switched[0].properties, (QVariantMap{{QStringLiteral("opted_in"), false}}));
    EXPECT_EQ(analytics.client().personProperties().value(QStringLiteral("ai_training_sharing")), false);
    EXPECT_EQ(analytics.client().flushCount(), 1);
}

TEST_F(AITrainingSharingSwitchTest, AnExplicitOffSurvivesSignOutAndSignIn)
{
    sharing.setOptedIn(false);
    AITrainingSharing::reload();
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), false) << "the sign-out keeps the person's choice";
    sharing.autoOptIn(QStringLiteral("google"));
    EXPECT_FALSE(sharing.isOptedIn());
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), false);
    EXPECT_TRUE(analytics.client().events(QStringLiteral("ai_training_sharing_auto_opted_in")).isEmpty());

    // A stored value that is no Boolean is no choice: the sign-in turns sharing on.
    defaults->setValue(AITrainingSharing::optedInKey, QStringLiteral("no"));
    sharing.autoOptIn(QStringLiteral("google"));
    EXPECT_TRUE(sharing.isOptedIn());
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), true);
    ASSERT_EQ(analytics.client().events(QStringLiteral("ai_training_sharing_auto_opted_in")).size(), 1);
}

} // namespace
} // namespace vosk
