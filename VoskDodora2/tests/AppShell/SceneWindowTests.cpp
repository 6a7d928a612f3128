/*
 * Opens real SceneWindow objects over a temporary project environment and checks how they restore
 * their chat, size themselves, build menus and request further windows. The fixture swaps an
 * in-memory keychain into the shared KeychainManager and puts the former one back at the end. Its
 * windows share process-wide state such as ChatStore, WindowChats and AppNotifications, so
 * teardown order matters. Tests open windows through open() and, where an account is needed, call
 * signIn(), whose effect on an open window is waited for rather than assumed.
 */
#include "Core/Application/AppNotifications.h"
#include "Core/Application/AppState.h"
#include "Core/Windows/AppWindows.h"
#include "AppShell/OpenWindows.h"
#include "Screens/Rating/RatingSheet.h"
#include "AppShell/ReviewPromptCoordinator.h"
#include "AppShell/SceneWindow.h"
#include <QSignalSpy>
#include "Screens/Sidebar/ThreadListView.h"
#include "Screens/Sidebar/ThreadListEntry.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Sidebar/ChatListRow.h"
#include "Core/Windows/WindowChats.h"
#include "AppShell/WindowFrames.h"
#include "AppShell/WindowResizeAnimation.h"
#include "AppShell/WindowSizing.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Screens/Home/ProjectListView.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Keychain/KeychainManager.h"

#include "Storage/ChatModel.h"

#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Finds an item by the exact texts of its menu and itself. Gives null when either is absent, so
// callers assert on the result before using it.
QAction* menuItem(SceneWindow& window, const QString& menuTitle, const QString& itemTitle)
{
    for (QAction* menu : window.menuBar()->actions()) {
        if (menu->text() != menuTitle || !menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions())
            if (item->text() == itemTitle)
                return item;
    }
    return nullptr;
}

// Windows over real chats and the project "Garden", with nobody signed in
// until a test signs someone in.
class SceneWindowTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so m_keychain exists by the time
    // setBackend() takes it here. The backend that was in use is kept for the destructor.
    SceneWindowTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(m_keychain))
    {
    }

    ~SceneWindowTest() override
    {
        // The windows hold a reference to *m_projects, so they go first. Pool work they may have
        // started is then waited for, before the chats and projects are closed and the keychain is
        // swapped back; the other way round, a late task could meet closed stores or the real
        // keychain.
        m_windows.clear();
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(m_projects);
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // The fixture owns the window. The returned reference stays valid when further windows are
    // opened, because the vector moves its unique_ptrs and not the windows they point to.
    SceneWindow& open(const QString& sceneID = {}, std::optional<ChatWindow> chatWindow = std::nullopt)
    {
        // The first hook only counts requests, so choosing New Window in a test opens nothing.
        AppCommands::Hooks hooks{[this] { ++m_newWindowRequests; }, [] { return std::nullopt; }};
        m_windows.push_back(std::make_unique<SceneWindow>(*m_projects, sceneID, std::move(chatWindow), std::move(hooks)));
        return *m_windows.back();
    }

    // May be called before or after a window is opened. The refresh token goes to the keychain and
    // the account to the defaults; the notification comes last, so whoever reads the session in
    // response finds both.
    void signIn()
    {
        using namespace VoskAuth::SessionStore;
        m_keychain->putItem(keychainService, refreshTokenKey, "refresh");
        m_defaults->setValue(accountKey, QStringLiteral(R"({"id":"7"})"));
        // These windows' sheets are not the subject here.
        m_defaults->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
        AppNotifications::shared().postVoskAuthDidChange();
    }

    testsupport::ScopedUserDefaults m_defaults;
    // Has to stay declared above m_previousKeychain, whose initializer passes it to the manager.
    std::shared_ptr<testsupport::InMemoryKeychainBackend> m_keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    tests::ScopedProjectsEnvironment m_environment;
    std::shared_ptr<duzudevi::ProjectLocations> m_locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> m_projects = tests::openChatsAndGardenProject(m_environment, m_locations);
    std::vector<std::unique_ptr<SceneWindow>> m_windows;
    int m_newWindowRequests = 0;
};

} // namespace

TEST_F(SceneWindowTest, AReopenedWindowKeepsItsSceneIDAndTheChatItLastShowedWithoutRewritingItsState)
{
    // Sets up a stored state for S1 that names a chat which really exists, so that restoring has
    // something to find.
    const QString kept = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Kept"))->id();
    AppWindows::saveState(kept, QStringLiteral("openChat"), QStringLiteral("S1"));
    // Read before any window opens and compared again afterwards: an equal stamp shows that
    // restoring S1 did not save its state anew.
    const std::optional<QString> stamped = AppWindows::storedChat(QStringLiteral("usedAt"), QStringLiteral("S1"));

    // Three cases in one go: S1 with a stored chat and a different requested one, S1 a second time
    // while the first window still holds it, and S2 for a chat that does not exist. The order
    // matters, since the first window to ask for S1 gets it.
    SceneWindow& reopened = open(QStringLiteral("S1"), ChatWindow{QStringLiteral("opened-for")});
    SceneWindow& twin = open(QStringLiteral("S1"));
    SceneWindow& gone = open(QStringLiteral("S2"), ChatWindow{QStringLiteral("deleted-chat")});

    EXPECT_EQ(reopened.sceneID(), QStringLiteral("S1"));
    EXPECT_EQ(reopened.home()->sceneID(), std::optional<QString>(QStringLiteral("S1")));
    EXPECT_NE(twin.sceneID(), QStringLiteral("S1")) << "a scene id belongs to one window";
    EXPECT_EQ(reopened.chatWindow(), ChatWindow{kept}) << "the chat it last showed wins over the one it was opened for";
    EXPECT_EQ(WindowChats::shared().openChats().value(QStringLiteral("S1")), kept);
    // The window still reports the chat it was asked for, although that chat is not registered as
    // open.
    EXPECT_EQ(gone.chatWindow(), ChatWindow{QStringLiteral("deleted-chat")});
    EXPECT_FALSE(WindowChats::shared().openChats().contains(QStringLiteral("S2"))) << "a deleted chat opens nothing";
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("usedAt"), QStringLiteral("S1")), stamped) << "restoring writes nothing";

    OpenWindows::saveCurrent();
    const QList<OpenWindows::Window> stored = OpenWindows::load();
    // Asserted rather than expected, because the next lines index the list up to 2.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], (OpenWindows::Window{QStringLiteral("S1"), ChatWindow{kept}}));
    EXPECT_EQ(stored[1].sceneID, twin.sceneID());
    // What is saved follows the chats that are open: S2 keeps its place in the list but is stored
    // without the missing chat, so the next start does not ask for it again.
    EXPECT_EQ(stored[2], (OpenWindows::Window{QStringLiteral("S2"), std::nullopt}));
}

TEST_F(SceneWindowTest, TheWelcomeSizeHoldsWhileNobodyIsSignedInAndASignInGrowsTheWindowToTheWorkspace)
{
    SceneWindow& window = open();
    window.show();
    EXPECT_TRUE(window.home()->showsWelcome());
    EXPECT_EQ(window.size(), WindowFrames::welcomeSize);
    // Size and maximum are equal here, so the welcome window cannot be made larger.
    EXPECT_EQ(window.maximumSize(), WindowFrames::welcomeSize);

    // Hooked up only after the window is shown, so the first sizing to the welcome size is not
    // counted and exactly one resize is expected below.
    int resized = 0;
    window.sizing()->setOnResized([&resized] { ++resized; });
    signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !window.home()->showsWelcome(); }));
    ASSERT_NE(window.sizing()->animation(), nullptr) << "a switch after the first sizing animates";
    // Jumps to the end of the animation, which applies the final size and finishes it without
    // waiting for real time to pass.
    window.sizing()->animation()->setCurrentTime(WindowResizeAnimation::durationMilliseconds);

    EXPECT_EQ(resized, 1);
    EXPECT_EQ(window.minimumSize(), WindowFrames::workspaceMinimum);
    // At least the minimum and not an exact size, since the workspace size may depend on the
    // screen.
    EXPECT_GE(window.width(), WindowFrames::workspaceMinimum.width());
    EXPECT_GE(window.height(), WindowFrames::workspaceMinimum.height());
}

TEST_F(SceneWindowTest, AChatRowsOpenInNewWindowAsksForAWindowOfThatChat)
{
    const auto chat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Plans"));
    // Gives the chat a first message before the window opens, so that the sidebar has a
    // conversation with content to list.
    chat->append(duzudevi::ConversationEntry::userPrompt(QStringLiteral("Hello"), duzudevi::Date::now()));
    signIn();
    SceneWindow& window = open();
    window.show();
    ProjectRowsNavigationView* sidebar = nullptr;
    // The sidebar is null until the signed-in workspace is up, so the pointer is assigned inside
    // the condition and polled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (sidebar = window.home()->sidebar()) != nullptr; }));
    QSignalSpy requests(&window, &SceneWindow::newWindowRequested);
    ChatListRow* row = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // rowWidget() may have no widget for the chat yet; the cast then gives null and the wait
        // goes on.
        row = qobject_cast<ChatListRow*>(sidebar->content()->list()->rowWidget(ThreadListEntry::ID::chat(chat->id())));
        return row != nullptr;
    }));
    emit row->openInNewWindowRequested();
    // The count has to be asserted, as the next line reads the first recorded signal.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<ChatWindow>(), ChatWindow{chat->id()});
}

TEST_F(SceneWindowTest, EachWindowHasItsOwnMenuBarWhoseNewWindowWorksWithNothingPublished)
{
    SceneWindow& first = open();
    SceneWindow& second = open();
    QStringList menus;
    for (QAction* menu : first.menuBar()->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus, (QStringList{"File", "View", "Chat", "Browser", "Help"}));
    EXPECT_NE(first.menuBar(), second.menuBar());

    // The two items come from different windows on purpose: one shows a disabled item in the first
    // menu bar, the other an item that works from the second.
    QAction* newChat = menuItem(first, QStringLiteral("File"), QStringLiteral("New Chat"));
    QAction* newWindow = menuItem(second, QStringLiteral("File"), QStringLiteral("New Window"));
    ASSERT_TRUE(newChat && newWindow);
    EXPECT_FALSE(newChat->isEnabled());
    EXPECT_TRUE(newWindow->isEnabled());
    newWindow->trigger();
    // Both windows share this counter, so 1 also shows that a single trigger did not reach the
    // hook of the other window.
    EXPECT_EQ(m_newWindowRequests, 1);
}

TEST_F(SceneWindowTest, TheRatingSheetOpensModalInTheWindowInFront)
{
    ScopedRecordingAnalytics analytics;
    SceneWindow& window = open();
    window.show();
    ReviewPromptCoordinator::Environment environment = ReviewPromptCoordinator::applicationEnvironment();
    // Declared before the coordinator, which is given its address, and therefore destroyed after
    // it.
    AppState active(true);
    environment.appState = &active;
    ReviewPromptCoordinator coordinator(environment);
    coordinator.setEnabled(true);

    coordinator.considerPrompt(10, std::nullopt);

    RatingSheet* sheet = coordinator.sheet();
    // Stops here if no sheet was made, since the checks below dereference it.
    ASSERT_NE(sheet, nullptr);
    // Window modality blocks only the sheet's parent window and its ancestors, so the parent
    // matters as much as the modality.
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->isVisible());
    coordinator.closeTapped();
}

} // namespace vosk::testing
