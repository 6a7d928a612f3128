/*
 * Follows one missing API key from the bar over the composer, through the sheet, into the
 * keychain. The prepare step lays out a project with an app repository; the test registers the key
 * with the stores before it opens the chat, so that the workspace meets it on coming on screen.
 * Saving in the sheet's row has to reach three places: the keychain item, the sheet's list of rows
 * and the workspace's count of missing keys.
 */
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ApiKeys/APIKeyEntryRow.h"
#include "Screens/ApiKeys/APIKeysBar.h"
#include "Screens/ApiKeys/APIKeysSheet.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ProjectStateStore.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace vosk::screens {
namespace {

// A project "Greenhouse" whose folder holds an iOS app, "App", a git
// repository with the key manager, and one chat of it.
class WorkspaceKeysSheetScreenTest : public ScreenTest<WorkspaceKeysSheetScreenTest> {
public:
    static inline const QString greenhouseID = QStringLiteral("5EED0000-0000-4000-8000-0000000000D4");
    static inline const QString chatID = QStringLiteral("greenhouse-weather");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Greenhouse"), greenhouseID,
                {{chatID, QStringLiteral("Weather station"), 100}});
            // The app lies one folder below the project, so the stores are later given the name
            // "App" together with the project's folder.
            const QString app = QDir(session.makeProjectFolder(QStringLiteral("Greenhouse"))).filePath(QStringLiteral("App"));
            // An Xcode project is a folder with project.pbxproj inside it, so it is made as a path
            // before its file is written.
            QDir(app).mkpath(QStringLiteral("App.xcodeproj"));
            QDir(app).mkpath(QStringLiteral("App/Utils"));
            writeFile(app + QStringLiteral("/App.xcodeproj/project.pbxproj"), "// the app\n");
            writeFile(app + QStringLiteral("/App/Utils/ApiKeyManager.swift"), "struct ApiKeyManager {}\n");
            // An empty dictionary is a valid property list that holds no key yet.
            writeFile(app + QStringLiteral("/App/ENCRYPTED_KEYS.plist"),
                R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
            git(app, {"init", "-q", "-b", "main"});
        }};
    }

protected:
    // This path has to name the folder that makeProjectFolder made in the prepare step, since the
    // stores are told of the project by it.
    static QString greenhouseFolder() { return QDir(app().appFolder()).filePath(QStringLiteral("UserProjects/Greenhouse")); }
};

} // namespace

TEST_F(WorkspaceKeysSheetScreenTest, AMissingKeysSheetSavesTheValueIntoTheKeyring)
{
    // The agent's key tools have tagged the app and registered the key it reads.
    const QString folder = greenhouseFolder();
    RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("App"), folder);
    {
        // The block ends the lock before announceChange, so whatever answers the announcement does
        // not run with the state file's lock held.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(folder, QStringLiteral("App"),
            ApiKeyEntry{QStringLiteral("5EED0000-0000-4000-8000-0000000000E1"), QStringLiteral("WEATHER_KEY"),
                        QStringLiteral("Weather service"), QStringLiteral("Reads the forecast.")});
    }
    ApiKeyStore::announceChange(folder);

    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ProjectRowsNavigationView* sidebar = shownSidebar();
        ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
        workspace = view && view->isVisible() ? view->workspace() : nullptr;
        return workspace && workspace->state().chatID() == chatID;
    }));
    EXPECT_TRUE(waitUntil([&] { return workspace->keysState().missingKeyCount() == 1; }))
        << "the workspace read its project's keys as it came on screen";
    // Two heights of zero would be equal as well, so the composer must have been laid out before
    // the comparison counts.
    EXPECT_TRUE(waitUntil([&] {
        const QWidget* composer = workspace->chatScreen()->inputBar();
        return composer->height() > 0 && workspace->state().chatInputBarHeight() == composer->height();
    })) << "the chat's inset follows the composer's measured height";

    // The bar over the composer counts the missing key and opens the sheet.
    APIKeysBar* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        bar = workspace->findChild<APIKeysBar*>();
        return bar && bar->isVisible();
    })) << "no keys bar over the composer";
    click(bar);
    auto* sheet = waitFor<APIKeysSheet>();
    ASSERT_TRUE(sheet);
    // This has to be an assertion that stops the test, because front() below may not be called on
    // an empty list.
    ASSERT_EQ(sheet->rows().size(), 1u);
    QLineEdit* field = sheet->rows().front()->valueField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    type(field, QStringLiteral("wx-4242"));
    click(sheet->rows().front()->saveButton());

    // The keychain account is built from the project's id, the repository and the key's name, not
    // from the folder, so the id is read back from the project's metadata on disk.
    const QString projectID = duzudevi::ProjectStateStore::forProjectFolder(folder).loadExistingMetadata()->id;
    const QString account = ApiKeyKeyring::Item{projectID, QStringLiteral("App"), QStringLiteral("WEATHER_KEY")}.account();
    // The wait comes before the value is read, since the item is an optional that is empty until
    // the save arrives.
    ASSERT_TRUE(waitUntil([&] { return app().keychain().item(ApiKeyKeyring::service, account).has_value(); }));
    EXPECT_EQ(app().keychain().item(ApiKeyKeyring::service, account)->data, QByteArray("wx-4242"));
    // The saved key's row leaves the sheet, so field and the row's button must not be used beyond
    // this point.
    EXPECT_TRUE(waitUntil([&] { return sheet->rows().empty() && workspace->keysState().missingKeyCount() == 0; }));

    // The click runs its handlers before it returns, so the state is checked at once; the sheet
    // itself may go a little later and is waited for.
    sheet->closeButton()->click();
    EXPECT_FALSE(workspace->state().isKeysSheetPresented());
    EXPECT_TRUE(waitUntil([] { return find<APIKeysSheet>() == nullptr; }));
}

} // namespace vosk::screens
