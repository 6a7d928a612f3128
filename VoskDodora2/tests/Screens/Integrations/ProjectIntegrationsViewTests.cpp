/*
 * Follows a project's integration switches from a click on the page to the file in the project's
 * state folder, which the tests read back through offIDs. Analytics events and log entries are
 * recorded alongside, so a test can tell a saved flip from a failed one. Files and model changes
 * that the page should find when it opens have to be in place before showPage.
 */
#include "Screens/Integrations/ProjectIntegrationsView.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Views/Controls/ContentUnavailableView.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "Projects/ProjectModel.h"
#include "Storage/ProjectStateStore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::project_integrations_view_tests {
namespace {

using duzudevi::Integration;
using duzudevi::ProjectIntegrationSwitches::Switch;

class ProjectIntegrationsViewTest : public IntegrationsModelFixture {
protected:
    // Both integrations are added before makeModel, so the model starts with them. The const
    // members below are already initialised when this body runs.
    ProjectIntegrationsViewTest()
    {
        for (const Integration& each : {notes, weather})
            store.add(each, std::nullopt, std::nullopt);
        makeModel();
    }

    // Shows the page as well as building it, because the switches file is read on showing. A
    // second call would destroy the earlier page, leaving references to it dangling.
    ProjectIntegrationsView& showPage(duzudevi::ProjectModel& shown)
    {
        page = std::make_unique<ProjectIntegrationsView>(shown, *model);
        page->show();
        return *page;
    }

    QString stateFolder() const { return duzudevi::ProjectStateStore::stateDirectory(projectFolder); }
    QSet<QString> storedOff() const { return duzudevi::ProjectIntegrationSwitches::offIDs(projectFolder); }

    // Changes the file without going through the page, as a different page would. The state folder
    // has to exist first. The lock is a named variable so that it lives until set has returned; an
    // unnamed one would be destroyed at the end of its own statement.
    void switchOff(const QString& folder, const QString& id)
    {
        const QString state = duzudevi::ProjectStateStore::stateDirectory(folder);
        QDir().mkpath(state);
        const duzudevi::ProjectIntegrationSwitches::Lock lock(state);
        duzudevi::ProjectIntegrationSwitches::set(state, {notes.id, weather.id}, Switch::off, id);
    }

    const Integration notes = mcpIntegration("notes", "https://notes.example/mcp");
    const Integration weather = webAPIIntegration("weather", "https://weather.example/v1");
    // The order of these members matters: projectFolder is made by environment, and project is
    // built from projectFolder. page comes last and is therefore destroyed first, before the
    // project and the model it was built from.
    tests::ScopedProjectsEnvironment environment;
    const QString projectFolder = environment.projectFolder("Garden");
    ScopedRecordingAnalytics analytics;
    duzudevi::ProjectModel project{"Garden", projectFolder};
    std::unique_ptr<ProjectIntegrationsView> page;
};

// Two switches meet here: the integration's own isOn decides whether there is a row, and the
// project's off ids decide the row's isOn. "off" is dropped by the first rule and "id-gone"
// matches no integration, so one row is left, for "on", with its switch off.
TEST(ProjectIntegrationsViewRowsTest, OnlyIntegrationsThatAreOnAreListedAndOffIDsTurnTheirSwitchOff)
{
    Integration off = mcpIntegration("off", "https://off.example/mcp");
    off.isOn = false;
    const Integration on = mcpIntegration("on", "https://on.example/mcp");
    const std::vector<ProjectIntegrationsView::Row> rows =
        ProjectIntegrationsView::rows({on, off}, {off.id, on.id, "id-gone"});
    ASSERT_EQ(rows.size(), 1u) << "one that is off is not listed, even when the file names it";
    EXPECT_EQ(rows[0].integration.id, on.id);
    EXPECT_FALSE(rows[0].isOn);
    EXPECT_TRUE(ProjectIntegrationsView::rows({}, {}).empty());
}

TEST_F(ProjectIntegrationsViewTest, AFlipIsSavedAtOnceAndTheLastOneBackOnRemovesTheFile)
{
    switchOff(projectFolder, weather.id);
    showPage(project);
    ASSERT_NE(page->integrationSwitch(notes.id), nullptr);
    EXPECT_TRUE(page->integrationSwitch(notes.id)->isChecked());
    EXPECT_FALSE(page->integrationSwitch(weather.id)->isChecked()) << "read from the file on showing";
    EXPECT_FALSE(page->emptyView()->isVisible());

    // The stored set grows from weather alone to both ids, then shrinks with each click back. When
    // the last id goes, the file itself has to go, not just its content.
    page->integrationSwitch(notes.id)->click();
    EXPECT_EQ(storedOff(), (QSet<QString>{notes.id, weather.id}));
    page->integrationSwitch(notes.id)->click();
    page->integrationSwitch(weather.id)->click();
    EXPECT_TRUE(storedOff().isEmpty());
    EXPECT_FALSE(QFile::exists(duzudevi::ProjectIntegrationSwitches::filePath(stateFolder())));

    // Three clicks give three events: notes off, notes on, weather on. The switchOff call at the
    // start wrote to the file directly and sent none, so the first event is the one with is_on
    // false.
    const auto events = analytics.client().events("integration_project_switched");
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].properties.value("is_on"), false);
    EXPECT_EQ(events[0].properties.value("source"), "project_details");
    EXPECT_EQ(events[0].properties.value("project_id"), project.id());
    EXPECT_EQ(events[2].properties.value("is_on"), true);
}

TEST_F(ProjectIntegrationsViewTest, AnotherPagesSwitchMakesThisPageReadItsOwnFileAgain)
{
    showPage(project);
    const QString otherFolder = environment.projectFolder("Orchard");
    switchOff(otherFolder, notes.id);
    switchOff(projectFolder, weather.id);
    // Both files have changed, but the notification names only the other project's folder. The
    // page still has to read again, and from its own file: weather turns off, while notes, which
    // is off only in Orchard, stays on. The wait allows for an update that comes after the post
    // returns.
    AppNotifications::shared().postProjectIntegrationSwitchesDidChange(otherFolder);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->integrationSwitch(weather.id)->isChecked(); }));
    EXPECT_TRUE(page->integrationSwitch(notes.id)->isChecked()) << "the other project's file is not this one's";
}

TEST_F(ProjectIntegrationsViewTest, AFailedSaveLogsOnceSendsNothingAndShowsTheStoredState)
{
    // A folder where the switches file belongs: it can be neither written nor read.
    ASSERT_TRUE(QDir().mkpath(duzudevi::ProjectIntegrationSwitches::filePath(stateFolder())));
    showPage(project);

    // The click unchecks the box, the save fails and the box has to return to checked. Exactly one
    // log entry also means that opening the page on the unreadable path logged nothing under this
    // action.
    page->integrationSwitch(notes.id)->click();
    EXPECT_TRUE(page->integrationSwitch(notes.id)->isChecked());
    const QList<testsupport::CapturedEvent> logged = environment.logger->eventsWithAction("switch_project_integration");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(logged[0].message, "A project's integration switch could not be saved");
    EXPECT_EQ(logged[0].field("integration_id"), notes.id);
    EXPECT_EQ(logged[0].field("project_id"), project.id());
    EXPECT_TRUE(analytics.client().events("integration_project_switched").isEmpty());
}

TEST_F(ProjectIntegrationsViewTest, WithoutAProjectFolderEverySwitchIsOnAndAFlipWritesNothing)
{
    // An empty folder path leaves no place for a switches file, so there is nothing to read on
    // showing and nowhere to save a flip.
    duzudevi::ProjectModel homeless{"Homeless", ""};
    showPage(homeless);
    QCheckBox* toggle = page->integrationSwitch(notes.id);
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    // Looks the switch up again instead of using toggle, so the check also holds if the click
    // caused the rows to be built anew.
    EXPECT_TRUE(page->integrationSwitch(notes.id)->isChecked()) << "the switch returns to on";
    EXPECT_TRUE(analytics.client().events("integration_project_switched").isEmpty());
}

TEST_F(ProjectIntegrationsViewTest, NoIntegrationThatIsOnShowsOnlyTheEmptyView)
{
    // Both are turned off for the whole app, not for this project, so no row is left. The later
    // setEnabled(true) comes while the page is open: it has to follow the model without being
    // shown again.
    model->setEnabled(false, notes.id);
    model->setEnabled(false, weather.id);
    showPage(project);
    EXPECT_TRUE(page->emptyView()->isVisible());
    EXPECT_EQ(page->emptyView()->titleLabel()->text(), "No Integrations");
    EXPECT_EQ(page->emptyView()->descriptionLabel()->text(), "Add them in the Integrations tab.");
    EXPECT_EQ(page->integrationSwitch(notes.id), nullptr);
    model->setEnabled(true, notes.id);
    EXPECT_FALSE(page->emptyView()->isVisible());
    EXPECT_NE(page->integrationSwitch(notes.id), nullptr);
}

} // namespace
} // namespace vosk::testing::project_integrations_view_tests
