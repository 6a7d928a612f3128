/*
 * Drives a project's settings in the launched app through clicks, key presses and typed text, then
 * checks both the screen and what was stored. Two suites share one fixture template that opens the
 * settings from the chat's project tile, waits for a pushed page and closes the sheet; each suite
 * prepares its own project folders before launch. Nearly every step that depends on the app is a
 * bounded wait, because the sheet zooms, pages are pushed and saves finish after the click
 * returns. Where a test needs a repo type, a registered key or a scripted agent answer, it is set
 * up before the click that relies on it.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"

#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ProjectSettings/WorkspaceFolders.h"
#include "Core/Publishing/PublishFailurePrompt.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ApiKeys/APIKeyEntryRow.h"
#include "Screens/ApiKeys/APIKeysList.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Publishing/PublishFailureView.h"
#include "Screens/Publishing/PublishSheet.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Screens/ProjectSettings/AddFolderView.h"
#include "Screens/ProjectSettings/ProjectSettingsPage.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"
#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/ProjectSettings/WebsiteSection.h"
#include "Screens/ProjectSettings/WorkspaceFolderRow.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/StandardColor.h"

#include "ScreenHarness/AgentRoundAnswers.h"

#include "Storage/ChatModel.h"
#include "Storage/ProjectStateStore.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

// A project's settings opened from its chat's project tile in the launched
// window, on real files: its repository's type set on the chooser, a
// workspace folder added and removed, a failed publish handed to the
// workspace's agent, and an API key entered on the keys' page.
namespace vosk::screens {
namespace {

// What the fixtures share: a project's settings opened from its tile, their
// pages, and their closing.
template<class Fixture>
class ProjectSettingsScreens : public ScreenTest<Fixture> {
protected:
    // A project's settings, opened as a person does: a new chat in the
    // project, then the project's tile on the chat's bar. None (and a failed
    // test) when they do not open.
    static ProjectSettingsSheet* openSettings(const QString& projectName = QStringLiteral("Orchard"))
    {
        // The helpers that return a pointer use ADD_FAILURE and a null return, since the ASSERT
        // macros only compile in functions returning void. Callers therefore have to check the
        // result themselves.
        if (!startNewChat(projectName))
            return nullptr;
        QAbstractButton* tile = nullptr;
        // The condition assigns the button as it looks for it, so the tile found by the last poll
        // is the one clicked. For the default project the text searched for is "Orchard Project
        // Details".
        if (!waitUntil([&] { return (tile = findButton(projectName + QStringLiteral(" Project Details"))) != nullptr; })) {
            ADD_FAILURE() << "the chat's bar has no project tile";
            return nullptr;
        }
        click(tile);
        // It zooms out of the tile first, over a picture of itself.
        auto* sheet = waitFor<ProjectSettingsSheet>();
        // A zoom that doesn't end records a failure but still returns the sheet, so the calling
        // test goes on and can report more.
        if (sheet && !waitUntil([&] { return !sheet->findChild<WindowZoomOverlay*>(); }))
            ADD_FAILURE() << "the settings never stopped zooming";
        return sheet;
    }

    // Waits until the stack's top page is a visible Page. After a timeout the result is the last
    // cast: null if another type is on top, but not null if the right page is there and still
    // hidden. A caller's null check thus covers the type, while the failure recorded here covers
    // the visibility.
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
        // Closing may delete the sheet, which would leave the raw pointer dangling while the wait
        // still polls. The guarded pointer turns null instead, and null counts as closed.
        const QPointer<ProjectSettingsSheet> open(sheet);
        click(sheet->closeButton());
        EXPECT_TRUE(waitUntil([&] { return !open || !open->isVisible(); })) << "the sheet did not close";
    }
};

// "Orchard", a repository, and "Seeds", a plain folder.
class ProjectSettingsScreenTest : public ProjectSettingsScreens<ProjectSettingsScreenTest> {
public:
    // The folders are made in the prepare step, so that their difference is on disk: Orchard gets
    // a git repository on branch main without a commit, and Seeds gets none.
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            git(session.makeProjectFolder("Orchard"), {"init", "-q", "-b", "main"});
            session.makeProjectFolder("Seeds");
        }};
    }
};

// What the settings hand on: "Pages", a repository with no page to publish,
// and "Greenhouse", whose iOS app "App" has the key manager.
class ProjectSettingsHandOffScreenTest : public ProjectSettingsScreens<ProjectSettingsHandOffScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            // Pages holds only a text file and no index.html, which is what makes its publish fail
            // later on.
            const QString pages = session.makeProjectFolder("Pages");
            writeFile(pages + QStringLiteral("/notes.txt"), "no page here\n");
            git(pages, {"init", "-q", "-b", "main"});
            // The repository is the subfolder App and not Greenhouse itself. Its path relative to
            // the project is therefore "App", the same string under which the test below sets the
            // repo type and registers the key.
            const QString app = QDir(session.makeProjectFolder("Greenhouse")).filePath(QStringLiteral("App"));
            // These two calls also create App and App/App on the way, so the folders for the three
            // files written next exist by then.
            QDir(app).mkpath(QStringLiteral("App.xcodeproj"));
            QDir(app).mkpath(QStringLiteral("App/Utils"));
            writeFile(app + QStringLiteral("/App.xcodeproj/project.pbxproj"), "// the app\n");
            writeFile(app + QStringLiteral("/App/Utils/ApiKeyManager.swift"), "struct ApiKeyManager {}\n");
            writeFile(app + QStringLiteral("/App/ENCRYPTED_KEYS.plist"),
                R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
            git(app, {"init", "-q", "-b", "main"});
            // The scripted answers are attached to the model server during preparation; a test
            // only has to push the text it wants before it triggers a request.
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

    static AgentRoundAnswers& agentAnswers()
    {
        // A function-local static is built on the first call, here from the prepare step, and
        // lives until the process ends. The object attached to the model server is thus the same
        // one the tests push answers to.
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(ProjectSettingsScreenTest, ARepoTypeChosenOnItsPageIsStoredAndShownOnTheSettings)
{
    ProjectSettingsSheet* sheet = openSettings();
    ASSERT_TRUE(sheet);
    ProjectSettingsPage* page = sheet->settingsPage();
    const QString folder = sheet->project()->path();
    // The row exists from the start but is shown only for a repository, so the wait is on its
    // visibility and not on finding it.
    ASSERT_TRUE(waitUntil([&] { return page->repoTypeRow()->isVisible(); })) << "a repository shows no Repo Type row";
    EXPECT_EQ(page->repoTypeRow()->value(), QStringLiteral("None"));

    click(page->repoTypeRow());
    RepoTypeView* chooser = topPage<RepoTypeView>(sheet);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Repo Type"));
    // The chooser's rows are addressed by position, and index 2 is the game type, as the checks
    // below confirm. Reordering the chooser means changing this index.
    click(chooser->rows()[2]);
    // Reads the configuration back through the store, so a choice that only changed the screen
    // would not pass. The path "." stands for the project folder being the repository itself.
    const std::optional<RepositoryRunConfiguration> stored = RunConfigurationStore::configuration(QStringLiteral("."), folder);
    ASSERT_TRUE(stored) << "run-config.json has no entry for the project folder";
    EXPECT_EQ(stored->type, RepoType::game);
    EXPECT_EQ(chooser->rows()[2]->mark(), SettingsRow::Mark::checkmark);
    const auto events = app().analytics().events(QStringLiteral("repo_type_set"));
    // Exactly one event: a choice reported twice fails here. The check is an ASSERT because the
    // next lines index the first entry.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("source")), QStringLiteral("project_details"));
    EXPECT_EQ(events[0].properties.value(QStringLiteral("repo_type")), QStringLiteral("game"));

    // The stored type has to reach the page underneath as well, whose row went from "None" to
    // "Game" without the settings being reopened.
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
    // Starting from no rows is what lets the later size of 1 stand for the folder just added.
    EXPECT_TRUE(page->workspaceRows().isEmpty());

    click(page->addFolderRow());
    AddFolderView* add = topPage<AddFolderView>(sheet);
    ASSERT_TRUE(add);
    // Of the two prepared projects, Orchard is the one being edited and isn't offered to itself,
    // which leaves one row.
    ASSERT_EQ(add->projectRows().size(), 1) << "only Seeds may be added";
    EXPECT_EQ(add->projectRows()[0]->text(), QStringLiteral("Seeds"));
    click(add->projectRows()[0]);
    // Depth 0 means that no pushed page is left above the settings page. Both conditions sit in
    // one wait, so it doesn't matter whether the pop or the new row comes first.
    ASSERT_TRUE(waitUntil([&] { return sheet->stack()->depth() == 0 && page->workspaceRows().size() == 1; }))
        << "the page did not close on the folder's addition";
    // Removing the folder can destroy its row, so the row is held by a guarded pointer.
    QPointer<WorkspaceFolderRow> row = page->workspaceRows()[0];
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Seeds"));
    // The ID is read while the row still exists, then compared with the list in the project's
    // stored metadata.
    const QString seedsID = row->used()->id();
    EXPECT_EQ(orchard.store().loadExistingMetadata()->usedProjectIDs, QStringList{seedsID});

    // The key press needs a row that is shown, and the null test comes first in case the row was
    // replaced in the meantime.
    ASSERT_TRUE(waitUntil([&] { return row && row->isVisible(); }));
    press(row, Qt::Key_Delete);
    EXPECT_TRUE(waitUntil([&] { return page->workspaceRows().isEmpty(); })) << "the row stayed";
    // Checked in the store too, because an empty list on the page alone would not prove that the
    // removal was saved.
    EXPECT_TRUE(orchard.store().loadExistingMetadata()->usedProjectIDs.isEmpty());
    const auto removed = app().analytics().events(QStringLiteral("used_folder_removed"));
    ASSERT_EQ(removed.size(), 1);
    // The event carries the number of folders left after the removal: one was added, one removed,
    // so 0.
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
    // The picker is searched for among the page's children, which works because it is Qt's own
    // file dialog built from widgets. A native system dialog would have no child widgets to find
    // or type into.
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
    // The refusal is shown in the footer of the section that was clicked, and its text is compared
    // with the constant the app uses, so rewording the sentence doesn't break the test.
    ASSERT_TRUE(waitUntil([&] { return footer->text() == WorkspaceFolders::ownFolderSentence; }))
        << "the footer reads " << footer->text().toStdString();
    EXPECT_EQ(sheet->stack()->topPage(), add) << "the page closed on a refusal";
    EXPECT_TRUE(sheet->project()->usedProjectIDs().isEmpty());
    // The red is resolved against the footer's own palette, so the expected colour is the one that
    // applies to this label.
    const QColor red = standardColor(StandardColor::red, footer->palette());
    const Screenshot shot = Screenshot::of(footer);
    // Text pixels are blended with the background at the glyph edges, so the check asks for more
    // than 20 pixels within a tolerance of 40 and not for an exact colour. The screenshot is saved
    // only when it fails.
    EXPECT_GT(shot.countNear(footer, footer->rect(), red, 40), 20) << shot.save("own-folder-footer").toStdString();
    closeSheet(sheet);
}

TEST_F(ProjectSettingsHandOffScreenTest, TheTilesSettingsAreTheWorkspacesAndAPublishFailureThereHandsTheAgentItsFix)
{
    // The type has to be set before the settings open, since the website section waited for below
    // belongs to a web app. There is no sheet to ask for the path yet, so it is put together from
    // the app's folder.
    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("."),
                                       QDir(app().appFolder()).filePath(QStringLiteral("UserProjects/Pages")));
    ProjectSettingsSheet* sheet = openSettings(QStringLiteral("Pages"));
    ASSERT_TRUE(sheet);
    ChatScreen* screen = shownChatScreen();
    ProjectWorkspaceView* workspace = screen ? workspaceOf(screen) : nullptr;
    ASSERT_TRUE(workspace);
    EXPECT_TRUE(workspace->state().isProjectSettingsPresented()) << "the tile asks the workspace for its settings";
    EXPECT_TRUE(sheet->canAskAgent()) << "the workspace's settings reach its agent";

    ProjectSettingsPage* page = sheet->settingsPage();
    // The size is tested before the first section is indexed, and the publish row may still be
    // null while the section is filled.
    ASSERT_TRUE(waitUntil([&] { return page->websiteSections().size() == 1 && page->websiteSections()[0]->publishRow(); }))
        << "the web app has no website section";
    click(page->websiteSections()[0]->publishRow());
    auto* publish = waitFor<PublishSheet>();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(publish->publishButton());
    click(publish->publishButton());
    ASSERT_TRUE(waitUntil([&] { return publish->failureView() && publish->failureView()->askAgentButton(); }))
        << "the failed publish offers no fix by the agent";
    // The expected prompt is worked out before the click, because the hand-over closes the
    // settings and the failure view may go with them.
    const QString prompt = PublishFailurePrompt::agentPrompt(publish->failureView()->failure());
    // The answer is queued before the click that starts the agent's round, so that the request
    // finds it waiting.
    agentAnswers().pushText(app().requestFormat(), QStringLiteral("I will add an index page."));
    const QPointer<ProjectSettingsSheet> settings(sheet);
    click(publish->failureView()->askAgentButton());

    EXPECT_TRUE(waitUntil([&] {
        // The history is fetched anew on each poll, because the entry is added only once the
        // prompt has been sent.
        const auto& history = screen->viewModel().chat()->conversationHistory();
        return std::any_of(history.begin(), history.end(),
                           [&](const duzudevi::ConversationEntry& entry) { return entry.displayText() == prompt; });
    })) << "the fix was not sent to the chat's agent";
    EXPECT_TRUE(waitUntil([&] { return !settings || !settings->isVisible(); })) << "the settings close once they handed it over";
    // The workspace's flag has to fall as well as the sheet close: it was true above, and one left
    // set would say that settings are still presented.
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().isProjectSettingsPresented(); }));
}

TEST_F(ProjectSettingsHandOffScreenTest, TheAPIKeysRowCountsTheKeysLeftAndOpensTheirPageWhereOneIsSaved)
{
    const QString folder = QDir(app().appFolder()).filePath(QStringLiteral("UserProjects/Greenhouse"));
    RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("App"), folder);
    {
        // The entry is registered while the state file's lock is held. The block ends before the
        // change is announced, so a listener that takes the same lock isn't kept waiting by this
        // thread.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(folder, QStringLiteral("App"),
            ApiKeyEntry{QStringLiteral("5EED0000-0000-4000-8000-0000000000E2"), QStringLiteral("SOIL_KEY"),
                        QStringLiteral("Soil sensor"), QStringLiteral("Reads the moisture.")});
    }
    ApiKeyStore::announceChange(folder);

    ProjectSettingsSheet* sheet = openSettings(QStringLiteral("Greenhouse"));
    ASSERT_TRUE(sheet);
    ProjectSettingsPage* page = sheet->settingsPage();
    SettingsRow* keys = page->apiKeysRow();
    // One key is registered and none has a value in the keychain yet, hence "1 to enter".
    ASSERT_TRUE(waitUntil([&] { return keys->isVisible() && keys->value() == QStringLiteral("1 to enter"); }))
        << "the row reads " << keys->value().toStdString();
    EXPECT_TRUE(keys->isEnabled());

    click(keys);
    APIKeysList* list = nullptr;
    // The list is looked for inside whatever page is on top, and the top page may be null before
    // the push. The list pointer is reassigned on each poll, so it belongs to the page found last.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* top = sheet->stack()->topPage();
        list = top ? top->findChild<APIKeysList*>() : nullptr;
        return list && list->isVisible();
    })) << "the row pushed no keys' page";
    EXPECT_EQ(sheet->stack()->title(), QStringLiteral("API Keys"));
    ASSERT_EQ(list->rows().size(), 1u);
    type(list->rows().front()->valueField(), QStringLiteral("soil-77"));
    click(list->rows().front()->saveButton());

    // The keychain account is built from the project's stored ID, the repository's path and the
    // key's name, so the ID has to come from the metadata on disk.
    const QString projectID = duzudevi::ProjectStateStore::forProjectFolder(folder).loadExistingMetadata()->id;
    const QString account = ApiKeyKeyring::Item{projectID, QStringLiteral("App"), QStringLiteral("SOIL_KEY")}.account();
    // Saving finishes some time after the click. Waiting for the item first also makes it valid to
    // dereference the optional on the next line.
    ASSERT_TRUE(waitUntil([&] { return app().keychain().item(ApiKeyKeyring::service, account).has_value(); }));
    EXPECT_EQ(app().keychain().item(ApiKeyKeyring::service, account)->data, QByteArray("soil-77"));
    EXPECT_TRUE(waitUntil([&] { return list->rows().empty() && list->emptyLabel()->isVisible(); }));

    click(sheet->stack()->backButton());
    // With the only key saved nothing is left to enter, and the row then shows an empty value and
    // not a count of zero.
    EXPECT_TRUE(waitUntil([&] { return page->isVisible() && keys->value().isEmpty(); }))
        << "the row still reads " << keys->value().toStdString();
    closeSheet(sheet);
}

} // namespace vosk::screens
