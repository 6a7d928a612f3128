#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "CapturingLogger.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingCrashReporter.h"
#include "TemporaryFolder.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectModel.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testing::ScopedRecordingAnalytics;
using testing::ScopedRecordingCrashReporter;

TEST(ProductAnalyticsManagerTests, OffWithoutAClient)
{
    testsupport::ScopedUserDefaults defaults;
    ASSERT_FALSE(ProductAnalyticsManager::isStarted());
    // Without a client the call has nowhere to send to and must simply return.
    ProductAnalyticsManager::capture(AnalyticsEvent::signOut);
    EXPECT_FALSE(ProductAnalyticsManager::deviceID());
}

TEST(ProductAnalyticsManagerTests, IdentifiesByEmailElseIdAndResetsThePromptCounterOfThatAccount)
{
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    analytics.client().setDeviceID(QStringLiteral("device-1"));
    EXPECT_EQ(ProductAnalyticsManager::deviceID(), QStringLiteral("device-1"));

    // An empty e-mail counts as none, so the id "7" identifies the account. Without a provider the
    // property is left out, not sent empty.
    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), QStringLiteral("Ann")}, std::nullopt);
    EXPECT_EQ(analytics.client().identifiedAs(), QStringLiteral("7"));
    EXPECT_FALSE(analytics.client().personProperties().contains(QStringLiteral("auth_provider")));

    ProductAnalyticsManager::identify({QStringLiteral("8"), QStringLiteral("b@x.test"), std::nullopt},
                                      VoskAuth::Provider::google);
    EXPECT_EQ(analytics.client().identifiedAs(), QStringLiteral("b@x.test"));
    EXPECT_EQ(analytics.client().personProperties().value(QStringLiteral("auth_provider")), QStringLiteral("google"));

    auto settings = duzudevi::UserDefaults::shared();
    // The counters are keyed by the account's id even when the e-mail identifies it to analytics,
    // so the current account's key ends in "8".
    settings->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("8")), 3);
    settings->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("7")), 5);
    ProductAnalyticsManager::resetPromptCount();
    // The keys are spelled out here to pin the stored format: a changed prefix would lose the
    // counts of existing installations. The reset removes the current account's key instead of
    // writing 0, and leaves account 7 alone.
    EXPECT_FALSE(settings->contains(QStringLiteral("ai.vosk.analytics.promptCount.8")));
    EXPECT_TRUE(settings->contains(QStringLiteral("ai.vosk.analytics.promptCount.7")));

    ProductAnalyticsManager::reset();
    EXPECT_EQ(analytics.client().resetCount(), 1);
    settings->setValue(ProductAnalyticsManager::promptCountKey(QStringLiteral("7")), 5);
    // After reset() nobody is identified, so there is no counter to clear and the one stored for
    // account 7 must survive.
    ProductAnalyticsManager::resetPromptCount();
    EXPECT_TRUE(settings->contains(ProductAnalyticsManager::promptCountKey(QStringLiteral("7"))));
}

TEST(ProductAnalyticsManagerTests, CountsThePromptsOfEachIdentifiedAccountInItsOwnCounter)
{
    testsupport::ScopedUserDefaults defaults;
    // The identity is static and may be left from an earlier test, so it is cleared before the
    // first count.
    ProductAnalyticsManager::reset();
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 0) << "nobody identified";

    // This test installs no analytics client: counting needs an identified account, not a started
    // service.
    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), std::nullopt}, std::nullopt);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 1);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 2);
    EXPECT_EQ(defaults->integer(QStringLiteral("ai.vosk.analytics.promptCount.7")), 2);
    ProductAnalyticsManager::identify({QStringLiteral("8"), QString(), std::nullopt}, std::nullopt);
    EXPECT_EQ(ProductAnalyticsManager::promptCount(), 0);
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 1);
    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), std::nullopt}, std::nullopt);
    // Account 7 had reached 2 before the switch to account 8, and its stored counter goes on to 3.
    EXPECT_EQ(ProductAnalyticsManager::incrementPromptCount(), 3);
    ProductAnalyticsManager::reset();
    // Zero because nobody is identified any more; it says nothing about the counters stored for 7
    // and 8.
    EXPECT_EQ(ProductAnalyticsManager::promptCount(), 0);
}

TEST(ProductAnalyticsManagerTests, EveryEventLeavesABreadcrumbAlsoWhileAnalyticsIsOff)
{
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingCrashReporter crashes;
    // A build without the service's key or host stays off.
    ProductAnalyticsManager::start(AnalyticsConfiguration{QString(), QStringLiteral("https://analytics.example")});
    ASSERT_FALSE(ProductAnalyticsManager::isStarted());
    ProductAnalyticsManager::capture(AnalyticsEvent::chatRenamed, {{QStringLiteral("chat_id"), QStringLiteral("c-1")}});
    EXPECT_FALSE(ProductAnalyticsManager::deviceID());

    ScopedRecordingAnalytics analytics;
    ProductAnalyticsManager::capture(AnalyticsEvent::signOut);
    const auto breadcrumbs = crashes.reporter().breadcrumbs();
    // Both captures leave a breadcrumb, the one made while analytics was off and the one made
    // after the recorder was installed. The analytics client sees the second alone.
    ASSERT_EQ(breadcrumbs.size(), 2);
    EXPECT_EQ(breadcrumbs[0].level, duzudevi::VidivLogLevel::info);
    EXPECT_EQ(breadcrumbs[0].category, QStringLiteral("analytics"));
    EXPECT_EQ(breadcrumbs[0].message, QStringLiteral("chat_renamed"));
    EXPECT_EQ(breadcrumbs[0].data, (QVariantMap{{QStringLiteral("chat_id"), QStringLiteral("c-1")}}));
    EXPECT_EQ(breadcrumbs[1].message, QStringLiteral("sign_out"));
    ASSERT_EQ(analytics.client().events().size(), 1) << "only the started service hears events";
}

TEST(ProductAnalyticsManagerTests, SignInFilesCrashReportsUnderTheAccountAndSignOutUnderNobody)
{
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingCrashReporter crashes;
    ScopedRecordingAnalytics analytics;
    using User = testing::RecordingCrashReporter::User;
    // One sign-in with what each service should be told: distinctID and person for analytics, user
    // for the crash reporter.
    struct Case {
        const char* what;
        VoskAccount account;
        std::optional<VoskAuth::Provider> provider;
        QString distinctID;
        QVariantMap person;
        User user;
    };
    const QString unknown = QStringLiteral("unknown");
    const QList<Case> cases{
        {"an empty e-mail counts as none", {QStringLiteral("7"), QString(), QString()}, std::nullopt, QStringLiteral("7"),
         {{QStringLiteral("tracking_status"), unknown}}, {QStringLiteral("7"), std::nullopt, QString()}},
        {"e-mail, name and provider", {QStringLiteral("8"), QStringLiteral("b@x.test"), QStringLiteral("Bo")},
         VoskAuth::Provider::google, QStringLiteral("b@x.test"),
         {{QStringLiteral("tracking_status"), unknown}, {QStringLiteral("email"), QStringLiteral("b@x.test")},
          {QStringLiteral("name"), QStringLiteral("Bo")}, {QStringLiteral("auth_provider"), QStringLiteral("google")}},
         {QStringLiteral("8"), QStringLiteral("b@x.test"), QStringLiteral("Bo")}},
    };
    for (const Case& test : cases) {
        // The whole property map is compared below, so each account starts from a reset client and
        // not from the previous one's properties.
        analytics.client().reset();
        ProductAnalyticsManager::identify(test.account, test.provider);
        EXPECT_EQ(analytics.client().identifiedAs(), test.distinctID) << test.what;
        EXPECT_EQ(analytics.client().personProperties(), test.person) << test.what;
        // The two services differ. Analytics identifies the second account by its e-mail, while
        // the crash reporter keeps the id "8" beside it. For the first account the empty name is
        // left out of the person's properties but reaches the crash reporter as an empty string.
        EXPECT_EQ(crashes.reporter().user(), test.user) << test.what;
        ProductAnalyticsManager::reset();
        EXPECT_FALSE(crashes.reporter().user()) << test.what;
    }
}

// A project in a folder of its own, whose run configuration a test writes.
class ProjectAnalyticsTest : public ::testing::Test {
protected:
    ProjectAnalyticsTest()
    {
        // This sets state for the whole process, so the destructor has to undo it before another
        // test configures the library.
        duzudevi::Vidiv::configure(logger, temp.filePath("app"), temp.filePath("app/UserProjects"), temp.filePath("app/ZRMeta"),
                                   temp.filePath("app/ZRChats"), false);
        project.emplace(QStringLiteral("Garden"), folder);
    }
    // A destructor's body runs before the members are destroyed, so the library is reset while its
    // temporary folders and logger still exist.
    ~ProjectAnalyticsTest() override { duzudevi::Vidiv::resetForTesting(); }

    QVariantMap capturedProperties()
    {
        const auto events = analytics.client().events(QStringLiteral("project_opened"));
        // Without an event the result is an empty map, so the comparison in the test fails instead
        // of last() being called on an empty list.
        return events.isEmpty() ? QVariantMap() : events.last().properties;
    }

    // Declared first because the initializer of the project's folder uses it, and members are
    // initialized in the order of declaration. It is also destroyed last.
    testsupport::TemporaryFolder temp;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    ScopedRecordingCrashReporter crashes;
    QString folder = temp.makeFolder(QStringLiteral("projects/Garden"));
    // Made once the library knows its folders.
    std::optional<duzudevi::ProjectModel> project;
};

TEST_F(ProjectAnalyticsTest, AProjectEventCarriesTheProjectsOwnIdNoServerIdAndTheKindOfItsRepository)
{
    struct Case {
        const char* what;
        std::optional<RepoType> type;
        std::optional<QString> kind;
    };
    const QList<Case> cases{
        {"no run configuration", std::nullopt, std::nullopt},
        {"an iOS app", RepoType::iOSApp, QStringLiteral("swiftApp")},
        {"a web app", RepoType::webApp, QStringLiteral("reactApp")},
        {"a game", RepoType::game, QStringLiteral("jsGame")},
    };
    for (const Case& test : cases) {
        // The rounds share one folder, and each type replaces the one before it. The case without
        // a run configuration therefore has to come first: later a type would already be stored.
        if (test.type)
            RunConfigurationStore::setRepoType(*test.type, QStringLiteral("."), folder);
        // The caller's project_id and has_server_project_id are deliberately wrong: the project's
        // own values must win over them, while an unrelated property such as source passes
        // through.
        ProductAnalyticsManager::captureProject(AnalyticsEvent::projectOpened, *project,
                                                {{QStringLiteral("project_id"), QStringLiteral("the caller's")},
                                                 {QStringLiteral("has_server_project_id"), true},
                                                 {QStringLiteral("source"), QStringLiteral("sidebar")}});
        QVariantMap expected{{QStringLiteral("project_id"), project->id()},
                             {QStringLiteral("has_server_project_id"), false},
                             {QStringLiteral("source"), QStringLiteral("sidebar")}};
        // With no known kind the key is absent, not present with an empty value.
        if (test.kind)
            expected.insert(QStringLiteral("project_kind"), *test.kind);
        EXPECT_EQ(capturedProperties(), expected) << test.what;
        EXPECT_EQ(crashes.reporter().breadcrumbs().last().data, expected) << test.what << ": the breadcrumb carries the same";
    }
}

TEST_F(ProjectAnalyticsTest, OnlyTheProjectFoldersOwnRepositoryNamesItsKind)
{
    // The type is stored for the subfolder "web", not for ".", so the project itself has no kind.
    // A project with an empty folder path has none either.
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("web"), folder);
    EXPECT_EQ(ProductAnalyticsManager::projectKind(*project), std::nullopt);
    EXPECT_EQ(ProductAnalyticsManager::projectKind(duzudevi::ProjectModel(QStringLiteral("Nowhere"), QString())), std::nullopt);
}

TEST(AITrainingSharingTests, AutoOptInStoresReportsAndReloadForgetsTheChoice)
{
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    AITrainingSharing& sharing = AITrainingSharing::shared();

    sharing.autoOptIn(QStringLiteral("apple"));
    EXPECT_TRUE(sharing.isOptedIn());
    // The choice is on in memory and also written, so it can be told apart from the mere default.
    EXPECT_EQ(duzudevi::UserDefaults::shared()->boolean(AITrainingSharing::optedInKey), true);
    const auto events = analytics.client().events(QStringLiteral("ai_training_sharing_auto_opted_in"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("method")), QStringLiteral("apple"));
    EXPECT_EQ(analytics.client().personProperties().value(QStringLiteral("ai_training_sharing")), true);
    // The report is flushed at once rather than left for the next regular send.
    EXPECT_EQ(analytics.client().flushCount(), 1);

    int changes = 0;
    // The lambda refers to a local variable while the shared object lives on, so the connection
    // must be cut before the test ends. Using the object itself as the context lets the disconnect
    // below find it.
    QObject::connect(&sharing, &AITrainingSharing::isOptedInChanged, &sharing, [&changes] { ++changes; });
    AITrainingSharing::reload();
    EXPECT_FALSE(duzudevi::UserDefaults::shared()->contains(AITrainingSharing::optedInKey));
    // The signal may come after reload() has returned, hence the wait. It comes although the value
    // is on before and after.
    EXPECT_TRUE(testsupport::waitUntil([&changes] { return changes == 1; }));
    // The stored value is gone, and a missing value reads as on.
    EXPECT_TRUE(sharing.isOptedIn());
    QObject::disconnect(&sharing, nullptr, &sharing, nullptr);
}

// The shared object outlives each test's settings: it is put back to "on"
// as a fresh installation shows it.
class AITrainingSharingSwitchTest : public ::testing::Test {
protected:
    ~AITrainingSharingSwitchTest() override
    {
        // The order matters: a stored false survives reload(), so the key has to go first for the
        // reload to find nothing and return to on. The wait keeps the next test from starting
        // before the change has taken effect.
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
    // The next call is a repeat just because sharing is already on; the destructor above keeps
    // that true for the tests after it.
    ASSERT_TRUE(sharing.isOptedIn());
    sharing.setOptedIn(true);
    EXPECT_FALSE(defaults->contains(AITrainingSharing::optedInKey)) << "the same value writes nothing";
    EXPECT_TRUE(analytics.client().events().isEmpty());

    // A real change does four things: it stores false, sends one event, updates the person's
    // property and flushes once.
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
    // A stored true from autoOptIn() is dropped by a reload, as the first sharing test shows; a
    // stored false is a refusal and stays.
    AITrainingSharing::reload();
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), false) << "the sign-out keeps the person's choice";
    // Signing in may fill in a missing choice but not overturn a refusal, so nothing is stored or
    // reported here.
    sharing.autoOptIn(QStringLiteral("google"));
    EXPECT_FALSE(sharing.isOptedIn());
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), false);
    EXPECT_TRUE(analytics.client().events(QStringLiteral("ai_training_sharing_auto_opted_in")).isEmpty());

    // A stored value that is no Boolean is no choice: the sign-in turns sharing on.
    defaults->setValue(AITrainingSharing::optedInKey, QStringLiteral("no"));
    sharing.autoOptIn(QStringLiteral("google"));
    EXPECT_TRUE(sharing.isOptedIn());
    // The text "no" has been replaced by a proper Boolean.
    EXPECT_EQ(defaults->boolean(AITrainingSharing::optedInKey), true);
    // The earlier autoOptIn() reported nothing, so the single event belongs to the second call.
    ASSERT_EQ(analytics.client().events(QStringLiteral("ai_training_sharing_auto_opted_in")).size(), 1);
}

} // namespace
} // namespace vosk
