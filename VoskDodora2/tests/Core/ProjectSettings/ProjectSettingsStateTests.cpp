/*
 * Runs ProjectSettingsState against project folders and state files in a temporary environment and
 * compares what the settings report with what lies on disk. The fixture makes Garden's folder up
 * front but builds the state only on the first call to garden(), so a test can first lay out
 * repositories or a roadmap. Setters write their file at once, while some getters catch up only
 * after queued events have run, so the place of each sendPostedEvents() call is part of what is
 * tested.
 */
#include "Core/ProjectSettings/ProjectSettingsState.h"

#include "Core/Approvals/MacApprovals.h"
#include "Core/ProjectTools/ProjectUseSwitch.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Json/JsonText.h"
#include "Support/RoadmapProjects.h"
#include "Support/SettingsProjects.h"

#include "GitCommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class ProjectSettingsStateTests : public ::testing::Test {
protected:
    // The project "Garden", listed (state folders go by the list's ids), with
    // its settings read.
    ProjectSettingsState& garden()
    {
        // Built once and then reused, so repeated calls, also those from fileContent() and
        // fileExists(), reach the same state. The projects are loaded here only if the test has
        // not done so, because the state needs the manager.
        if (!state) {
            if (!projects.manager)
                projects.load();
            state = std::make_unique<ProjectSettingsState>(projects.named(QStringLiteral("Garden")), *projects.manager);
            state->reload();
        }
        return *state;
    }
    // A file that cannot be opened gives a default Json, so a missing file fails the comparison
    // with an expected object instead of stopping the test.
    duzudevi::Json fileContent(const QString& name)
    {
        QFile file(projects.stateFile(*garden().project(), name));
        return file.open(QIODevice::ReadOnly) ? duzudevi::JsonText::parse(file.readAll()) : duzudevi::Json();
    }
    bool fileExists(const QString& name) { return QFileInfo::exists(projects.stateFile(*garden().project(), name)); }

    tests::SettingsProjects projects;
    // The initializer uses projects, so projects must stay declared above it.
    QString folder = projects.makeProject(QStringLiteral("Garden"));
    // Declared last and so destroyed first, before the projects and the manager it was built on.
    std::unique_ptr<ProjectSettingsState> state;
};

TEST_F(ProjectSettingsStateTests, EachSwitchLeavesItsFileAndTheRoadmapReportsItsState)
{
    projects.load();
    // Done before garden(), so the roadmap already applies when the settings are first read.
    tests::makeRoadmapApply(projects.environment.temp, QStringLiteral("app/UserProjects/Garden"));
    ProjectSettingsState& settings = garden();
    ASSERT_TRUE(settings.hasTemplate());
    EXPECT_TRUE(settings.isRoadmapOn());
    EXPECT_FALSE(settings.isUsedWithoutAsking());

    settings.setUsedWithoutAsking(true);
    // Read before any queued event runs, which shows that the setter itself writes the file.
    EXPECT_EQ(fileContent(ProjectUseSwitch::fileName), duzudevi::Json({{"withoutAsking", true}}));
    settings.setRoadmapOn(false);
    EXPECT_EQ(fileContent(RoadmapSwitch::fileName), duzudevi::Json({{"off", true}}));
    // The getters are read only after the queued events are delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(settings.isUsedWithoutAsking());
    // Switched off, the roadmap is still offered.
    EXPECT_TRUE(settings.hasTemplate());
    EXPECT_FALSE(settings.isRoadmapOn());

    // Going back to the default deletes the file instead of storing false: no file means asking
    // first, and the roadmap on.
    settings.setUsedWithoutAsking(false);
    settings.setRoadmapOn(true);
    EXPECT_FALSE(fileExists(ProjectUseSwitch::fileName));
    EXPECT_FALSE(fileExists(RoadmapSwitch::fileName));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(settings.isUsedWithoutAsking());
    EXPECT_TRUE(settings.isRoadmapOn());

    const auto toggled = projects.analytics.client().events(QStringLiteral("roadmap_toggled"));
    // One event for off and one for on, in that order. Switching the use without asking adds none
    // under this name.
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_EQ(toggled[0].properties.value(QStringLiteral("is_on")), QVariant(false));
    EXPECT_EQ(toggled[1].properties.value(QStringLiteral("is_on")), QVariant(true));
    EXPECT_EQ(toggled[1].properties.value(QStringLiteral("project_id")), settings.project()->id());
}

TEST_F(ProjectSettingsStateTests, AFailedSwitchSaveIsLoggedAndReadsBackTheFile)
{
    projects.load();
    tests::makeRoadmapApply(projects.environment.temp, QStringLiteral("app/UserProjects/Garden"));
    ProjectSettingsState& settings = garden();
    // Blocking needs the project from the settings, so it comes after garden() and before the
    // setters try to save.
    projects.blockStateFile(*settings.project(), ProjectUseSwitch::fileName);
    projects.blockStateFile(*settings.project(), RoadmapSwitch::fileName);

    settings.setUsedWithoutAsking(true);
    settings.setRoadmapOn(false);

    // Both values stay as they were before the attempt, false and true, because nothing reached
    // the disk.
    EXPECT_FALSE(settings.isUsedWithoutAsking());
    EXPECT_TRUE(settings.isRoadmapOn());
    const auto useLines = projects.environment.logger->eventsWithAction(QStringLiteral("set_use_without_asking"));
    ASSERT_EQ(useLines.size(), 1);
    EXPECT_EQ(useLines[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(useLines[0].message, QStringLiteral("Use Without Asking could not be saved"));
    EXPECT_EQ(useLines[0].field(QStringLiteral("project_id")), settings.project()->id());
    EXPECT_FALSE(useLines[0].field(QStringLiteral("error")).isEmpty());
    const auto roadmapLines = projects.environment.logger->eventsWithAction(QStringLiteral("set_roadmap_switch"));
    ASSERT_EQ(roadmapLines.size(), 1);
    EXPECT_EQ(roadmapLines[0].message, QStringLiteral("The roadmap's switch could not be saved"));
    EXPECT_EQ(roadmapLines[0].fields.value(QStringLiteral("is_on")), QVariant(false));
    EXPECT_FALSE(roadmapLines[0].field(QStringLiteral("error")).isEmpty());
    // An event stands for a saved change, so a failed save sends none.
    EXPECT_TRUE(projects.analytics.client().events(QStringLiteral("roadmap_toggled")).isEmpty());
}

TEST_F(ProjectSettingsStateTests, TheRoadmapIsOfferedOnlyWhereItApplies)
{
    projects.load();
    // A stored switch alone does not make the roadmap offered: this project has the off file, but
    // the roadmap was never made to apply to it.
    RoadmapSwitch::setOff(folder, true);
    EXPECT_FALSE(garden().hasTemplate());
}

TEST_F(ProjectSettingsStateTests, TheRepoTypeRowFollowsTheLayoutAndRunConfigurationChangesNextTurn)
{
    projects.makeProject(QStringLiteral("Empty"));
    projects.makeProject(QStringLiteral("Shop"));
    // Three layouts give three rows: Empty has no repository, Shop has one in its subfolder web,
    // and Garden's own folder is one.
    testsupport::initRepository(projects.environment.temp, QStringLiteral("app/UserProjects/Shop/web"));
    testsupport::initRepository(projects.environment.temp, QStringLiteral("app/UserProjects/Garden"));
    projects.load();
    ProjectSettingsState& settings = garden();
    ProjectSettingsState empty(projects.named(QStringLiteral("Empty")), *projects.manager);
    ProjectSettingsState shop(projects.named(QStringLiteral("Shop")), *projects.manager);
    EXPECT_EQ(empty.repoTypeRow(), ProjectSettingsState::RepoTypeRow::none);
    EXPECT_EQ(shop.repoTypeRow(), ProjectSettingsState::RepoTypeRow::perRepository);
    EXPECT_EQ(settings.repoTypeRow(), ProjectSettingsState::RepoTypeRow::projectFolder);
    EXPECT_EQ(settings.projectFolderRepoType(), QStringLiteral("None"));
    EXPECT_TRUE(settings.websites().empty());

    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("."), folder);
    // The store has already changed, but the settings still answer with the old type until the
    // queued events run.
    EXPECT_EQ(settings.projectFolderRepoType(), QStringLiteral("None"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(settings.projectFolderRepoType(), QStringLiteral("Web App"));
    // The web app type also makes the project folder a website, whose key is "." like that of the
    // repository itself.
    ASSERT_EQ(settings.websites().size(), 1u);
    EXPECT_EQ(settings.websites()[0].ownerKey, QStringLiteral("."));
}

TEST_F(ProjectSettingsStateTests, RemovingTheLastGrantEmptiesTheList)
{
    const MacApprovals::Grant grant = MacApprovals::Grant::command(QStringLiteral("make test"));
    ProjectSettingsState& settings = garden();
    // Saving announces the change, on which the settings read the grants.
    MacApprovals::save({grant}, folder);
    // No events are delivered by hand here, unlike for the run configuration: the grants are read
    // again during the save. The settings must therefore exist before it.
    ASSERT_EQ(settings.alwaysAllowed(), QList<MacApprovals::Grant>{grant});

    settings.removeGrant(grant);
    EXPECT_TRUE(settings.alwaysAllowed().isEmpty());
    EXPECT_TRUE(MacApprovals::load(folder).isEmpty());
}

} // namespace
} // namespace vosk::testing
