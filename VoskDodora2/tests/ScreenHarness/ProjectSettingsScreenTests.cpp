#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"

#include "Core/ProjectSettings/WorkspaceFolders.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Screens/ProjectSettings/AddFolderView.h"
#include "Screens/ProjectSettings/ProjectSettingsPage.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"
#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/ProjectSettings/WorkspaceFolderRow.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/StandardColor.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

// A project's settings opened from its chat's project tile in the launched
// window, on real files: its repository's type set on the chooser, and a
// workspace folder added and removed.
namespace vosk::screens {
namespace {

// "Orchard", a repository, and "Seeds", a plain folder.
class ProjectSettingsScreenTest : public ScreenTest<ProjectSettingsScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            git(session.makeProjectFolder("Orchard"), {"init", "-q", "-b", "main"});
            session.makeProjectFolder("Seeds");
        }};
    }

protected:
    // Orchard's settings, opened as a person does: a new chat in Orchard,
    // then the project's tile on the chat's bar. None (and a failed test)
    // when they do not open.
    static ProjectSettingsSheet* openSettings()
    {
        if (!startNewChat(QStringLiteral("Orchard")))
            return nullptr;
        QAbstractButton* tile = nullptr;
        if (!waitUntil([&] { return (tile = findButton(QStringLiteral("Orchard Project Details"))) != nullptr; })) {
            ADD_FAILURE() << "the chat's bar has no project tile";
            return nullptr;
        }
        click(tile);
        // It zooms out of the tile first, over a picture of itself.
        auto* sheet = waitFor<ProjectSettingsSheet>();
        if (sheet && !waitUntil([&] { return !sheet->findChild<WindowZoomOverlay*>(); }))
            ADD_FAILURE() << "the settings never stopped zooming";
        return sheet;
    }

    template<class Page>
    static Page* topPage(ProjectSettingsSheet* sheet)
    {
        Page* page = nullptr;
        if (!waitUntil([&] { return (page = qobject_cast<Page*>(sheet->stack()->topPage())) && page->isVisible(); }))
            ADD_FAILURE() << Page::staticMetaObject.className() << " was not pushed";
        return page;
    }

    static void closeSheet(ProjectSettingsSheet* sheet)
    {
        const QPointer<ProjectSettingsSheet> open(sheet);
        click(sheet->closeButton());
        EXPECT_TRUE(waitUntil([&] { return !open || !open->isVisible(); })) << "the sheet did not close";
    }
};

} // namespace

TEST_F(ProjectSettingsScreenTest, ARepoTypeChosenOnItsPageIsStoredAndShownOnTheSettings)
{
    ProjectSettingsSheet* sheet = openSettings();
    ASSERT_TRUE(sheet);
    ProjectSettingsPage* page = sheet->settingsPage();
    const QString folder = sheet->project()->path();
    ASSERT_TRUE(waitUntil([&] { return page->repoTypeRow()->isVisible(); })) << "a repository shows no Repo Type row";
    EXPECT_EQ(page->repoTypeRow()->value(), QStringLiteral("None"));

    click(page->repoTypeRow());
    RepoTypeView* chooser = topPage<RepoTypeView>(sheet);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Repo Type"));
    click(chooser->rows()[2]);
    const std::optional<RepositoryRunConfiguration> stored = RunConfigurationStore::configuration(QStringLiteral("."), folder);
    ASSERT_TRUE(stored) << "run-config.json has no entry for the project folder";
    EXPECT_EQ(stored->type, RepoType::game);
    EXPECT_EQ(chooser->rows()[2]->mark(), SettingsRow::Mark::checkmark);
    const auto events = app().analytics().events(QStringLiteral("repo_type_set"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("source")), QStringLiteral("project_details"));
    EXPECT_EQ(events[0].properties.value(QStringLiteral("repo_type")), QStringLiteral("game"));

    click(sheet->stack()->backButton());
    EXPECT_TRUE(waitUntil([&] { return page->isVisible() && page->repoTypeRow()->value() == QStringLiteral("Game"); }))
        << "the settings show " << page->repoTypeRow()->value().toStdString();
    closeSheet(sheet);
}

TEST_F(ProjectSettingsScreenTest, AWorkspaceFolderIsAddedFromTheListAndRemovedWithTheDeleteKey)
{
    ProjectSettingsSheet* sheet = openSettings();
    ASSERT_TRUE(sheet);
    ProjectSettingsPage* page = sheet->settingsPage();
    duzudevi::ProjectModel& orchard = *sheet->project();
    ASSERT_TRUE(waitUntil([&] { return page->addFolderRow()->isVisible(); }));
    EXPECT_TRUE(page->workspaceRows().isEmpty());

    click(page->addFolderRow());
    AddFolderView* add = topPage<AddFolderView>(sheet);
    ASSERT_TRUE(add);
    ASSERT_EQ(add->projectRows().size(), 1) << "only Seeds may be added";
    EXPECT_EQ(add->projectRows()[0]->text(), QStringLiteral("Seeds"));
    click(add->projectRows()[0]);
    ASSERT_TRUE(waitUntil([&] { return sheet->stack()->depth() == 0 && page->workspaceRows().size() == 1; }))
        << "the page did not close on the folder's addition";
    QPointer<WorkspaceFolderRow> row = page->workspaceRows()[0];
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Seeds"));
    const QString seedsID = row->used()->id();
    EXPECT_EQ(orchard.store().loadExistingMetadata()->usedProjectIDs, QStringList{seedsID});

    ASSERT_TRUE(waitUntil([&] { return row && row->isVisible(); }));
    press(row, Qt::Key_Delete);
    EXPECT_TRUE(waitUntil([&] { return page->workspaceRows().isEmpty(); })) << "the row stayed";
    EXPECT_TRUE(orchard.store().loadExistingMetadata()->usedProjectIDs.isEmpty());
    const auto removed = app().analytics().events(QStringLiteral("used_folder_removed"));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].properties.value(QStringLiteral("used_folder_count")).toLongLong(), 0);
    closeSheet(sheet);
}

TEST_F(ProjectSettingsScreenTest, ChoosingTheProjectsOwnFolderKeepsThePageOpenWithItsSentenceInRed)
{
    ProjectSettingsSheet* sheet = openSettings();
    ASSERT_TRUE(sheet);
    ProjectSettingsPage* page = sheet->settingsPage();
    ASSERT_TRUE(waitUntil([&] { return page->addFolderRow()->isVisible(); }));
    click(page->addFolderRow());
    AddFolderView* add = topPage<AddFolderView>(sheet);
    ASSERT_TRUE(add);

    click(add->chooseFolderRow());
    QFileDialog* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = add->findChild<QFileDialog*>()) && picker->isVisible(); }))
        << "Choose Folder… showed no folder picker";
    // Written into the picker's name field and taken with Return.
    auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name) << "the picker has no name field";
    // Set whole: typed key by key, the field's completer takes part of an
    // absolute path for a list of names.
    name->setFocus(Qt::OtherFocusReason);
    name->setText(sheet->project()->path());
    press(name, Qt::Key_Return);

    QLabel* footer = add->chooseSection()->footerLabel();
    ASSERT_TRUE(waitUntil([&] { return footer->text() == WorkspaceFolders::ownFolderSentence; }))
        << "the footer reads " << footer->text().toStdString();
    EXPECT_EQ(sheet->stack()->topPage(), add) << "the page closed on a refusal";
    EXPECT_TRUE(sheet->project()->usedProjectIDs().isEmpty());
    const QColor red = standardColor(StandardColor::red, footer->palette());
    const Screenshot shot = Screenshot::of(footer);
    EXPECT_GT(shot.countNear(footer, footer->rect(), red, 40), 20) << shot.save("own-folder-footer").toStdString();
    closeSheet(sheet);
}

} // namespace vosk::screens
