#include "Screens/ApiKeys/APIKeysList.h"
#include "Screens/ProjectSettings/ProjectSettingsPage.h"

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/ProjectSettings/ProjectSettingsState.h"
#include "Core/ProjectSettings/WorkspaceFolders.h"
#include "Core/ProjectTools/ProjectUseSwitch.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Screens/Integrations/ProjectIntegrationsView.h"
#include "Screens/ProjectSettings/AddFolderView.h"
#include "Screens/ProjectSettings/FolderRepoTypesView.h"
#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/ProjectSettings/SettingsList.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/ProjectSettings/SettingsSwitchRow.h"
#include "Screens/ProjectSettings/WebsiteSection.h"
#include "Screens/ProjectSettings/WorkspaceFolderRow.h"
#include "Views/Controls/NavigationStack.h"
#include "Support/SettingsProjects.h"

#include "GitCommandLine.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class ProjectSettingsPageTests : public ::testing::Test {
protected:
    ProjectSettingsPageTests()
    {
        // Made before anything is loaded, so that the load in open() finds all three. "Lib" and
        // "Kit" are there to be offered as folders for "Garden".
        for (const QString& name : {QStringLiteral("Garden"), QStringLiteral("Lib"), QStringLiteral("Kit")})
            projects.makeProject(name);
    }

    // The settings of "Garden" on screen, as the root of a stack.
    ProjectSettingsPage& open(IntegrationsModel* integrations = nullptr)
    {
        // Loading waits until here so that a test can first put repositories into Garden's folder.
        // The manager is loaded once, even if a test has done so itself.
        if (!projects.manager)
            projects.load();
        garden = projects.named(QStringLiteral("Garden"));
        ProjectSettingsPage::Services services;
        // Stands in for the folder picker and answers at once, within the click, with
        // nextChosenFolder. An empty string plays the part of a cancelled picker.
        services.chooseFolder = [this](QWidget*, std::function<void(const QString&)> chosen) {
            chosen(nextChosenFolder);
        };
        services.openLink = [this](const QUrl& url) { opened.append(url); };
        services.integrations = integrations;
        page = new ProjectSettingsPage(garden, projects.manager.get(), services);
        stack = std::make_unique<NavigationStack>(page);
        stack->resize(600, 900);
        stack->show();
        return *page;
    }
    // Gives null when the click did not bring the add folder page to the top, so callers assert on
    // it before use. The page must have been opened first.
    AddFolderView* openAddFolder()
    {
        page->addFolderRow()->click();
        return qobject_cast<AddFolderView*>(stack->topPage());
    }
    // Asks whether the list contains the section, since an optional section that does not apply is
    // left out of the list. The section widget itself exists either way.
    bool shows(QWidget* section) const { return page->list()->sections().contains(section); }

    tests::SettingsProjects projects;
    std::shared_ptr<duzudevi::ProjectModel> garden;
    ProjectSettingsPage* page = nullptr;
    // Declared after the projects and garden so that the stack is destroyed before the models its
    // pages work on.
    std::unique_ptr<NavigationStack> stack;
    QString nextChosenFolder;
    QList<QUrl> opened;
};

TEST_F(ProjectSettingsPageTests, TheUseWithoutAskingSwitchLeavesItsFile)
{
    ProjectSettingsPage& settings = open();
    // The presence of this file is the setting: turning the switch on creates it and turning it
    // off removes it.
    const QString file = projects.stateFile(*garden, ProjectUseSwitch::fileName);
    QTest::mouseClick(settings.useWithoutAskingSwitch()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(file));
    // Delivers the updates that the save has posted. The switch must still be on after the page
    // has handled them.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(settings.useWithoutAskingSwitch()->isOn());

    QTest::mouseClick(settings.useWithoutAskingSwitch()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(settings.useWithoutAskingSwitch()->isOn());
}

TEST_F(ProjectSettingsPageTests, AFailedSwitchSaveShowsTheStoredValueAgain)
{
    ProjectSettingsPage& settings = open();
    // Blocked after the page is open, so the page starts from a normal state and it is the save
    // that fails.
    projects.blockStateFile(*garden, ProjectUseSwitch::fileName);
    QTest::mouseClick(settings.useWithoutAskingSwitch()->toggle(), Qt::LeftButton);
    // The click has already flipped the control, so it has to be set back to the stored value,
    // which is off.
    EXPECT_FALSE(settings.useWithoutAskingSwitch()->isOn());
    EXPECT_EQ(projects.environment.logger->eventsWithAction(QStringLiteral("set_use_without_asking")).size(), 1);
}

TEST_F(ProjectSettingsPageTests, AddingAListedProjectClosesThePageAndItsRowRemovesIt)
{
    ProjectSettingsPage& settings = open();
    EXPECT_TRUE(settings.workspaceRows().isEmpty());
    AddFolderView* add = openAddFolder();
    ASSERT_TRUE(add);
    // Three projects exist, but "Garden" itself is not offered, which leaves two.
    ASSERT_EQ(add->projectRows().size(), 2);
    SettingsRow* lib = nullptr;
    // Looked up by text so that the test does not depend on the order in which the projects are
    // offered.
    for (SettingsRow* row : add->projectRows())
        if (row->text() == QStringLiteral("Lib"))
            lib = row;
    ASSERT_TRUE(lib);

    lib->click();
    // The depth counts the pages above the root, so 0 means the settings page is on top again.
    EXPECT_EQ(stack->depth(), 0) << "the page stays open after a successful addition";
    ASSERT_EQ(settings.workspaceRows().size(), 1);
    WorkspaceFolderRow* row = settings.workspaceRows()[0];
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Lib"));
    // Compares what was stored for the project, so the addition is known to have been saved and
    // not just displayed.
    EXPECT_EQ(projects.storedUsedIDs(*garden), QStringList{projects.named(QStringLiteral("Lib"))->id()});

    // The Delete key, as the context menu's Remove does.
    std::unique_ptr<QMenu> menu(row->makeContextMenu());
    // The menu belongs to the test and is inspected without being opened; the removal itself goes
    // through the key.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Remove"));
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Delete);
    EXPECT_TRUE(settings.workspaceRows().isEmpty());
    EXPECT_TRUE(projects.storedUsedIDs(*garden).isEmpty());
    // Removing the row ends the use of the project and leaves its folder on disk.
    EXPECT_TRUE(QFileInfo(projects.named(QStringLiteral("Lib"))->path()).isDir());
}

TEST_F(ProjectSettingsPageTests, AFailedChoiceKeepsTheAddFolderPageOpenWithItsSentenceInRed)
{
    open();
    AddFolderView* add = openAddFolder();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->chooseSection()->footerLabel()->text(), AddFolderView::explanation);

    // The trailing slash makes the string differ from the project's own path, so the folder is
    // recognised as the project's own only if paths are compared in a normalised form.
    nextChosenFolder = garden->path() + QStringLiteral("/");
    add->chooseFolderRow()->click();
    EXPECT_EQ(stack->topPage(), add);
    EXPECT_EQ(add->chooseSection()->footerLabel()->text(), WorkspaceFolders::ownFolderSentence);
    EXPECT_TRUE(add->chooseSection()->footerIsFailure());

    // A cancelled picker changes nothing.
    nextChosenFolder.clear();
    add->chooseFolderRow()->click();
    // The sentence of the previous failure stays, since an empty answer counts as no attempt at
    // all.
    EXPECT_EQ(add->chooseSection()->footerLabel()->text(), WorkspaceFolders::ownFolderSentence);

    // With the project's metadata file blocked, choosing a perfectly good project fails at the
    // save, which gives a different sentence from a bad choice.
    projects.blockStateFile(*garden, QStringLiteral("project.json"));
    add->projectRows()[0]->click();
    EXPECT_EQ(stack->topPage(), add);
    EXPECT_EQ(add->chooseSection()->footerLabel()->text(), WorkspaceFolders::notSavedSentence);
    // The model must not keep an addition that was not stored, or the page and the file would
    // disagree.
    EXPECT_TRUE(garden->usedProjectIDs().isEmpty());
}

TEST_F(ProjectSettingsPageTests, TheRepoTypeRowLeadsToTheChooserAndShowsWhatItSaved)
{
    // The repository sits in Garden's own folder and must exist before open(), because the repo
    // type section appears for a project with repositories and is absent for a plain folder.
    testsupport::initRepository(projects.environment.temp, QStringLiteral("app/UserProjects/Garden"));
    ProjectSettingsPage& settings = open();
    ASSERT_TRUE(shows(settings.repoTypeSection()));
    EXPECT_EQ(settings.repoTypeRow()->value(), QStringLiteral("None"));

    settings.repoTypeRow()->click();
    auto* chooser = qobject_cast<RepoTypeView*>(stack->topPage());
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->rows().size(), 3);
    chooser->rows()[1]->click();
    EXPECT_EQ(chooser->rows()[1]->mark(), SettingsRow::Mark::checkmark);
    // The path "." means the project folder itself is the repository; repositories further down
    // are named by their relative path, such as "app".
    EXPECT_EQ(RunConfigurationStore::configuration(QStringLiteral("."), garden->path())->type, RepoType::webApp);
    // The settings page lies beneath the chooser and learns of the saved type through posted
    // events, so its row is read after they are delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(settings.repoTypeRow()->value(), QStringLiteral("Web App"));
    ASSERT_EQ(settings.websiteSections().size(), 1);
    EXPECT_EQ(settings.websiteSections()[0]->section()->headerLabel()->text(), QStringLiteral("Website"));

    // Choosing the marked type again clears it: the mark goes, and the stored configuration is
    // removed altogether instead of being kept with an empty type.
    chooser->rows()[1]->click();
    EXPECT_EQ(chooser->rows()[1]->mark(), SettingsRow::Mark::none);
    EXPECT_EQ(RunConfigurationStore::configuration(QStringLiteral("."), garden->path()), std::nullopt);
}

TEST_F(ProjectSettingsPageTests, AFolderOfRepositoriesListsEachWithItsType)
{
    testsupport::initRepository(projects.environment.temp, QStringLiteral("app/UserProjects/Garden/app"));
    testsupport::initRepository(projects.environment.temp, QStringLiteral("app/UserProjects/Garden/site"));
    ProjectSettingsPage& settings = open();
    // Saved before the list of repositories is opened, so that "app" comes up as a game while
    // "site" still has no type.
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("app"), garden->path());
    // The same row as for a single repository, but with two of them it leads to a list with one
    // row for each, and the chooser is a step further.
    settings.repoTypeRow()->click();
    auto* folder = qobject_cast<FolderRepoTypesView*>(stack->topPage());
    ASSERT_TRUE(folder);
    ASSERT_EQ(folder->rows().size(), 2);
    EXPECT_EQ(folder->rows()[0]->value(), QStringLiteral("Game"));
    EXPECT_EQ(folder->rows()[1]->value(), QStringLiteral("None"));

    folder->rows()[1]->click();
    auto* chooser = qobject_cast<RepoTypeView*>(stack->topPage());
    ASSERT_TRUE(chooser);
    chooser->rows()[0]->click();
    // Back to the list, which must now show the type saved in the chooser above it. Its rows are
    // fetched anew because they may have been rebuilt.
    stack->pop();
    ASSERT_EQ(folder->rows().size(), 2);
    EXPECT_EQ(folder->rows()[1]->value(), QStringLiteral("iOS App"));
}

TEST_F(ProjectSettingsPageTests, WithoutTheAppsIntegrationsTheirRowIsDisabledAndOptionalSectionsHidden)
{
    ProjectSettingsPage& settings = open();
    EXPECT_TRUE(settings.apiKeysRow()->isEnabled()) << "the keys' page is the settings' own";
    EXPECT_FALSE(settings.integrationsRow()->isEnabled());
    EXPECT_TRUE(settings.artifactsEntry()->isEnabled());
    EXPECT_EQ(settings.apiKeysRow()->value(), QString());
    // A plain folder without repositories: no repo type, no roadmap, no grants.
    EXPECT_FALSE(shows(settings.repoTypeSection()));
    EXPECT_FALSE(shows(settings.roadmapSection()));
    EXPECT_FALSE(shows(settings.alwaysAllowedSection()));
    EXPECT_EQ(settings.nameLabel()->text(), QStringLiteral("Garden"));
}

TEST_F(ProjectSettingsPageTests, TheAPIKeysRowPushesTheKeysListOverThePagesOwnKeys)
{
    ProjectSettingsPage& settings = open();
    settings.apiKeysRow()->click();
    QWidget* page = stack->topPage();
    ASSERT_NE(page, &settings) << "the row pushed nothing";
    EXPECT_EQ(stack->title(), QStringLiteral("API Keys"));
    // The keys list is a descendant of the pushed page, not the page itself, so it is searched for
    // inside it.
    auto* list = page->findChild<APIKeysList*>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->rows().empty()) << "a folder without apps needs no keys";
    EXPECT_FALSE(list->emptyLabel()->isHidden());
    stack->pop();
}

TEST_F(ProjectSettingsPageTests, TheIntegrationsRowOpensTheProjectsSwitchesOfTheIntegrationsItWasGiven)
{
    QTemporaryDir folder;
    // The store keeps its data in a temporary folder, so the test neither reads nor changes the
    // integrations of the person running it.
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations")))};
    IntegrationsModelServices services;
    services.store = &store;
    services.capture = [](AnalyticsEvent, QVariantMap) {};
    // A fixed answer in place of the real device permissions, so the result does not depend on the
    // machine and nothing asks for access.
    services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return DeviceAccess::denied; };
    IntegrationsModel integrations(services);

    ProjectSettingsPage& settings = open(&integrations);
    ASSERT_TRUE(settings.integrationsRow()->isEnabled());
    settings.integrationsRow()->click();
    EXPECT_TRUE(qobject_cast<ProjectIntegrationsView*>(stack->topPage()));
    stack->pop();
}

} // namespace
} // namespace vosk::testing
