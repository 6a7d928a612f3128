/*
 * Exercises the step that lists projects with one on/off switch each for a single integration. Two
 * tests call the state's static functions with plain values; the others build the widget over a
 * store, a project manager and project folders on disk. In those, a flip goes from the check box
 * through the step to the project's switch file, and the tests compare what is shown with what is
 * stored, reported and logged. Project dates matter throughout, because the rows are sorted by
 * them.
 */
#include "Screens/Integrations/IntegrationProjectsStep.h"
#include "Screens/Integrations/IntegrationProjectsStepState.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Screens/Projects/PageActionButton.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/ProminentButton.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "Storage/ProjectStateStore.h"
#include "Support/SettingsProjects.h"
#include "ScopedHangGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integration_projects_step_tests {
namespace {

using duzudevi::Integration;
using duzudevi::IntegrationCatalog;
using duzudevi::ProjectModel;
namespace Switches = duzudevi::ProjectIntegrationSwitches;

Integration server(const QString& id, const QString& name)
{
    Integration integration;
    integration.id = id;
    integration.slug = id;
    integration.name = name;
    integration.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://%1.example/mcp").arg(id)), duzudevi::MCPAuth::none()});
    integration.addedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    return integration;
}

// Makes a fetched catalog with tools tool_0, tool_1 and so on. A count of 0 would still be a
// catalog, which is not the same input as std::nullopt.
IntegrationCatalog catalogOf(int toolCount)
{
    IntegrationCatalog catalog;
    for (int index = 0; index < toolCount; ++index) {
        duzudevi::CatalogTool tool;
        tool.name = QStringLiteral("tool_%1").arg(index);
        tool.inputSchema = duzudevi::JSONValue::object({{QStringLiteral("type"), QStringLiteral("object")}});
        catalog.tools.push_back(tool);
    }
    catalog.fetchedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    return catalog;
}

// The empty path makes a project with no folder to keep a switch file in. The metadata id is built
// from the name ("Older" gives "Older-id"), so names must differ within a test.
std::shared_ptr<ProjectModel> pathless(const QString& name, duzudevi::Date edited)
{
    return std::make_shared<ProjectModel>(name, QString(),
                                          duzudevi::ProjectMetadata::make(name + QStringLiteral("-id"), edited));
}

TEST(IntegrationProjectsStepStateTest, SubtitlesCountToolsOrDescribeTheDeviceKind)
{
    Integration calendar = server(QStringLiteral("calendar"), QStringLiteral("Calendar"));
    // Replaces the MCP kind set by the helper. The calendar case below also passes three tools, to
    // show that a device kind gets its description even when there is a catalog to count.
    calendar.kind = duzudevi::IntegrationKind::device(duzudevi::DeviceIntegrationKind::calendar);
    struct Case {
        const char* what;
        Integration integration;
        std::optional<IntegrationCatalog> catalog;
        QString subtitle;
    };
    const Integration notes = server(QStringLiteral("notes"), QStringLiteral("Notes"));
    const std::vector<Case> cases{
        {"no catalog yet", notes, std::nullopt, "0 tools"},
        {"one tool", notes, catalogOf(1), "1 tool"},
        {"twelve tools", notes, catalogOf(12), "12 tools"},
        {"a device kind", calendar, catalogOf(3), "Find your events, and add, change or delete them."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(IntegrationProjectsStepState::subtitleOf(each.integration, each.catalog), each.subtitle);
    }
}

TEST(IntegrationProjectsStepStateTest, RowsFollowTheProjectsAndTheOffSet)
{
    // Declared first, so it is destroyed after the projects made below.
    tests::ScopedProjectsEnvironment environment;
    // The ampersand and tags are there to show that the state carries the name unchanged: the
    // expected texts below hold neither escapes nor stripped markup.
    const Integration notes = server(QStringLiteral("notes"), QStringLiteral("R&D <b>Notes</b>"));
    const auto older = pathless(QStringLiteral("Older"), duzudevi::Date::fromUnixSeconds(100));
    const auto tiedFirst = pathless(QStringLiteral("Tied first"), duzudevi::Date::fromUnixSeconds(200));
    const auto tiedSecond = pathless(QStringLiteral("Tied second"), duzudevi::Date::fromUnixSeconds(200));

    // The input starts with the oldest project. Dates 100, 200, 200 must come out as 200, 200,
    // 100, and the two equal ones must not swap, so the sort has to be stable.
    const auto ordered = IntegrationProjectsStepState::ordered({older, tiedFirst, tiedSecond});
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], tiedFirst) << "equal dates keep the manager's order";
    EXPECT_EQ(ordered[1], tiedSecond);
    EXPECT_EQ(ordered[2], older);

    // The last argument is the set of projects where the integration is off. Only the older
    // project is in it, so its row is false and the others are true; the rows keep the order
    // passed in.
    const auto state = IntegrationProjectsStepState::make(notes, catalogOf(1), ordered, {older->id()});
    EXPECT_TRUE(state.hasIntegration);
    EXPECT_EQ(state.sectionHeader, "R&D <b>Notes</b> is on in every project.");
    EXPECT_FALSE(state.everyChatLine);
    EXPECT_EQ(state.rows, (std::vector<IntegrationProjectsStepState::Row>{
                              {tiedFirst->id(), "Tied first", true},
                              {tiedSecond->id(), "Tied second", true},
                              {older->id(), "Older", false},
                          }));

    // Without projects there is nothing to switch, so the line about every chat takes the place of
    // the rows. It is unset in the state above, which has projects.
    const auto alone = IntegrationProjectsStepState::make(notes, std::nullopt, {}, {});
    EXPECT_EQ(alone.everyChatLine, "R&D <b>Notes</b> is on in every chat.");
    EXPECT_TRUE(alone.rows.empty());
    EXPECT_EQ(IntegrationProjectsStepState::make(std::nullopt, std::nullopt, ordered, {}),
              IntegrationProjectsStepState{})
        << "an unknown integration shows nothing";
}

// The step over a real store, real project folders and their switch files.
class IntegrationProjectsStepTest : public IntegrationsModelFixture {
protected:
    // The dates are set by hand so that Alpha (300) sorts before Beta (200) whatever the load gave
    // them. The notes integration has a one-tool catalog and the other has none. The model is made
    // last, when the store is filled, and must exist before makeStep dereferences it.
    void SetUp() override
    {
        store.add(notes, catalogOf(1), std::nullopt);
        store.add(other, std::nullopt, std::nullopt);
        projects.makeProject(QStringLiteral("Alpha"));
        projects.makeProject(QStringLiteral("Beta"));
        projects.load();
        alpha = projects.named(QStringLiteral("Alpha"));
        beta = projects.named(QStringLiteral("Beta"));
        alpha->setLastEditedDate(duzudevi::Date::fromUnixSeconds(300));
        beta->setLastEditedDate(duzudevi::Date::fromUnixSeconds(200));
        makeModel();
    }

    // Takes an id, not an Integration, so that a test can pass one the store does not hold. The
    // step is shown at once, which the tests rely on for switches to click. Its Done callback
    // writes to this fixture, and the manager goes in as a QPointer, which turns null if the
    // manager is deleted.
    std::unique_ptr<IntegrationProjectsStep> makeStep(const QString& id)
    {
        auto step = std::make_unique<IntegrationProjectsStep>(
            id, [this] { ++doneCount; }, QPointer(projects.manager.get()), *model, ProjectIconStore::shared());
        step->show();
        return step;
    }

    // Needs a project with a folder, as the url is dereferenced unchecked; do not call it for a
    // pathless project.
    static QString switchFile(const ProjectModel& project)
    {
        return Switches::filePath(duzudevi::ProjectStateStore::stateDirectory(*project.url()));
    }
    // Asks the switch storage and not the step, so a test can tell a saved change from one that is
    // merely displayed.
    static QSet<QString> storedOff(const ProjectModel& project) { return Switches::offIDs(project.url()); }

    // Lists the states in the order of projectSwitches(), which holds just the rows that have a
    // widget at the moment. In a long list that is fewer than the projects.
    static QList<bool> shown(const IntegrationProjectsStep& step)
    {
        QList<bool> states;
        for (QCheckBox* toggle : step.projectSwitches())
            states.append(toggle->isChecked());
        return states;
    }

    // Gathers the properties of the captured switch events in the order the client returns them,
    // so index 0 stands for the first flip.
    QList<QVariantMap> switchedEvents()
    {
        QList<QVariantMap> properties;
        for (const auto& event : projects.analytics.client().events(QStringLiteral("integration_project_switched")))
            properties.append(event.properties);
        return properties;
    }

    const Integration notes = server(QStringLiteral("notes"), QStringLiteral("Notes"));
    const Integration other = server(QStringLiteral("other"), QStringLiteral("Other"));
    tests::SettingsProjects projects;
    // Held here as well as by the manager, so both stay valid when a test replaces the manager's
    // project list.
    std::shared_ptr<ProjectModel> alpha;
    std::shared_ptr<ProjectModel> beta;
    // Shared by the steps a test makes, so it counts Done presses across them.
    int doneCount = 0;
};

TEST_F(IntegrationProjectsStepTest, FlippingSwitchesWritesEachProjectsFileAndReportsIt)
{
    const auto step = makeStep(notes.id);
    EXPECT_EQ(NavigationItem::of(step.get())->title(), "Added");
    EXPECT_TRUE(NavigationItem::of(step.get())->hidesBackButton());
    EXPECT_EQ(step->state().subtitle, "1 tool");
    ASSERT_EQ(step->projectSwitches().size(), 2);
    EXPECT_EQ(step->projectSwitches()[0], step->projectSwitch(alpha->id())) << "most recently edited first";
    EXPECT_EQ(shown(*step), (QList<bool>{true, true}));

    // The spy must be connected before the click, or it could miss the notice. The notice is
    // queued: the count is still 0 right after the click, and wait() runs the event loop until it
    // arrives.
    QSignalSpy notices(&AppNotifications::shared(), &AppNotifications::projectIntegrationSwitchesDidChange);
    QTest::mouseClick(step->projectSwitch(beta->id()), Qt::LeftButton);
    EXPECT_EQ(storedOff(*beta), QSet<QString>{notes.id});
    EXPECT_FALSE(QFile::exists(switchFile(*alpha))) << "nothing is written for projects that stay on";
    EXPECT_EQ(shown(*step), (QList<bool>{true, false}));
    EXPECT_EQ(notices.size(), 0) << "the notice comes on a later turn";
    EXPECT_TRUE(notices.wait(testsupport::hangLimitInMilliseconds));
    // The notice carries the url of the changed project, so listeners can tell which one to read
    // again.
    EXPECT_EQ(notices.first().first().toString(), *beta->url());

    // The second flip takes the last id out of Beta's set. An empty set is stored as no file at
    // all, the same as a project that was never switched.
    QTest::mouseClick(step->projectSwitch(beta->id()), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(switchFile(*beta))) << "nothing off: the file goes";
    EXPECT_EQ(shown(*step), (QList<bool>{true, true}));

    // One event for each of the two flips: off first, then on.
    const QList<QVariantMap> events = switchedEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].value("is_on"), false);
    EXPECT_EQ(events[1].value("is_on"), true);
    EXPECT_EQ(events[0].value("source"), "added_step");
    EXPECT_EQ(events[0].value("project_id"), beta->id());
    EXPECT_EQ(events[0].value("kind"), "mcp_server");

    QTest::mouseClick(step->doneButton()->button(), Qt::LeftButton);
    EXPECT_EQ(doneCount, 1);
}

TEST_F(IntegrationProjectsStepTest, ShowingReadsTheFilesAndASaveDropsIdsOfGoneIntegrations)
{
    {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(*alpha->url());
        // The block ends the lock's life before the step is made and starts to use the same
        // folder.
        const Switches::Lock lock(stateFolder);
        // Both ids are listed in both calls, although the store has no integration called "gone".
        // The file thus starts with two ids off, which is what the later save has to clean up.
        Switches::set(stateFolder, {notes.id, QStringLiteral("gone")}, Switches::Switch::off, notes.id);
        Switches::set(stateFolder, {notes.id, QStringLiteral("gone")}, Switches::Switch::off, QStringLiteral("gone"));
    }
    const auto step = makeStep(notes.id);
    EXPECT_EQ(step->offProjectIDs(), QSet<QString>{alpha->id()});
    EXPECT_EQ(shown(*step), (QList<bool>{false, true}));

    // Turning notes on takes out its own id, and the save also drops "gone", which the store does
    // not know. The set goes from two ids to none, so the file disappears.
    step->setProjectOn(alpha->id(), true);
    EXPECT_FALSE(QFile::exists(switchFile(*alpha))) << "the gone id was dropped, so nothing is left";

    // Another integration's off switch survives a save of this one.
    step->setProjectOn(beta->id(), false);
    const auto otherStep = makeStep(other.id);
    otherStep->setProjectOn(beta->id(), false);
    // The first step was shown before the other integration was switched off. Beta's stored set
    // goes {notes}, {notes, other}, {other}: the save has to change its own id in what is on disk
    // now, because writing back what the step read earlier would lose the other id.
    step->setProjectOn(beta->id(), true);
    EXPECT_EQ(storedOff(*beta), QSet<QString>{other.id});
}

TEST_F(IntegrationProjectsStepTest, APathlessProjectAndAFailedSaveShowWhatIsStored)
{
    const auto loose = pathless(QStringLiteral("Loose"), duzudevi::Date::fromUnixSeconds(100));
    // The date of 100 puts the loose project last, behind Alpha and Beta.
    projects.manager->setProjects({alpha, beta, loose});
    const auto step = makeStep(notes.id);
    ASSERT_NE(step->projectSwitch(loose->id()), nullptr);

    // The click itself unchecks the box, so the step has to set it back when there is no folder to
    // save to.
    QTest::mouseClick(step->projectSwitch(loose->id()), Qt::LeftButton);
    EXPECT_TRUE(step->projectSwitch(loose->id())->isChecked()) << "nothing to write: back on";

    // Makes the save to Alpha's switch file fail. The switch must then return to the stored state,
    // and the failure must be logged with the ids needed to find it.
    projects.blockStateFile(*alpha, Switches::fileName);
    QTest::mouseClick(step->projectSwitch(alpha->id()), Qt::LeftButton);
    EXPECT_TRUE(step->projectSwitch(alpha->id())->isChecked()) << "read again from disk";
    const QList<testsupport::CapturedEvent> logged
        = projects.environment.logger->eventsWithAction(QStringLiteral("switch_project_integration"));
    // Exactly one entry, and it names Alpha: the click on the pathless project logs no error.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(logged[0].message, "A project's integration switch could not be saved");
    EXPECT_EQ(logged[0].field(QStringLiteral("project_id")), alpha->id());
    EXPECT_EQ(logged[0].field(QStringLiteral("integration_id")), notes.id);
    EXPECT_FALSE(logged[0].field(QStringLiteral("error")).isEmpty());
    // Events stand for saved changes, so neither the refused click nor the failed one is reported.
    EXPECT_TRUE(switchedEvents().isEmpty());
}

TEST_F(IntegrationProjectsStepTest, OnlyRowsNearTheViewportHaveSwitchesAndAScrolledRowSavesItsOwnProject)
{
    constexpr int projectCount = 80;
    // Names are padded to two digits, "Many 00" to "Many 79", and are unique, so a row can be
    // traced back to its project by name. With Alpha and Beta there are 82 rows.
    for (int index = 0; index < projectCount; ++index)
        projects.makeProject(QStringLiteral("Many %1").arg(index, 2, 10, QChar(u'0')));
    projects.load();
    const auto step = makeStep(notes.id);
    // A fixed size and one round of events give the list a known viewport, on which the number of
    // built rows depends.
    step->resize(500, 400);
    QApplication::processEvents();
    const std::vector<IntegrationProjectsStepState::Row> rows = step->state().rows;
    ASSERT_EQ(rows.size(), std::size_t(projectCount + 2));
    const int built = int(step->projectSwitches().size());
    EXPECT_GT(built, 0);
    EXPECT_LT(built, projectCount / 2) << "no widget for rows far below the viewport";
    EXPECT_EQ(step->projectSwitches().first(), step->projectSwitch(rows.front().projectID));
    EXPECT_EQ(step->projectSwitch(rows.back().projectID), nullptr);

    auto* scroll = step->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // No events are processed between the scroll and the checks, so the rows must be bound anew as
    // the scroll bar moves.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(step->projectSwitch(rows.front().projectID), nullptr) << "the first row's widget was taken up again";
    QCheckBox* last = step->projectSwitch(rows.back().projectID);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->accessibleName(), rows.back().name);
    // findChildren also counts check boxes that are hidden or set aside, so fewer than 40 here
    // shows that scrolling did not add a widget for every row passed.
    EXPECT_LT(step->findChildren<QCheckBox*>().size(), projectCount / 2) << "the widgets are reused, not made anew";

    QTest::mouseClick(last, Qt::LeftButton);
    const std::shared_ptr<ProjectModel> lastProject = projects.named(rows.back().name);
    EXPECT_EQ(storedOff(*lastProject), QSet<QString>{notes.id});
    EXPECT_EQ(step->offProjectIDs(), QSet<QString>{lastProject->id()});
    // Saving must not hand the pressed check box to another row, or the next click would change a
    // different project.
    EXPECT_EQ(step->projectSwitch(rows.back().projectID), last) << "the pressed switch stays with its project";
    EXPECT_FALSE(last->isChecked());

    scroll->verticalScrollBar()->setValue(0);
    // The off project is at the far end, so all rows at the top must be on. A reused check box
    // that kept its old unchecked state would show up here as false.
    EXPECT_EQ(shown(*step), QList<bool>(built, true)) << "rows bound again show their own projects";
}

TEST_F(IntegrationProjectsStepTest, NoProjectsOrAnUnknownIdShowTheirOwnContent)
{
    // Emptied before the step is made, so the step starts without projects.
    projects.manager->setProjects({});
    const auto alone = makeStep(notes.id);
    EXPECT_EQ(alone->state().everyChatLine, "Notes is on in every chat.");
    EXPECT_TRUE(alone->projectSwitches().isEmpty());

    const auto unknown = makeStep(QStringLiteral("no-such-id"));
    EXPECT_FALSE(unknown->state().hasIntegration);
    QTest::mouseClick(unknown->doneButton()->button(), Qt::LeftButton);
    // The first step's Done was not pressed, so the one count comes from the step with the unknown
    // id.
    EXPECT_EQ(doneCount, 1) << "Done still works";
}

} // namespace
} // namespace vosk::testing::integration_projects_step_tests
