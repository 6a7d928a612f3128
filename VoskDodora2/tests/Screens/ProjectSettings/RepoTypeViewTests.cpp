/*
 * Seeds a stored type, clicks the rows of a real view and then checks three things against each
 * other: what the callback heard, what the rows show and which analytics events were recorded.
 */
#include "Screens/ProjectSettings/RepoTypeView.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(RepoTypeViewTests, ARunHearsEachTypeSetButNotAClearingAndTheEventsSaySo)
{
    tests::ScopedProjectsEnvironment environment;
    ScopedRecordingAnalytics analytics;
    const QString project = environment.projectFolder(QStringLiteral("Garden"));
    // Stored before the view is built, so the view starts with the third row, game, checked.
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("site"), project);
    QList<RepoType> selected;
    RepoTypeView view(project, QStringLiteral("site"), [&](RepoType type) { selected.append(type); });
    ASSERT_EQ(view.rows().size(), 3);
    EXPECT_EQ(view.rows()[2]->mark(), SettingsRow::Mark::checkmark);

    view.rows()[1]->click();
    // The same row twice: the first click moves the choice from game to webApp, the second clears
    // it.
    view.rows()[1]->click();

    EXPECT_EQ(selected, QList<RepoType>{RepoType::webApp});
    EXPECT_EQ(view.current(), std::nullopt);
    for (const SettingsRow* row : view.rows())
        EXPECT_EQ(row->mark(), SettingsRow::Mark::none);
    const auto set = analytics.client().events(QStringLiteral("repo_type_set"));
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0].properties.value(QStringLiteral("source")), QStringLiteral("run"));
    // The event carries the type that was replaced, so game must be read before webApp is stored.
    EXPECT_EQ(set[0].properties.value(QStringLiteral("previous_repo_type")), QStringLiteral("game"));
    EXPECT_EQ(analytics.client().events(QStringLiteral("repo_type_cleared")).size(), 1);
}

} // namespace
} // namespace vosk::testing
