/*
 * Exercises the root view of a window over real stores: sign-in and sign-out under the black
 * cover, restoring of per-scene state, following of links, and rereading of projects. The fixture
 * swaps in a keychain held in memory, scoped defaults and a manual clock, and open() adds roots
 * that share one ProjectsManager. Routers, chats and model picks are shared by the whole process,
 * so what a test leaves there has to be removed by the destructor or by the test itself. Fades
 * move only when a test advances the clock; the other steps follow from direct calls or from
 * processing events.
 */
#include "Screens/Home/ProjectListView.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Windows/AppWindows.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/Windows/WindowChats.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Views/Controls/Wordmark.h"
#include "Views/Style/ColorScheme.h"
#include "Screens/HomeGreeting/HomeGreeting.h"
#include "Keychain/KeychainManager.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Screens/Welcome/WelcomeView.h"
#include "Core/WhatsNew/WhatsNew.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"

#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// The scene open() uses by default, and the one the destructor removes; tests that use other
// scenes and show chats in them remove those themselves.
const QString sceneS1 = QStringLiteral("S1");

// Window roots over real chats on disk and the project "Garden", with
// nobody signed in until a test signs someone in; fades on a manual clock.
class ProjectListViewTest : public ::testing::Test {
protected:
    // setBackend() hands back the backend it replaces. Members are initialised in the order of
    // their declaration, so m_keychain already exists at this point, and the projects are opened
    // only after the swap.
    ProjectListViewTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(m_keychain))
    {
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
        // The app-wide ChatGPT state may still hold an account an earlier test signed in with.
        ChatGPTAccountState::shared().reload();
    }

    ~ProjectListViewTest() override
    {
        // The roots go first, as they refer to the projects and may still react to the changes
        // made below.
        roots.clear();
        for (const QString& chatID : chats)
            ChatSessionStore::shared().forgetViewModel(chatID);
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
        WindowChats::shared().removeScene(sceneS1);
        // Work still running in the pool could touch the chats and projects, so it is waited for
        // before they are closed.
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(projects);
        // Comes last, so that closing the stores still meets the keychain held in memory and not
        // the real one.
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    ProjectListView& open(std::optional<ChatWindow> chatWindow = std::nullopt, std::optional<QString> sceneID = sceneS1,
        ProjectListView::Services services = {})
    {
        // Each root sits behind its own pointer, so a reference returned earlier stays valid when
        // the vector grows. The root is not shown yet; tests that look at visibility do that
        // themselves.
        roots.push_back(std::make_unique<ProjectListView>(
            *projects, std::move(chatWindow), std::move(sceneID), nullptr, std::move(services)));
        // Wide enough for the list and a chat side by side; tests shrink it to 600 for the narrow
        // layout.
        roots.back()->resize(1000, 700);
        return *roots.back();
    }

    void signIn()
    {
        using namespace VoskAuth::SessionStore;
        // Token and account are both written before the notice, so whoever reads them on hearing
        // it finds a complete sign-in.
        m_keychain->putItem(keychainService, refreshTokenKey, "refresh");
        defaults->setValue(accountKey, QStringLiteral(R"({"id":"7"})"));
        AppNotifications::shared().postVoskAuthDidChange();
        QCoreApplication::processEvents();
    }

    void signOut()
    {
        // Unlike signIn(), no notice is posted here; the tests expect the windows to react to the
        // cleared session itself.
        VoskAuth::clearSession();
        QCoreApplication::processEvents();
    }

    // The root's window reaches its size whenever the root asks for one.
    static void resizeOnRequest(ProjectListView& root)
    {
        // Queued, so the answer does not arrive inside the signal that asks for it. A test must
        // process events after the clock has brought the cover in, or the change stays waiting for
        // its resize.
        QObject::connect(&root, &ProjectListView::showsWelcomeChanged, &root,
            [&root] { QMetaObject::invokeMethod(&root, &ProjectListView::windowResized, Qt::QueuedConnection); });
    }

    QString chat(const std::optional<QString>& projectID, const QString& title)
    {
        const QString id = duzudevi::ChatStore::shared().createThread(projectID, title)->id();
        // Remembered so that the destructor can drop the chat's view model from the shared store.
        chats.append(id);
        return id;
    }
    // Looks the project up without a check, so Garden has to be open whenever this is called.
    QString gardenID() const { return projects->projectNamed(QStringLiteral("Garden"))->id(); }

    PinnedFont font;
    ManualAnimationClock clock;
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> m_keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    // Needs the environment and the locations, so it is declared after both and destroyed before
    // them.
    std::unique_ptr<duzudevi::ProjectsManager> projects = tests::openChatsAndGardenProject(environment, locations);
    std::vector<std::unique_ptr<ProjectListView>> roots;
    QStringList chats;
};

// The manual clock counts from its first start: an animation started after
// every other has stopped would jump ahead. One endless animation keeps the
// clock's count running for the fades that follow one another.
class KeepAnimationsTicking {
public:
    KeepAnimationsTicking()
    {
        m_animation.setDuration(1000);
        // -1 repeats until the object is destroyed, so it has to live as long as the test advances
        // the clock.
        m_animation.setLoopCount(-1);
        m_animation.setStartValue(0.0);
        m_animation.setEndValue(1.0);
        m_animation.start();
    }

private:
    QVariantAnimation m_animation;
};

ThreadsPath pathToChat(const QString& chatID)
{
    return {ThreadsRoute{chatID, false}};
}

} // namespace

TEST_F(ProjectListViewTest, SigningInAndOutChangesTheWindowUnderABlackCoverThatWaitsForTheResize)
{
    // Declared before the root, so the clock is already running when the first fade starts and
    // still runs between the fades.
    const KeepAnimationsTicking ticking;
    ProjectListView& root = open();
    root.show();
    ASSERT_NE(root.welcome(), nullptr);
    EXPECT_EQ(root.sidebar(), nullptr);
    EXPECT_TRUE(root.showsWelcome());
    EXPECT_EQ(colorSchemeOf(root.palette()), ColorScheme::dark) << "the welcome screen is dark";
    EXPECT_EQ(colorSchemeOf(root.welcome()->palette()), ColorScheme::dark);
    EXPECT_FALSE(root.cover()->isVisible());
    // This test does not connect resizeOnRequest(); it calls windowResized() by hand to look at
    // the state between the request for a size and its arrival.
    QSignalSpy sizing(&root, &ProjectListView::showsWelcomeChanged);

    signIn();
    EXPECT_TRUE(root.isWindowChanging());
    EXPECT_TRUE(root.cover()->isVisible());
    // Written at the notice; the home greeting takes its key once it shows.
    EXPECT_EQ(defaults->boolean(HomeGreetings::signedInKey), std::optional(true));
    EXPECT_EQ(defaults->string(QStringLiteral("home.whatsNewSeenRelease")), std::optional(WhatsNew::release()));
    // Inside the fade-in, which must be complete after 125 + 130 = 255 ms.
    clock.advance(125ms);
    EXPECT_GT(root.coverOpacity(), 0.0);
    EXPECT_LT(root.coverOpacity(), 0.5) << "an ease-in is slow at first";
    EXPECT_NE(root.welcome(), nullptr) << "the welcome screen stays under the cover until it is in";
    EXPECT_TRUE(sizing.isEmpty());
    clock.advance(130ms);
    EXPECT_EQ(root.welcome(), nullptr);
    EXPECT_EQ(root.sidebar(), nullptr) << "nothing shows under the cover while the window is resized";
    ASSERT_EQ(sizing.size(), 1);
    EXPECT_EQ(sizing[0][0].toBool(), false) << "the window is sized for the home screen";
    EXPECT_EQ(root.coverOpacity(), 1.0);

    // The resize ends the change: only now is the home screen built and the cover allowed to fade
    // out.
    root.windowResized();
    EXPECT_TRUE(root.isSignedIn());
    EXPECT_FALSE(root.isWindowChanging());
    ASSERT_NE(root.sidebar(), nullptr);
    EXPECT_TRUE(root.sidebar()->isVisible());
    EXPECT_NE(colorSchemeOf(root.palette()), ColorScheme::dark) << "the home screen follows the desktop";
    clock.advance(250ms);
    EXPECT_TRUE(root.cover()->isVisible()) << "the cover fades out over half a second";
    // 250 + 260 = 510 ms, just past the half second.
    clock.advance(260ms);
    EXPECT_FALSE(root.cover()->isVisible());

    // Removed on purpose, so that a second write by the repeated notice would show.
    defaults->remove(HomeGreetings::signedInKey);
    AppNotifications::shared().postVoskAuthDidChange();
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.isWindowChanging()) << "a notice that agrees with the window starts nothing";
    EXPECT_FALSE(defaults->contains(HomeGreetings::signedInKey)) << "and writes nothing while signed in";

    signOut();
    ASSERT_TRUE(root.isWindowChanging());
    clock.advance(100ms);
    EXPECT_NE(root.sidebar(), nullptr) << "the sidebar stays under the cover fading in";
    // 100 + 160 = 260 ms, enough for the cover to be fully in. The screens are swapped at that
    // moment and not when the notice arrives.
    clock.advance(160ms);
    EXPECT_EQ(root.sidebar(), nullptr) << "a sign-out takes the sidebar away at once";
    EXPECT_FALSE(root.isSignedIn());
    ASSERT_EQ(sizing.size(), 2);
    // The argument tells which screen to size for: true for the welcome screen, false for home.
    EXPECT_EQ(sizing[1][0].toBool(), true);
    root.windowResized();
    ASSERT_NE(root.welcome(), nullptr);
    EXPECT_EQ(colorSchemeOf(root.palette()), ColorScheme::dark);
    clock.advance(510ms);
    EXPECT_FALSE(root.cover()->isVisible());
}

TEST_F(ProjectListViewTest, AnAccountThatChangesAgainDuringTheChangeRunsItOnUntilTheWindowAgrees)
{
    const KeepAnimationsTicking ticking;
    ProjectListView& root = open();
    root.show();
    resizeOnRequest(root);

    signIn();
    // Follows while the cover is still coming in. The account is compared again once it is in, and
    // by then it agrees with the welcome screen.
    signOut();
    clock.advance(260ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.isWindowChanging()) << "signed out before the cover was in: no resize needed";
    EXPECT_FALSE(root.isSignedIn());
    EXPECT_NE(root.welcome(), nullptr);

    // Lets the cover fade out completely, so the second part starts from rest.
    clock.advance(510ms);
    QSignalSpy sizing(&root, &ProjectListView::showsWelcomeChanged);
    // Takes away the automatic answer, whose receiver is the root; the spy is a receiver of its
    // own and keeps recording.
    QObject::disconnect(&root, &ProjectListView::showsWelcomeChanged, &root, nullptr);
    signIn();
    clock.advance(260ms);
    ASSERT_EQ(sizing.size(), 1);
    // Now the cover is in and the size for the home screen has been asked for, so the change can
    // no longer just be dropped.
    signOut();
    // The size that arrives is for the wrong screen by now, so a second request follows and the
    // change stays open until that one is answered.
    root.windowResized();
    ASSERT_EQ(sizing.size(), 2) << "the change runs on: sized back for the welcome screen";
    EXPECT_TRUE(sizing[1][0].toBool());
    EXPECT_TRUE(root.isWindowChanging());
    root.windowResized();
    EXPECT_FALSE(root.isWindowChanging());
    EXPECT_FALSE(root.isSignedIn());
    EXPECT_NE(root.welcome(), nullptr);
}

TEST_F(ProjectListViewTest, AnOpenAIKeySavedOnTheWelcomeScreenLeavesItAsASignInDoes)
{
    ProjectListView& root = open();
    root.show();
    resizeOnRequest(root);
    ASSERT_NE(root.welcome(), nullptr);
    EXPECT_EQ(root.welcome()->ownAccountButton()->text(), QStringLiteral("Use Your Own OpenAI Account"));
    // Plain text keeps the label from reading its content as markup.
    for (const QLabel* run : root.welcome()->wordmark()->runs())
        EXPECT_EQ(run->textFormat(), Qt::PlainText);
    EXPECT_EQ(root.welcome()->appleSignInButton()->text(), QStringLiteral("Sign in with Apple"));
    EXPECT_TRUE(root.welcome()->appleSignInButton()->isEnabled());
    EXPECT_EQ(root.welcome()->googleSignInButton()->text(), QStringLiteral("Sign in with Google"));
    EXPECT_FALSE(root.welcome()->googleSignInButton()->isEnabled()) << "this build has no Google client";

    root.welcome()->ownAccountButton()->click();
    AccountsSheet* sheet = root.welcome()->accountsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->entryPoint(), QStringLiteral("welcome"));
    // The sheet has to be in key mode before the key is entered and saved.
    sheet->apiKeyModeButton()->click();
    sheet->keyField()->setText(QStringLiteral("sk-test-0123456789abcdefghijklmnop"));
    sheet->saveKeyButton()->click();
    // A refused key leaves its reason in the sheet, so that text is printed on failure.
    // hasAccount() is true here without any sign-in.
    ASSERT_TRUE(ProjectListView::hasAccount()) << sheet->keyMessage()->text().toStdString();
    EXPECT_TRUE(root.isWindowChanging());
    // Read before the sidebar's greeting takes it.
    EXPECT_EQ(defaults->boolean(HomeGreetings::signedInKey), std::optional(true));
    // The fade-in ends within 260 ms and asks for the size; the queued answer runs only when
    // events are processed.
    clock.advance(260ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(root.isSignedIn());
    EXPECT_NE(root.sidebar(), nullptr);
    sheet->close();
}

TEST_F(ProjectListViewTest, RestoreAppliesEachStoredKeyOnceTheSceneIsKnownAndOnlyThenStoresChanges)
{
    const QString kept = chat(gardenID(), QStringLiteral("Kept"));
    const QString other = chat(std::nullopt, QStringLiteral("Other"));
    // The arguments are value, key, scene. Each stored value differs from what the window would
    // show by itself, so a key that is not restored is noticed.
    AppWindows::saveState(QStringLiteral("integrations"), QStringLiteral("tab"), sceneS1);
    AppWindows::saveState(QStringLiteral("hidden"), QStringLiteral("threadsColumn"), sceneS1);
    AppWindows::saveState(kept, QStringLiteral("openChat"), sceneS1);

    // Opened without a scene, which leaves the window's own value as the only thing to go by.
    ProjectListView& root = open(ChatWindow{other}, std::nullopt);
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(other)) << "a window opened for a chat shows it";
    // This choice is lost as well: the stored tab replaces it once the scene is known.
    root.navigation().setSelectedTab(HomeTab::threads);
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("tab"), sceneS1), QStringLiteral("integrations"))
        << "nothing is stored before the scene is known";

    root.setSceneID(sceneS1);
    EXPECT_EQ(root.navigation().selectedTab(), HomeTab::integrations);
    EXPECT_TRUE(root.navigation().isThreadsColumnHidden());
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(kept)) << "the stored chat wins over the window's value";
    EXPECT_EQ(root.chatWindow(), std::optional(ChatWindow{kept})) << "the window's value follows";
    EXPECT_EQ(WindowChats::shared().openChats().value(sceneS1), kept);

    root.navigation().setSelectedTab(HomeTab::threads);
    root.navigation().setThreadsColumnHidden(false);
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("tab"), sceneS1), QStringLiteral("threads"));
    // A visible column is stored as no entry at all, not as a second value.
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("threadsColumn"), sceneS1), std::nullopt);

    // Changes of scene after the first restore neither read nor replace the path.
    root.setSceneID(QStringLiteral("S2"));
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(kept)) << "restore happens once";
    // The destructor removes only S1, and the shared list of open chats outlives the test.
    WindowChats::shared().removeScene(QStringLiteral("S2"));
}

TEST_F(ProjectListViewTest, AStoredChatThatWasDeletedOpensNothingAndAWindowWithoutScenesKeepsNoState)
{
    const QString gone = chat(std::nullopt, QStringLiteral("Gone"));
    AppWindows::saveState(gone, QStringLiteral("openChat"), sceneS1);
    duzudevi::ChatStore::shared().deleteThread(gone);
    // Both sources name the deleted chat, the stored key and the window's value, so neither may
    // fall through to the other and open it.
    ProjectListView& root = open(ChatWindow{gone});
    EXPECT_TRUE(root.navigation().threadsPath().empty());
    EXPECT_EQ(root.chatWindow(), std::optional(ChatWindow{gone}));

    const QString shown = chat(std::nullopt, QStringLiteral("Shown"));
    ProjectListView::Services single;
    single.supportsMultipleScenes = false;
    // Stored so that a read would show up as the integrations tab below.
    AppWindows::saveState(QStringLiteral("integrations"), QStringLiteral("tab"), QStringLiteral("S3"));
    ProjectListView& lone = open(ChatWindow{shown}, QStringLiteral("S3"), single);
    EXPECT_TRUE(lone.navigation().threadsPath().empty()) << "the window's value opens nothing";
    EXPECT_EQ(lone.navigation().selectedTab(), HomeTab::threads) << "nothing is read";
    // A change of path would normally update both the value and the stored chat; without support
    // for several scenes it updates neither.
    lone.navigation().setThreadsPath(pathToChat(gone));
    EXPECT_EQ(lone.chatWindow(), std::optional(ChatWindow{shown})) << "the value never changes";
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("openChat"), QStringLiteral("S3")), std::nullopt);
}

TEST_F(ProjectListViewTest, TheWindowsValueFollowsTheLastChatButIsNeverCleared)
{
    const QString first = chat(std::nullopt, QStringLiteral("First"));
    const QString second = chat(gardenID(), QStringLiteral("Second"));
    ProjectListView& root = open(ChatWindow{first});
    QSignalSpy changes(&root, &ProjectListView::chatWindowChanged);
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(first));
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("openChat"), sceneS1), std::nullopt) << "restoring writes nothing";

    // Two routes, to show that the last one counts and not the first.
    root.navigation().setThreadsPath({ThreadsRoute{first, false}, ThreadsRoute{second, true}});
    EXPECT_EQ(root.chatWindow(), std::optional(ChatWindow{second}));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("openChat"), sceneS1), second);
    EXPECT_EQ(WindowChats::shared().openChats().value(sceneS1), second);

    // An empty path removes the stored chat and the entry among the open chats, while the window's
    // value stays and sends no signal.
    root.navigation().setThreadsPath({});
    EXPECT_EQ(root.chatWindow(), std::optional(ChatWindow{second})) << "back to the list keeps the value";
    EXPECT_EQ(AppWindows::storedChat(QStringLiteral("openChat"), sceneS1), std::nullopt);
    EXPECT_FALSE(WindowChats::shared().openChats().contains(sceneS1));
    EXPECT_EQ(changes.size(), 1);

    ProjectListView& plain = open(std::nullopt, QStringLiteral("S4"));
    plain.navigation().setThreadsPath(pathToChat(first));
    EXPECT_EQ(plain.chatWindow(), std::nullopt) << "a window without a value gets none";
    WindowChats::shared().removeScene(QStringLiteral("S4"));
}

TEST_F(ProjectListViewTest, LinksAreFollowedByTheWindowTheyNameAndClearedWhenTheyCannotBe)
{
    const QString roses = chat(gardenID(), QStringLiteral("Roses"));
    ProjectListView& root = open();
    // Another tab and an opened project, so that following a link has something to change. The
    // opened project has no routes, so the chat cannot count as already shown in it.
    root.navigation().setSelectedTab(HomeTab::integrations);
    root.navigation().setOpenedProject(OpenedProject{{}, QStringLiteral("z"), QStringLiteral("k"), HomeTab::threads});

    // The root reacts inside this call: the checks come right after it, with no events processed
    // in between.
    DeepLinkRouter::shared().setPendingProjectLink(
        ProjectDeepLink{gardenID(), ProjectDeepLinkAction::chat, roses, QStringLiteral("S2")});
    EXPECT_TRUE(root.navigation().threadsPath().empty()) << "another window's link";
    EXPECT_TRUE(DeepLinkRouter::shared().pendingProjectLink().has_value()) << "left for that window";

    // Replaces the link meant for S2 and names this window. A link that was followed stays
    // pending, unlike one that cannot be.
    DeepLinkRouter::shared().openChat(roses, sceneS1);
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(roses));
    EXPECT_EQ(root.navigation().selectedTab(), HomeTab::threads);
    EXPECT_FALSE(root.navigation().openedProject().has_value()) << "the opened project closes";
    EXPECT_TRUE(DeepLinkRouter::shared().pendingProjectLink().has_value()) << "left for the screen that shows it";

    DeepLinkRouter::shared().setPendingProjectLink(
        ProjectDeepLink{QStringLiteral("orchard"), ProjectDeepLinkAction::chat, roses, std::nullopt});
    EXPECT_FALSE(DeepLinkRouter::shared().pendingProjectLink().has_value()) << "a chat of another project";
    DeepLinkRouter::shared().setPendingProjectLink(
        ProjectDeepLink{gardenID(), ProjectDeepLinkAction::chat, QStringLiteral("ghost"), std::nullopt});
    EXPECT_FALSE(DeepLinkRouter::shared().pendingProjectLink().has_value()) << "a missing chat";
    // Both refused links left the window where it was.
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(roses));
    const auto cleared = environment.logger->eventsWithAction(QStringLiteral("follow_project_link"));
    // Three events share this action although two links were cleared, so the number is not a count
    // of failures. Index 2 is the latest, from the missing chat.
    ASSERT_EQ(cleared.size(), 3);
    EXPECT_EQ(cleared[2].message, QStringLiteral("Project link cannot be followed"));

    DeepLinkRouter::shared().handleDeepLink(QUrl(QStringLiteral("tarnwick://project/") + gardenID()), std::nullopt);
    ASSERT_EQ(root.navigation().threadsPath().size(), 1u) << "a project link opens its initial chat";
    const QString blank = root.navigation().threadsPath().front().id;
    // The view opened this chat itself, so it did not pass through chat() and has to be added for
    // the clean-up.
    chats.append(blank);
    EXPECT_EQ(duzudevi::ChatStore::shared().thread(blank)->projectID, std::optional(gardenID()))
        << "the project's blank chat, as no chat of it runs, is unread or was visited";
}

TEST_F(ProjectListViewTest, ALinkPendingWhenTheWindowOpensIsFollowedOnceItsSceneIsKnown)
{
    const QString roses = chat(gardenID(), QStringLiteral("Roses"));
    // Set before any root exists, so no change of the link can tell the window about it; it has to
    // look for a pending one.
    DeepLinkRouter::shared().setPendingProjectLink(
        ProjectDeepLink{gardenID(), ProjectDeepLinkAction::chat, roses, sceneS1});
    ProjectListView& root = open(std::nullopt, std::nullopt);
    EXPECT_TRUE(root.navigation().threadsPath().empty());
    // The link names S1, and a window that does not know its scene cannot tell that it is meant.
    root.setSceneID(sceneS1);
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(roses));

    DeepLinkRouter::shared().setPendingProjectLink(
        ProjectDeepLink{gardenID(), ProjectDeepLinkAction::chat, roses, std::nullopt});
    // The first root follows this link too but leaves it pending, so a window opened later still
    // finds it.
    ProjectListView& second = open(std::nullopt, QStringLiteral("S5"));
    EXPECT_EQ(second.navigation().threadsPath(), pathToChat(roses)) << "a link naming no window, followed at once";
    WindowChats::shared().removeScene(QStringLiteral("S5"));
}

TEST_F(ProjectListViewTest, ShowThreadsKeepsTheChatOfAWideWindowAndPopsANarrowOne)
{
    const QString roses = chat(gardenID(), QStringLiteral("Roses"));
    ProjectListView& root = open();
    root.navigation().setThreadsPath(pathToChat(roses));
    root.navigation().setSelectedTab(HomeTab::integrations);

    // The tab changes in both widths; only the path is treated differently.
    root.showThreads({});
    EXPECT_EQ(root.navigation().threadsPath(), pathToChat(roses)) << "regular width";
    EXPECT_EQ(root.navigation().selectedTab(), HomeTab::threads);

    root.resize(600, 700);
    root.showThreads({});
    EXPECT_TRUE(root.navigation().threadsPath().empty()) << "compact width pops to the list";
}

TEST_F(ProjectListViewTest, ProjectsAreReadAgainOnBecomingActiveOnlyWhileTheListIsOnScreen)
{
    const QString roses = chat(gardenID(), QStringLiteral("Roses"));
    ProjectListView& root = open();
    const auto projectCount = [this] { return projects->projects().size(); };
    ASSERT_EQ(projectCount(), 1u);

    // A new folder on disk becomes a project only when the folders are read, so the count tells
    // whether a read took place: 1 for no, 2 for yes.
    environment.temp.makeFolder("app/UserProjects/Orchard");
    root.navigation().setOpenedProject(OpenedProject{{}, QStringLiteral("z"), QStringLiteral("k"), HomeTab::threads});
    root.scenePhaseChanged(true);
    EXPECT_EQ(projectCount(), 1u) << "an opened project covers the list";

    root.navigation().setOpenedProject(std::nullopt);
    root.resize(600, 700);
    // At a width of 600 there is no room beside the chat, so a path that is not empty hides the
    // list.
    root.navigation().setThreadsPath(pathToChat(roses));
    root.scenePhaseChanged(true);
    EXPECT_EQ(projectCount(), 1u) << "a chat pushed in a narrow window covers the list";
    root.scenePhaseChanged(false);
    root.resize(1000, 700);
    // Neither becoming inactive nor growing wider reads the projects; that waits for the next
    // activation.
    EXPECT_EQ(projectCount(), 1u);

    root.scenePhaseChanged(true);
    EXPECT_EQ(projectCount(), 2u) << "the list shows beside the chat in a wide window";
}

TEST_F(ProjectListViewTest, MarksOfChatsThatAreGoneAreDroppedWhenTheProjectsChange)
{
    const QString kept = chat(gardenID(), QStringLiteral("Kept"));
    const QString gone = chat(gardenID(), QStringLiteral("Gone"));
    const duzudevi::ModelChoice choice(duzudevi::AIProvider::openAI, QStringLiteral("gpt-x"));
    ProjectListView& root = open();
    ChatModelPicks::shared().setPick(kept, choice);
    ChatModelPicks::shared().setPick(gone, choice);
    // The pick outlives its chat: deleting alone does not remove it.
    duzudevi::ChatStore::shared().deleteThread(gone);

    // Setting an equal list again is no change, so nothing is pruned although a stale pick is
    // there.
    projects->setProjects(projects->projects());
    EXPECT_TRUE(ChatModelPicks::shared().picks().contains(gone)) << "the same projects: nothing to prune";

    // The new project has nothing to do with the deleted chat; any change of the list starts the
    // pruning.
    environment.temp.makeFolder("app/UserProjects/Orchard");
    root.scenePhaseChanged(true);
    EXPECT_TRUE(ChatModelPicks::shared().picks().contains(kept));
    EXPECT_FALSE(ChatModelPicks::shared().picks().contains(gone)) << "pruned once the list of projects changed";
    // The picks are shared by the process and the fixture does not clear them.
    ChatModelPicks::shared().removePick(kept);
}

} // namespace vosk::testing
