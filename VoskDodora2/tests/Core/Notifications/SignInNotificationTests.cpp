/*
 * Checks when CompletionNotificationController announces that an agent waits for a sign-in, and
 * when it takes the notice back. Requests come in two ways: the account's through a stored default
 * followed by a change announcement, and GitHub's through signals of the shared library object.
 * The controller posts to a recording desktop, whose posted, removed and shown lists the tests
 * read. The fixture replaces process-wide state such as the keychain, the defaults and the chat
 * stores, and puts it back in a fixed order.
 */
#include "Core/Application/AppNotifications.h"
#include "Core/Application/AppState.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Notifications/CompletionNotificationController.h"

#include "Storage/ChatModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Keychain/KeychainManager.h"
#include "Notifications/DuzudEviNotifications.h"

#include "Support/ScopedBackendConfiguration.h"
#include "Support/ChatsAndProjects.h"
#include "Support/RecordingNotificationCenter.h"

#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

const QString accountNotice = QStringLiteral("tarnwick.signin.vosk");
const QString gitHubNotice = QStringLiteral("tarnwick.signin.github");

// A started controller over a recording desktop, with nobody signed in, the
// project "Garden" and one chat in it that can be set running.
class SignInNotificationTest : public ::testing::Test {
protected:
    // setBackend hands back the backend it replaces, which is kept for the destructor. As
    // m_previousKeychain is declared ahead of the projects, the in-memory keychain is in place
    // before any of them is opened.
    SignInNotificationTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(std::make_shared<testsupport::InMemoryKeychainBackend>()))
    {
        const QString garden = m_projects->projectNamed(QStringLiteral("Garden"))->id();
        gardenChat = duzudevi::ChatStore::shared().createThread(garden, QStringLiteral("Chat"))->id();
    }

    // Runs while the members still exist. The chat is set idle and the pool's remaining work
    // finishes before the stores close, and the old keychain comes back last.
    ~SignInNotificationTest() override
    {
        RunningChats::shared().setRunning(gardenChat, false);
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(m_projects);
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // A sign-in is asked for only where there is a backend to sign in to.
    ScopedBackendConfiguration backend{withBackendAt(QStringLiteral("https://backend.example"))};

    // Lets queued announcements arrive.
    static void settle() { testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(20)); }

    // Changes the stored flag first and announces the change afterwards, since the announcement
    // itself carries no value and the controller has to read the flag.
    void accountRequested(bool requested)
    {
        if (requested)
            defaults->setValue(VoskAuth::signInRequestedKey, true);
        else
            defaults->remove(VoskAuth::signInRequestedKey);
        AppNotifications::shared().postVoskAuthDidChange();
        settle();
    }

    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    tests::ScopedProjectsEnvironment m_environment;
    std::shared_ptr<duzudevi::ProjectLocations> m_locations = std::make_shared<duzudevi::ProjectLocations>();
    // Built from the environment and the locations, so both must stay declared above it.
    std::unique_ptr<duzudevi::ProjectsManager> m_projects = tests::openChatsAndGardenProject(m_environment, m_locations);
    QString gardenChat;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState{false};
    CompletionNotificationController controller{appState, desktop};
};

} // namespace

TEST_F(SignInNotificationTest, TheAccountRequestIsAnnouncedOnceWithTheRunningChatsProjectAndTakenBackWhenOver)
{
    controller.start();
    // The second start must not attach a second observer, or each request would be announced
    // twice.
    controller.start();
    RunningChats::shared().setRunning(gardenChat, true);

    accountRequested(true);
    // Announces a change while the request is already open. Only the step from not requested to
    // requested posts a notice.
    accountRequested(true);
    ASSERT_EQ(desktop->posted.size(), 1) << "announced once, by one observer";
    const LocalNotification& notice = desktop->posted[0];
    EXPECT_EQ(notice.identifier, accountNotice);
    EXPECT_EQ(notice.title, QStringLiteral("Sign in to Tarnwick"));
    EXPECT_EQ(notice.body,
              QStringLiteral("The agent in Garden needs your Tarnwick account, for a build, the simulator, an icon or a 3D model."));
    // The running chat gives both the project's name in the body and the chat id that a tap can
    // open.
    EXPECT_EQ(notice.userInfo, (QVariantMap{{"chatID", gardenChat}, {"kind", "sign_in"}}));

    accountRequested(false);
    // The list holds the identifier once: the notice is taken back when the request ends, and at
    // no earlier point.
    EXPECT_EQ(desktop->removed, QStringList{accountNotice});
    EXPECT_TRUE(desktop->shown.isEmpty());
}

TEST_F(SignInNotificationTest, EveryGitHubRequestIsAnnouncedWordedForARefusedTokenButNotToAPersonLookingAtAChat)
{
    controller.start();
    auto& library = duzudevi::DuzudEviNotifications::shared();

    // The results are read straight after each emit with no settling, so these notices have to be
    // posted within the signal itself.
    emit library.gitHubDidRequestSignIn();
    defaults->setValue(duzudevi::GitHubAuth::requiresReauthenticationKey, true);
    emit library.gitHubDidRequestSignIn();
    // Unlike the account's request, a repeated GitHub request is posted again, here with the
    // wording for a refused token since the flag was set in between.
    ASSERT_EQ(desktop->posted.size(), 2);
    EXPECT_EQ(desktop->posted[0].title, QStringLiteral("Sign in to GitHub"));
    EXPECT_EQ(desktop->posted[0].body, QStringLiteral("The agent in your chat is waiting for you to sign in to GitHub."));
    EXPECT_EQ(desktop->posted[0].userInfo, (QVariantMap{{"kind", "sign_in"}})) << "no chat runs, so none is named";
    EXPECT_EQ(desktop->posted[1].identifier, gitHubNotice);
    EXPECT_EQ(desktop->posted[1].title, QStringLiteral("Sign in to GitHub again"));
    EXPECT_EQ(desktop->posted[1].body,
              QStringLiteral("GitHub turned down the sign-in. The agent in your chat is waiting for you to sign in again."));

    // Both conditions are set up: the app is active and a chat is on screen. The count must then
    // stay at 2.
    appState.setActive(true);
    controller.chatAppeared(gardenChat);
    emit library.gitHubDidRequestSignIn();
    EXPECT_EQ(desktop->posted.size(), 2) << "the chat on screen shows the request";

    // A change of authorization alone does not remove the notice. While the request flag is stored
    // it stays, and the same signal after the flag is gone takes it back.
    defaults->setValue(duzudevi::GitHubAuth::signInRequestedKey, true);
    emit library.gitHubAuthDidChange();
    EXPECT_TRUE(desktop->removed.isEmpty());
    defaults->remove(duzudevi::GitHubAuth::signInRequestedKey);
    emit library.gitHubAuthDidChange();
    EXPECT_EQ(desktop->removed, QStringList{gitHubNotice});
}

TEST_F(SignInNotificationTest, NothingIsAnnouncedBeforeTheStartNorForARequestAlreadyOpenAtIt)
{
    emit duzudevi::DuzudEviNotifications::shared().gitHubDidRequestSignIn();
    // Leaves the flag stored, so the request is already open when the controller starts below.
    accountRequested(true);
    EXPECT_TRUE(desktop->posted.isEmpty());
    EXPECT_FALSE(controller.isStarted());

    controller.start();
    // A further change announcement with the flag still set is no new request, because the
    // controller counts from the state it found at its start.
    accountRequested(true);
    EXPECT_TRUE(desktop->posted.isEmpty()) << "the request was open before the start";
}

} // namespace vosk::testing
