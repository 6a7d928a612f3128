/*
 * Checks how choosing a repo type sets, replaces or clears the stored one, and which analytics
 * event or log line goes with it. tap() reads the stored type afresh and hands it to choose() as
 * the current one, so successive taps in a test build on each other. The failure test calls
 * choose() directly to pass a current type of its own.
 */
#include "Core/ProjectSettings/RepoTypeChoice.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using RepoTypeChoice::Outcome;
using RepoTypeChoice::Source;

class RepoTypeChoiceTests : public ::testing::Test {
protected:
    Outcome tap(RepoType type, const QString& key = QStringLiteral("."), Source source = Source::projectDetails)
    {
        // Tapping the type that is already stored is what makes choose() clear it, so the stored
        // value has to be read at each tap.
        return RepoTypeChoice::choose(type, RepoTypeChoice::stored(project, key), project, key, source);
    }
    QVariantMap lastEvent(const QString& name)
    {
        const auto events = analytics.client().events(name);
        // With no event sent, the map holds a marker key, so a comparison with expected properties
        // fails plainly.
        return events.isEmpty() ? QVariantMap{{QStringLiteral("none"), true}} : events.last().properties;
    }

    tests::ScopedProjectsEnvironment environment;
    // Needs the environment, which must stay declared first.
    QString project = environment.projectFolder(QStringLiteral("Garden"));
    ScopedRecordingAnalytics analytics;
};

TEST_F(RepoTypeChoiceTests, TappingSetsReplacesAndClearsWithTheirEvents)
{
    // The first value is the type that stands after the tap, the second the type newly set by it.
    EXPECT_EQ(tap(RepoType::iOSApp), (Outcome{RepoType::iOSApp, RepoType::iOSApp}));
    EXPECT_EQ(lastEvent(QStringLiteral("repo_type_set")),
              (QVariantMap{{"previous_repo_type", "none"}, {"source", "project_details"},
                           {"in_plain_folder", false}, {"repo_type", "ios_app"}}));
    // Choosing an iOS app stores an asset namespace in the same entry.
    ASSERT_TRUE(RunConfigurationStore::configuration(QStringLiteral("."), project)->assetNamespace);

    EXPECT_EQ(tap(RepoType::game, QStringLiteral("."), Source::run), (Outcome{RepoType::game, RepoType::game}));
    EXPECT_EQ(lastEvent(QStringLiteral("repo_type_set")),
              (QVariantMap{{"previous_repo_type", "ios_app"}, {"source", "run"},
                           {"in_plain_folder", false}, {"repo_type", "game"}}));

    // The checked row clears: the whole entry goes, its namespace too.
    EXPECT_EQ(tap(RepoType::game), (Outcome{std::nullopt, std::nullopt}));
    EXPECT_EQ(RunConfigurationStore::configuration(QStringLiteral("."), project), std::nullopt);
    // A cleared event carries the previous type but no repo_type, since none was chosen.
    EXPECT_EQ(lastEvent(QStringLiteral("repo_type_cleared")),
              (QVariantMap{{"previous_repo_type", "game"}, {"source", "project_details"}, {"in_plain_folder", false}}));
}

TEST_F(RepoTypeChoiceTests, ARepositoryInsideAFolderIsReportedAsInAPlainFolder)
{
    // Any key but "." would name a repository below the project folder; here "site" is stored
    // under its own key and leaves "." without a type.
    tap(RepoType::webApp, QStringLiteral("site"));
    EXPECT_EQ(lastEvent(QStringLiteral("repo_type_set")).value(QStringLiteral("in_plain_folder")), QVariant(true));
    EXPECT_EQ(RepoTypeChoice::stored(project, QStringLiteral("site")), RepoType::webApp);
    EXPECT_EQ(RepoTypeChoice::stored(project, QStringLiteral(".")), std::nullopt);
}

TEST_F(RepoTypeChoiceTests, AFailedSaveIsLoggedAndChangesNothing)
{
    // A file where the state folder belongs: the folder cannot be made.
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden"), QByteArrayLiteral("in the way"));

    // Nothing is stored, yet webApp is passed as the current type, so the outcome shows the
    // fallback: webApp still stands and nothing was set.
    EXPECT_EQ(RepoTypeChoice::choose(RepoType::game, RepoType::webApp, project, QStringLiteral("."), Source::run),
              (Outcome{RepoType::webApp, std::nullopt}));

    const auto lines = environment.logger->eventsWithAction(QStringLiteral("set_repo_type"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(lines[0].message, QStringLiteral("Saving the repo type failed"));
    EXPECT_FALSE(lines[0].field(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(analytics.client().events().isEmpty());
    // The failed save must also leave the blocking file as it was, neither removed nor
    // overwritten.
    QFile blocker(environment.temp.filePath(QStringLiteral("app/ZRMeta/Garden")));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArrayLiteral("in the way"));
}

} // namespace
} // namespace vosk::testing
