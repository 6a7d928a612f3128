/*
 * Checks which events make a folder screen list its folder again and which of them also refresh
 * its branch. attach() builds a bare widget, a branch state and the triggers; a test then fires
 * one event and compares two counters. The callbacks do nothing but count, so a counter says how
 * often the triggers fired. The running chats and the chat store are shared by the whole process,
 * so the fixture installs its own store first and clears both at the end.
 */
#include "Screens/ProjectFiles/DirectoryRefreshTriggers.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/TaskLauncher.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ChatModel.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::directory_refresh_triggers_tests {
namespace {

// Only guards against a hang.
constexpr int patience = 60000;

// A folder screen of the project "garden" whose reloads and branch refreshes
// are counted, with real chats of the project on disk.
class DirectoryRefreshTriggersTest : public ::testing::Test {
protected:
    DirectoryRefreshTriggersTest()
    {
        // Members are built before this body runs, so the environment's folder already exists. The
        // lambda holds the shared pointer, so the store gets the same ChatStateStore whenever it
        // asks for one.
        auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
    }
    ~DirectoryRefreshTriggersTest() override
    {
        // A copy: each change replaces the set being walked.
        const QSet<QString> running = RunningChats::shared().runningChatIDs();
        for (const QString& chat : running)
            RunningChats::shared().setRunning(chat, false);
        // The screen goes before the store is reset. After a test that released the screen to a
        // window this pointer is null and the reset does nothing.
        screen.reset();
        duzudevi::ChatStore::resetSharedForTesting();
    }

    // Needs the fixture's store in place. Passing nullopt makes a chat of no project.
    static QString makeChat(const std::optional<QString>& projectID)
    {
        return duzudevi::ChatStore::shared().createThread(projectID, QStringLiteral("Chat"))->id();
    }

    // A second call replaces the screen, and the triggers on it must go with it: the loop over two
    // folders below expects 0 for the second folder, which triggers left over from the first would
    // spoil.
    void attach(const QString& projectID, const QString& directoryURL)
    {
        screen = std::make_unique<QWidget>();
        branchState = new ProjectBranchState(screen.get());
        new DirectoryRefreshTriggers(screen.get(), {projectID, root, directoryURL}, branchState, [this] { ++reloads; },
                                     [this] { ++branchRefreshes; });
    }

    tests::ScopedProjectsEnvironment environment;
    // Comes after environment because members are built in the order they are declared.
    QString root = environment.projectFolder("garden");
    std::unique_ptr<QWidget> screen;
    // Belongs to the current screen, so it dangles once the screen is replaced or deleted.
    ProjectBranchState* branchState = nullptr;
    int reloads = 0;
    int branchRefreshes = 0;
};

TEST_F(DirectoryRefreshTriggersTest, FewerRunningChatsOfTheProjectReloadAndRefreshTheBranchButMoreDoNot)
{
    const QString first = makeChat(QStringLiteral("garden"));
    const QString second = makeChat(QStringLiteral("garden"));
    const QString third = makeChat(QStringLiteral("garden"));
    const QString elsewhere = makeChat(QStringLiteral("orchard"));
    RunningChats::shared().setRunning(first, true);
    RunningChats::shared().setRunning(second, true);
    RunningChats::shared().setRunning(elsewhere, true);
    // Attached while two garden chats already run, so those two are the starting count and nothing
    // has been told yet.
    attach(QStringLiteral("garden"), root);

    // Garden drops from two running chats to one: one reload and one branch refresh.
    RunningChats::shared().setRunning(first, false);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(branchRefreshes, 1);
    // Garden rises from one to two, then orchard loses its chat while garden stays at two. Neither
    // step is a drop for this project, so both counters stay at 1.
    RunningChats::shared().setRunning(third, true);
    RunningChats::shared().setRunning(elsewhere, false);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(branchRefreshes, 1);
}

// The folder has no project and neither has the chat; the two must not be matched with each other
// just because both lack one.
TEST_F(DirectoryRefreshTriggersTest, AFolderOfNoProjectIsNeverReloadedByChats)
{
    const QString loose = makeChat(std::nullopt);
    RunningChats::shared().setRunning(loose, true);
    attach(QString(), root);
    RunningChats::shared().setRunning(loose, false);
    EXPECT_EQ(reloads, 0);
}

TEST_F(DirectoryRefreshTriggersTest, ShowingTheApplicationBecomingActiveAndOnlyThisWindowActivatingReload)
{
    attach(QStringLiteral("garden"), root + "/src");
    // The screen stands inside a window of its own.
    auto window = std::make_unique<QWidget>();
    screen->setParent(window.get());
    // The window now deletes the screen as its child, so the unique_ptr must give it up or the
    // screen would be deleted twice.
    QWidget* shownScreen = screen.release();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Whether or not this platform activates it, the window is settled after this.
    (void)QTest::qWaitForWindowActive(window.get());
    // Showing and a possible activation may both count, depending on the platform. The later
    // checks therefore compare with the counts taken here and not with fixed numbers.
    EXPECT_GE(reloads, 1);
    const int shown = reloads;
    const int refreshed = branchRefreshes;

    // Emitted by hand, so the test needs no real change of focus.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(reloads, shown + 1);
    EXPECT_EQ(branchRefreshes, refreshed + 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(reloads, shown + 1);

    QWidget other;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&other, &activate);
    EXPECT_EQ(reloads, shown + 1);
    // sendEvent delivers before it returns, so the count can be read on the next line.
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(reloads, shown + 2);
    EXPECT_EQ(branchRefreshes, refreshed + 2);
    // Hidden with its window, shown again: listed again.
    window->hide();
    window->show();
    EXPECT_EQ(reloads, shown + 3);
    EXPECT_EQ(shownScreen->parentWidget(), window.get());
}

TEST_F(DirectoryRefreshTriggersTest, ARunConfigurationChangeReloadsOnlyTheProjectsTopFolder)
{
    for (const QString& folder : {root, root + "/src"}) {
        SCOPED_TRACE(folder.toStdString());
        attach(QStringLiteral("garden"), folder);
        // Drops whatever attaching may have counted, leaving just the notification to be measured.
        reloads = 0;
        AppNotifications::shared().postRunConfigurationStoreDidChange(root);
        // Heard on the next turn of the event loop.
        EXPECT_EQ(reloads, 0);
        // Delivers the queued calls now. Without it the 0 expected for "/src" would pass merely
        // because nothing had been delivered yet.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reloads, folder == root ? 1 : 0);
    }
}

TEST_F(DirectoryRefreshTriggersTest, TheBranchHeadMovingReloadsButItsFirstValueDoesNot)
{
    testsupport::runGit({"init", "-q", "-b", "main", root});
    // The identity is given on the command line so the commit does not depend on the machine's git
    // settings. The empty commit gives main a head without needing a file.
    testsupport::runGit({"-C", root, "-c", "user.name=T", "-c", "user.email=t@e", "commit", "-q", "--allow-empty", "-m",
                         "start"});
    attach(QStringLiteral("garden"), root);
    duzudevi::launchTask(branchState, QStringLiteral("test"), [state = branchState, folder = root] {
        return state->load(std::optional<QString>(folder));
    });
    // The head goes from no value to "main". That is a first reading and not a move, so it must
    // not count as a reload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return branchState->head().has_value(); }, patience));
    EXPECT_EQ(branchState->head()->name, "main");
    EXPECT_EQ(reloads, 0);

    testsupport::runGit({"-C", root, "checkout", "-q", "-b", "other"});
    duzudevi::launchTask(branchState, QStringLiteral("test"), [state = branchState] { return state->refresh(); });
    // The head goes from "main" to "other", which is a move and gives one reload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return branchState->head()->name == "other"; }, patience));
    EXPECT_EQ(reloads, 1);
}

} // namespace
} // namespace vosk::directory_refresh_triggers_tests
