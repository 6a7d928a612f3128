#include "AppShell/WindowRoot.h"

#include "AppShell/AppState.h"
#include "AppShell/AppWindows.h"
#include "AppShell/DeepLinkRouter.h"
#include "AppShell/SceneWindow.h"
#include "AppShell/WindowChats.h"
#include "ChatSession/ChatViewModel.h"
#include "ChatView/ChatInputBar.h"
#include "ChatView/ChatScreen.h"
#include "ChatView/ComposerLeadingControl.h"
#include "ChatSession/UnreadChatsStore.h"
#include "Chats/ChatSessionStore.h"
#include "Decorations/MorphingIdeas.h"
#include "Home/ProjectChatsColumn.h"
#include "Backend/VoskSessionStore.h"
#include "Home/HomeProjectList.h"
#include "Home/ProjectListView.h"
#include "Sidebar/ProjectRowsNavigationView.h"
#include "Keychain/KeychainManager.h"
#include "Transcript/ChatBubbleView.h"
#include "Transcript/UserPromptBubble.h"

#include "Conversation/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/VirtualTime.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// The stand-in sidebar of a signed-in window over real chats on disk and
// the project "Garden", its chat screens on virtual time.
class WindowRootTest : public ::testing::Test {
protected:
    WindowRootTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(m_keychain))
    {
        using namespace VoskAuth::SessionStore;
        // A refresh token in the keychain and an account in the defaults together make the session
        // signed in; both must be there before the view is built below.
        m_keychain->putItem(keychainService, refreshTokenKey, "refresh");
        defaults->setValue(accountKey, QStringLiteral(R"({"id":"7"})"));
        ProjectListView::Services services;
        services.chatEnvironment.schedule = time.schedule();
        // The virtual clock's count is divided by 1000, so a count of 500 reads as 0.5; scheduling
        // and uptime come from the same clock and cannot drift apart.
        services.chatEnvironment.uptime = [this] { return double(time.now().count()) / 1000.0; };
        view = std::make_unique<ProjectListView>(*projects, std::nullopt, QStringLiteral("S1"), nullptr, services);
        root = view->sidebar()->standIn();
        view->resize(1000, 700);
        view->show();
        // Lets whatever was scheduled by building and showing the view run before the test body
        // starts.
        time.advance(500ms);
    }

    ~WindowRootTest() override
    {
        // The view goes first, since its screens use the view models forgotten next and the
        // projects closed after them.
        view.reset();
        for (const QString& chatID : opened)
            ChatSessionStore::shared().forgetViewModel(chatID);
        // The router is shared, so a link left untaken would otherwise reach the next test's
        // window.
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(projects);
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    QString gardenID() const { return projects->projectNamed(QStringLiteral("Garden"))->id(); }
    QListWidget* projectList() const { return root->home()->findChild<QListWidget*>(); }
    // Garden is in the first row; choosing it by row goes through the list's own selection
    // signals, as a person's choice would.
    void chooseGarden() const { projectList()->setCurrentRow(0); }
    // A chat of the project (or of none) with one prompt in it.
    QString chatWithPrompt(const std::optional<QString>& projectID, const QString& title, const QString& prompt)
    {
        // The ID is noted in opened so that the destructor forgets the chat's view model; a test
        // that makes a chat through the window has to add the ID itself.
        auto chat = duzudevi::ChatStore::shared().createThread(projectID, title);
        chat->append(duzudevi::ConversationEntry::userPrompt(prompt, duzudevi::Date::now()));
        opened.append(chat->id());
        return chat->id();
    }
    QString shownPrompt(qsizetype index) const
    {
        // Gives an empty string when no chat is open, no bubble is at the index, or the bubble is
        // not a prompt, so a comparison fails instead of crashing.
        ChatBubbleView* bubble = root->chatScreen() ? root->chatScreen()->chatView()->bubbleAt(index) : nullptr;
        return bubble && bubble->promptBubble() ? bubble->promptBubble()->text() : QString();
    }

    PinnedFont font;
    VirtualTime time;
    ScopedRecordingAnalytics analytics;
    testsupport::ScopedUserDefaults defaults;
    // Must stay declared before m_previousKeychain, whose initialiser passes this pointer to
    // setBackend(): members are initialised in the order of declaration.
    std::shared_ptr<testsupport::InMemoryKeychainBackend> m_keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects = tests::openChatsAndGardenProject(environment, locations);
    std::unique_ptr<ProjectListView> view;
    // Points into view and is not owned; it dangles once view is reset.
    WindowRoot* root = nullptr;
    QStringList opened;
};

} // namespace

TEST_F(WindowRootTest, AProjectsNewChatOpensAnEmptyChatScreenWithIdeasAndBackReturnsToTheList)
{
    projectList()->setCurrentItem(nullptr);
    EXPECT_FALSE(root->chatsColumn()->newChatButton()->isEnabled()) << "no project chosen, nothing to start";
    chooseGarden();
    ASSERT_TRUE(root->chatsColumn()->newChatButton()->isEnabled());
    QTest::mouseClick(root->chatsColumn()->newChatButton(), Qt::LeftButton);
    time.advance(500ms);

    ChatScreen* screen = root->chatScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(root->openChatID().has_value());
    opened.append(*root->openChatID());
    const auto thread = duzudevi::ChatStore::shared().thread(*root->openChatID());
    ASSERT_TRUE(thread.has_value());
    EXPECT_EQ(thread->projectID, std::optional<QString>(gardenID()));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(root->home()->isVisible());
    EXPECT_TRUE(root->backButton()->isVisible());
    EXPECT_EQ(screen->viewModel().chat()->entryCount(), 0);
    ASSERT_NE(screen->chatView()->ideas(), nullptr);
    EXPECT_TRUE(screen->chatView()->ideas()->isVisible()) << "an empty chat shows the ideas";
    ASSERT_NE(screen->inputBar(), nullptr);
    auto* control = qobject_cast<ComposerLeadingControl*>(screen->inputBar()->leadingControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind(), ComposerLeadingControl::Kind::attachmentMenu);

    const QString first = *root->openChatID();
    // A chat counts as watched while the application is active, so the shared state is switched on
    // for this check and off again below.
    AppState::shared().setActive(true);
    EXPECT_TRUE(UnreadChatsStore::shared().isWatched(first)) << "the chat on view counts as seen";
    QTest::mouseClick(root->backButton(), Qt::LeftButton);
    // The application is still active here, so it is leaving the chat that ends the watching.
    EXPECT_FALSE(UnreadChatsStore::shared().isWatched(first));
    AppState::shared().setActive(false);
    EXPECT_EQ(root->chatScreen(), nullptr);
    EXPECT_FALSE(root->openChatID().has_value());
    EXPECT_TRUE(root->home()->isVisible());

    QTest::mouseClick(root->chatsColumn()->newChatButton(), Qt::LeftButton);
    // The first chat still has no entries, which is why the button finds it again.
    EXPECT_EQ(root->openChatID(), std::optional(first)) << "the blank chat is opened again, not a second one";
}

TEST_F(WindowRootTest, ChatLinksAndNotificationTapsOpenTheirChatInAProjectOrNot)
{
    const QString roses = chatWithPrompt(gardenID(), QStringLiteral("Roses <b>red</b>"), QStringLiteral("Plant roses"));
    const QString loose = chatWithPrompt(std::nullopt, QStringLiteral("Loose"), QStringLiteral("Just asking"));

    // Goes through the router, not the root, so this also covers the window listening for links
    // and taking them.
    DeepLinkRouter::shared().openChat(roses, std::nullopt);
    time.advance(500ms);
    ASSERT_EQ(root->openChatID(), std::optional(roses));
    EXPECT_EQ(root->chatTitle()->text(), QStringLiteral("Roses <b>red</b>")) << "the title shows as typed";
    EXPECT_EQ(root->chatTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(shownPrompt(0), QStringLiteral("Plant roses"));
    EXPECT_EQ(root->home()->selectedProjectID(), std::optional(gardenID())) << "its project is chosen under it";
    EXPECT_FALSE(DeepLinkRouter::shared().pendingProjectLink().has_value()) << "the link was taken";

    // A notification carries the chat's ID under "chatID" and must end in the same place as a
    // link.
    DeepLinkRouter::shared().handleNotification({{QStringLiteral("chatID"), loose}}, std::nullopt);
    time.advance(500ms);
    ASSERT_EQ(root->openChatID(), std::optional(loose)) << "a chat in no project opens too";
    EXPECT_EQ(shownPrompt(0), QStringLiteral("Just asking"));

    // The refused call must leave the open chat alone, so loose is still the one on view
    // afterwards.
    EXPECT_FALSE(root->openChat(QStringLiteral("no-such-chat")));
    EXPECT_EQ(root->openChatID(), std::optional(loose)) << "a missing chat changes nothing";

    QTest::mouseClick(root->backButton(), Qt::LeftButton);
    // Loose belongs to no project, so Garden's list holds the one chat, Roses.
    ASSERT_EQ(root->chatsColumn()->list()->count(), 1);
    QListWidgetItem* listed = root->chatsColumn()->list()->item(0);
    EXPECT_EQ(listed->text(), QStringLiteral("Roses <b>red</b>"));
    // The signal is emitted directly because the gesture that activates an item, one click or two,
    // depends on the platform's style.
    emit root->chatsColumn()->list()->itemActivated(listed);
    EXPECT_EQ(root->openChatID(), std::optional(roses)) << "a chat opens from the project's list";
}

// The window's menu starts a chat of the chosen project, and the window
// remembers the chat it shows so that it comes back to it.
TEST_F(WindowRootTest, TheWindowsNewChatOpensAChatItRemembersAndAReopenedWindowShowsIt)
{
    // The window made next takes the place of the fixture's view; root pointed into that view, so
    // it is cleared too.
    view.reset();
    root = nullptr;
    auto window = std::make_unique<SceneWindow>(*projects, QStringLiteral("W1"), std::nullopt,
                                                AppCommands::Hooks{[] {}, [] { return std::nullopt; }});
    QAction* newChat = nullptr;
    // An action in the menu bar without a submenu has a null menu() and is skipped through the
    // empty list.
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* item : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
            if (item->text() == QStringLiteral("New Chat"))
                newChat = item;
    ASSERT_NE(newChat, nullptr);
    EXPECT_FALSE(newChat->isEnabled());
    window->home()->findChild<QListWidget*>()->setCurrentRow(0);
    ASSERT_TRUE(newChat->isEnabled());
    newChat->trigger();
    const std::optional<QString> chatID = window->home()->sidebar()->standIn()->openChatID();
    ASSERT_TRUE(chatID.has_value());
    opened.append(*chatID);
    // The chat is recorded twice under the window's ID: in the live map of open chats and in the
    // stored value that outlasts the window.
    EXPECT_EQ(WindowChats::shared().openChats().value(QStringLiteral("W1")), *chatID);
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("openChat"), QStringLiteral("W1")), chatID);

    // Destroying the window keeps the stored chat, which a new window with the same ID "W1" then
    // opens; going back to the list, by showList() below, is what clears it.
    window.reset();
    SceneWindow reopened(*projects, QStringLiteral("W1"), std::nullopt, AppCommands::Hooks{[] {}, [] { return std::nullopt; }});
    EXPECT_EQ(reopened.home()->sidebar()->standIn()->openChatID(), chatID);
    reopened.home()->sidebar()->standIn()->showList();
    EXPECT_FALSE(AppWindows::storedChat(QStringLiteral("openChat"), QStringLiteral("W1")).has_value());
    EXPECT_FALSE(WindowChats::shared().openChats().contains(QStringLiteral("W1")));
}

} // namespace vosk::testing
