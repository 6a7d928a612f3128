/*
 * Drives the application object through restoring, opening and closing windows, and reads the
 * outcome from shared state: OpenWindows holds the saved list, WindowScenes the scenes known now.
 * A test saves a list or leaves it unsaved, then goes in through m_app. The fixture puts an
 * in-memory keychain in place before the projects and the application are made, and takes the
 * application down before anything it stands on.
 */
#include "AppShell/OpenWindows.h"
#include "AppShell/SceneWindow.h"
#include "AppShell/WindowCascade.h"
#include "AppShell/VoskDodora2App.h"
#include "AppShell/WindowScenes.h"
#include "Keychain/KeychainManager.h"
#include "Core/Notifications/CompletionNotificationController.h"

#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"

#include <QCoreApplication>
#include <QScreen>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The application's windows over real chats and projects, with nobody signed in.
class VoskDodora2AppTest : public ::testing::Test {
protected:
    // The backend is swapped in a member initialiser because m_projects and m_app are made by
    // their own initialisers, before the constructor's body would run.
    VoskDodora2AppTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(std::make_shared<testsupport::InMemoryKeychainBackend>()))
    {
    }

    ~VoskDodora2AppTest() override
    {
        // The application goes before the stores it uses, and the thread pool is drained before
        // they close, so that no pool task still runs against a closed store.
        m_app.reset();
        CompletionNotificationController::shared().stopForTesting();
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(m_projects);
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // Runs pending deleteLater() calls at once, as the test body does not return to an event loop
    // that would.
    static void deliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    testsupport::ScopedUserDefaults m_defaults;
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    tests::ScopedProjectsEnvironment m_environment;
    std::shared_ptr<duzudevi::ProjectLocations> m_locations = std::make_shared<duzudevi::ProjectLocations>();
    // The application makes its projects manager over the shared stores these set.
    std::unique_ptr<duzudevi::ProjectsManager> m_projects = tests::openChatsAndGardenProject(m_environment, m_locations);
    std::unique_ptr<VoskDodora2App> m_app = std::make_unique<VoskDodora2App>();
};

} // namespace

TEST_F(VoskDodora2AppTest, TheWindowsOfTheLastQuitComeBackAndAClosedWindowGoesUnlessItIsTheLast)
{
    OpenWindows::save({{QStringLiteral("S1"), std::nullopt}, {QStringLiteral("S2"), std::nullopt}});
    m_app->reopenWindows();
    ASSERT_EQ(WindowScenes::shared().sceneIDs(), (QStringList{"S1", "S2"}));

    // S2 is still open, so S1 leaves the list; closing S2 further down, with no other window left,
    // keeps its entry.
    WindowScenes::shared().window(QStringLiteral("S1"))->close();
    deliverDeferredDeletes();
    EXPECT_EQ(WindowScenes::shared().sceneIDs(), QStringList{"S2"}) << "closed while another window is shown";

    // The last window closes as the app quits, and is reopened at the next launch.
    WindowScenes::shared().window(QStringLiteral("S2"))->close();
    deliverDeferredDeletes();
    EXPECT_EQ(WindowScenes::shared().sceneIDs(), QStringList{"S2"});
    OpenWindows::saveCurrent();
    EXPECT_EQ(OpenWindows::load(), (QList<OpenWindows::Window>{{QStringLiteral("S2"), std::nullopt}}));
}

TEST_F(VoskDodora2AppTest, RestoredAndNewWindowsOpenInACascadeNotOnTopOfEachOther)
{
    OpenWindows::save({{QStringLiteral("S1"), std::nullopt}, {QStringLiteral("S2"), std::nullopt}});
    m_app->reopenWindows();
    const QWidget* first = WindowScenes::shared().window(QStringLiteral("S1"));
    const QWidget* second = WindowScenes::shared().window(QStringLiteral("S2"));
    const QWidget* third = m_app->openWindow({});
    ASSERT_TRUE(first && second && third);

    const QPoint step(WindowCascade::step, WindowCascade::step);
    // Centres are compared, not corners: the second window is one step right and down of the
    // first, the third two.
    EXPECT_EQ(first->geometry().center(), first->screen()->availableGeometry().center());
    EXPECT_EQ(second->geometry().center(), first->geometry().center() + step);
    EXPECT_EQ(third->geometry().center(), second->geometry().center() + step);
    EXPECT_EQ(third->size(), first->size()) << "the same screen, the same size";
}

TEST_F(VoskDodora2AppTest, WithoutStoredWindowsOneNewWindowOpens)
{
    m_app->reopenWindows();
    const QStringList scenes = WindowScenes::shared().sceneIDs();
    ASSERT_EQ(scenes.size(), 1);
    EXPECT_TRUE(WindowScenes::shared().window(scenes[0])->isVisible());
}

} // namespace vosk::testing
