/*
 * Checks WorkspaceState, which holds what one workspace screen shows and derives its layout from
 * that. A state is built from its inputs, a set of start facts, the remembered screen of the chat
 * and the stored defaults; setters then change it, and one changed signal follows on a later turn
 * of the event loop. Derived answers such as the side column or whether the runtime covers the
 * chat are read straight after a setter. The last fixture adds a projects manager and the running
 * chats, which decide whether the branch is locked.
 */
#include "Core/Workspace/WorkspaceState.h"

#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/RunningChats/RunningChats.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_state_tests {
namespace {

using WorkspaceLayout::SideColumn;

class WorkspaceStateTest : public ::testing::Test {
protected:
    // A sign-in is asked for only where there is a backend to sign in to.
    testing::ScopedBackendConfiguration backend{testing::withBackendAt(QStringLiteral("https://backend.example"))};

    // Screens are remembered through static calls keyed by chat id, so those of every chat made
    // here are dropped by hand after each test.
    void TearDown() override
    {
        for (const QString& chatID : chatIDs)
            ThreadScreens::remove(chatID);
    }

    // Noting the id here is what lets TearDown clean up; a chat made in another way would leave
    // its screen behind.
    std::shared_ptr<duzudevi::ChatModel> newChat()
    {
        std::shared_ptr<duzudevi::ChatModel> chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
        chatIDs.append(chat->id());
        return chat;
    }

    WorkspaceInputs inputsFor(std::shared_ptr<duzudevi::ChatModel> chat, bool withProject = true)
    {
        WorkspaceInputs inputs;
        inputs.chat = std::move(chat);
        if (withProject)
            inputs.project = project;
        return inputs;
    }

    // The closure looks at chatsWithPages each time it is asked, so a test can give a chat a page
    // before or after the state is built.
    WorkspaceStart start()
    {
        WorkspaceStart start;
        start.chatHasBrowserPage = [this](const QString& chatID) { return chatsWithPages.contains(chatID); };
        return start;
    }

    // A regular-width screen of the given width.
    static void measure(WorkspaceState& state, double width)
    {
        state.setHorizontalSizeClass(WorkspaceSizeClass::regular);
        state.setSideBySideWidth(width);
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ProjectModel> project =
        std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Garden"), environment.projectFolder(QStringLiteral("garden")));
    QSet<QString> chatsWithPages;
    QStringList chatIDs;
};

// Each call builds an equal value, so tests can compare against a fresh one.
SimulatorSessionStore::SimulatorRunTarget simulatorTarget()
{
    return {duzudevi::AgentScope(QStringLiteral("/p/garden")),
        ScopedRepository{QStringLiteral("."), QStringLiteral("/p/garden"), QStringLiteral("/p/garden"), QStringLiteral(".")}};
}

// An empty chat shows the composer whatever the other facts say, as the second row shows. With
// history it takes a resumable request that is not being processed: true, true, false shows it,
// while true, true, true does not.
TEST_F(WorkspaceStateTest, TheComposerStartsShownForAnEmptyChatOrAResumableRequestThatIsNotRunning)
{
    struct Case {
        bool hasHistory;
        bool hasResumableRequest;
        bool isProcessing;
        bool revealed;
    };
    const Case cases[] = {
        {false, false, false, true},
        {false, true, true, true},
        {true, false, false, false},
        {true, false, true, false},
        {true, true, false, true},
        {true, true, true, false},
    };
    for (const Case& c : cases) {
        WorkspaceStart facts = start();
        facts.chatHasHistory = c.hasHistory;
        facts.hasResumableRequest = c.hasResumableRequest;
        facts.isProcessing = c.isProcessing;
        const WorkspaceState state(inputsFor(newChat()), facts);
        EXPECT_EQ(state.isComposerRevealed(), c.revealed)
            << c.hasHistory << c.hasResumableRequest << c.isProcessing;
        EXPECT_EQ(state.hasResumableRequest(), c.hasResumableRequest);
    }
}

// With no remembered screen, the pane comes from opensFiles and everything else from fixed
// defaults. The chat has no column width of its own yet, which nullopt tells apart from any stored
// width.
TEST_F(WorkspaceStateTest, AFreshChatStartsFromTheInputsPaneAndTheTablesDefaults)
{
    WorkspaceInputs inputs = inputsFor(newChat());
    inputs.opensFiles = true;
    const WorkspaceState files(inputs, start());
    const WorkspaceState chat(inputsFor(newChat()), start());

    EXPECT_EQ(files.pane(), WorkspacePane::files);
    EXPECT_EQ(chat.pane(), WorkspacePane::chat);
    EXPECT_EQ(chat.displayedNavigationTitle(), QStringLiteral("New Project"));
    EXPECT_EQ(chat.roadmapSheetSourceID(), QStringLiteral("workspace-roadmap-surface"));
    EXPECT_EQ(chat.chatInputBarHeight(), 96);
    EXPECT_EQ(chat.threadColumnWidth(), std::nullopt);
    EXPECT_FALSE(chat.showSimulator());
    EXPECT_NE(files.browserPresenterID(), chat.browserPresenterID()) << "each screen presents under its own name";
}

// Files and artifacts are both marked as shown, but there is one pane, so one must win. The
// columns have no such contest: changes, roadmap and linked column are all restored together.
TEST_F(WorkspaceStateTest, TheScreenMemoryRestoresPanesColumnsAndWidthWithArtifactsWinningOverFiles)
{
    const std::shared_ptr<duzudevi::ChatModel> chat = newChat();
    const ChatLinkedColumn linked = ChatLinkedColumn::file({QStringLiteral("/p/garden"), QStringLiteral("/p/garden/a.txt"), false});
    ThreadScreens::store(chat->id(),
        {.showsFiles = true,
            .showsArtifacts = true,
            .showsChanges = true,
            .showsRoadmap = true,
            .linkedColumn = linked,
            .columnWidth = 512});

    const WorkspaceState state(inputsFor(chat), start());

    EXPECT_EQ(state.pane(), WorkspacePane::artifacts);
    EXPECT_TRUE(state.isChangesColumnPresented());
    EXPECT_TRUE(state.isRoadmapColumnPresented());
    EXPECT_EQ(state.linkedColumn(), linked);
    EXPECT_EQ(state.threadColumnWidth(), 512);
}

// The memory alone is not enough, because a page can end while the chat is not on screen. The
// constructor therefore asks the chatHasBrowserPage hook before it shows the browser again.
TEST_F(WorkspaceStateTest, TheRememberedBrowserShowsAgainOnlyWhileTheChatStillHasItsPage)
{
    for (const bool hasPage : {true, false}) {
        const std::shared_ptr<duzudevi::ChatModel> chat = newChat();
        ThreadScreens::store(chat->id(), {.showsBrowser = true});
        if (hasPage)
            chatsWithPages.insert(chat->id());
        const WorkspaceState state(inputsFor(chat), start());
        EXPECT_EQ(state.isBrowserOverlayPresented(), hasPage) << hasPage;
    }
}

// A target in the start facts is enough to show the simulator at once and to mark the column as
// resumed.
TEST_F(WorkspaceStateTest, TheChatsSimulatorColumnTargetResumesTheSimulator)
{
    WorkspaceStart facts = start();
    facts.simulatorColumnTarget = simulatorTarget();
    const WorkspaceState state(inputsFor(newChat()), facts);

    EXPECT_TRUE(state.showSimulator());
    EXPECT_EQ(state.simulatorTarget(), simulatorTarget());
    EXPECT_TRUE(state.isSimulatorColumnResumed());
}

// The flags are stored before the states are built, since they are read as starting values. Both
// states see the same flags; only the signed-in fact makes the second one ignore the stored
// request.
TEST_F(WorkspaceStateTest, TheSignInFlagsStartFromTheStoredOnesAndASignedInAccountNeedsNoSignIn)
{
    defaults->setValue(duzudevi::GitHubAuth::signInRequestedKey, true);
    defaults->setValue(duzudevi::GitHubAuth::requiresReauthenticationKey, true);
    defaults->setValue(VoskAuth::signInRequestedKey, true);
    WorkspaceStart signedIn = start();
    signedIn.isVoskAccountSignedIn = true;

    const WorkspaceState asked(inputsFor(newChat()), start());
    const WorkspaceState accountThere(inputsFor(newChat()), signedIn);

    EXPECT_TRUE(asked.requiresGitHubSignIn());
    EXPECT_TRUE(asked.isGitHubSignInExpired());
    EXPECT_TRUE(asked.requiresVoskSignIn());
    EXPECT_FALSE(accountThere.requiresVoskSignIn());
}

// Three setters in one turn give a single signal, so a listener sees the final state and not the
// steps between. Setting a value it already has schedules nothing.
TEST_F(WorkspaceStateTest, ChangesAreAnnouncedOnceOnTheNextTurnAndAnEqualValueIsNoChange)
{
    WorkspaceState state(inputsFor(newChat()), start());
    QSignalSpy changes(&state, &WorkspaceState::changed);

    state.setChangesColumnPresented(true);
    state.setFilesRevision(1);
    state.setPane(WorkspacePane::files);
    EXPECT_EQ(changes.count(), 0) << "not before the next turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    state.setChangesColumnPresented(true);
    state.setPane(WorkspacePane::files);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1) << "nothing differed";
}

// One drag writes two places: the chat's own width and the stored default for workspaces without
// one. Although a change of the default is itself announced, the listener still hears just one
// signal.
TEST_F(WorkspaceStateTest, ADividerWidthHoldsForTheChatAndBecomesTheDefaultOfLaterWorkspaces)
{
    WorkspaceState first(inputsFor(newChat()), start());
    EXPECT_EQ(first.runtimeColumnWidth(), 440) << "a fresh install";
    QSignalSpy changes(&first, &WorkspaceState::changed);

    first.resizeSideColumn(600);
    QCoreApplication::processEvents();

    EXPECT_EQ(first.threadColumnWidth(), 600);
    EXPECT_EQ(defaults->number(WorkspaceState::runtimeColumnWidthKey), 600);
    EXPECT_EQ(changes.count(), 1);
    WorkspaceState later(inputsFor(newChat()), start());
    // The new chat has no width of its own and takes the default of 600, which is fitted to the
    // screen as it is read.
    measure(later, 1000);
    EXPECT_EQ(later.threadColumnWidth(), std::nullopt);
    EXPECT_EQ(later.sideColumnWidth(), 579) << "600 brought into a 1000-point screen";
    // The default was not overwritten by the fitted 579, so a wider screen gets the full 600 back.
    measure(later, 1400);
    EXPECT_EQ(later.sideColumnWidth(), 600);
}

// Windows share the stored default, so writing it directly stands for a drag in another window.
// The state must notice this without any call to its own setters.
TEST_F(WorkspaceStateTest, AnotherWindowsDividerRerunsTheLayout)
{
    WorkspaceState state(inputsFor(newChat()), start());
    QSignalSpy changes(&state, &WorkspaceState::changed);

    defaults->setValue(WorkspaceState::runtimeColumnWidthKey, 700.0);
    QCoreApplication::processEvents();

    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(state.runtimeColumnWidth(), 700);
}

// When the simulator is shown, only its target counts: the first row has none and stays without a
// runtime column, although a browser page is ready. Otherwise the browser must be both presented
// and still have its page.
TEST_F(WorkspaceStateTest, TheRuntimeColumnNeedsTheSimulatorsTargetOrTheChatsPresentedPage)
{
    struct Case {
        const char* what;
        bool showSimulator;
        bool hasTarget;
        bool browserPresented;
        bool hasPage;
        bool expected;
    };
    const Case cases[] = {
        {"simulator without a target, browser shown", true, false, true, true, false},
        {"simulator with a target", true, true, false, false, true},
        {"presented browser with a page", false, false, true, true, true},
        {"presented browser whose page ended", false, false, true, false, false},
        {"page not presented", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<duzudevi::ChatModel> chat = newChat();
        WorkspaceState state(inputsFor(chat), start());
        measure(state, 1200);
        state.setShowSimulator(c.showSimulator);
        if (c.hasTarget)
            state.setSimulatorTarget(simulatorTarget());
        state.setBrowserOverlayPresented(c.browserPresented);
        // The page is added after the state was built, so the answer has to come from asking the
        // hook anew and not from a value kept since construction.
        if (c.hasPage)
            chatsWithPages.insert(chat->id());
        // Gives the side column something to fall back to, so that sideColumn() tells a missing
        // runtime column from no column at all. It also shows that the runtime goes before the
        // changes when both could be shown.
        state.setChangesColumnPresented(true);
        EXPECT_EQ(state.showsRuntimeColumn(), c.expected) << c.what;
        EXPECT_EQ(state.sideColumn(), c.expected ? SideColumn::runtime : SideColumn::changes) << c.what;
    }
}

// Side by side needs a regular size class and enough width. The steps walk over the limit: at 760
// the runtime still covers the chat, at 761 it moves beside it.
TEST_F(WorkspaceStateTest, TheRuntimeCoversTheChatOnlyWhenNotSideBySide)
{
    WorkspaceState state(inputsFor(newChat()), start());
    state.setBrowserOverlayPresented(true);
    measure(state, 760);
    EXPECT_TRUE(state.runtimeCoversChat());
    measure(state, 761);
    EXPECT_FALSE(state.runtimeCoversChat());
    // The screen is still 761 wide, which was enough a moment ago; the 700 given by the host
    // replaces it and is too narrow.
    state.setChatSideRoom(700);
    EXPECT_TRUE(state.runtimeCoversChat()) << "the host's room decides";
    // Without a size class the width cannot count as regular, so the runtime covers the chat
    // however wide the screen was measured.
    state.setHorizontalSizeClass(std::nullopt);
    state.setChatSideRoom(0);
    EXPECT_FALSE(state.isRegularWidth()) << "no size class is not regular";
    EXPECT_TRUE(state.runtimeCoversChat());
}

// Files show at either width, artifacts only at regular width, and the chat pane is never a
// project pane. Without a project the answer is no, even for files on a regular screen.
TEST_F(WorkspaceStateTest, TheProjectPaneNeedsAProjectAndArtifactsNeedRegularWidth)
{
    struct Case {
        bool hasProject;
        WorkspacePane pane;
        std::optional<WorkspaceSizeClass> sizeClass;
        bool expected;
    };
    const Case cases[] = {
        {true, WorkspacePane::files, WorkspaceSizeClass::compact, true},
        {true, WorkspacePane::artifacts, WorkspaceSizeClass::regular, true},
        {true, WorkspacePane::artifacts, WorkspaceSizeClass::compact, false},
        {true, WorkspacePane::chat, WorkspaceSizeClass::regular, false},
        {false, WorkspacePane::files, WorkspaceSizeClass::regular, false},
    };
    for (const Case& c : cases) {
        WorkspaceState state(inputsFor(newChat(), c.hasProject), start());
        state.setPane(c.pane);
        state.setHorizontalSizeClass(c.sizeClass);
        EXPECT_EQ(state.showsProjectPane(), c.expected) << c.hasProject << int(c.pane);
    }
}

// The wish of 1200 does not fit a 1000-point screen, so the column is shown at 579 and that is
// what is remembered. The state keeps the 1200 itself, which the next step relies on.
TEST_F(WorkspaceStateTest, TheScreenMemoryKeepsTheShownColumnsWidthElseTheChatsOwn)
{
    const std::shared_ptr<duzudevi::ChatModel> chat = newChat();
    WorkspaceState state(inputsFor(chat), start());
    measure(state, 1000);
    state.setPane(WorkspacePane::files);
    state.setRoadmapColumnPresented(true);
    state.setThreadColumnWidth(1200);

    state.rememberScreen();
    EXPECT_EQ(ThreadScreens::screen(chat->id()),
        (ThreadScreens::Screen{.showsFiles = true, .showsRoadmap = true, .columnWidth = 579}));

    // At 700 there is no room for a column beside the chat and so no shown width to keep; the
    // chat's own 1200 is stored in place of the earlier 579.
    measure(state, 700);
    state.rememberScreen();
    EXPECT_EQ(ThreadScreens::screen(chat->id())->columnWidth, 1200) << "no column shows: the chat's own width";

    // A second state for the same chat closes the circle: what rememberScreen() stored is what the
    // constructor reads.
    const WorkspaceState again(inputsFor(chat), start());
    EXPECT_EQ(again.pane(), WorkspacePane::files);
    EXPECT_TRUE(again.isRoadmapColumnPresented());
    EXPECT_EQ(again.threadColumnWidth(), 1200);
}

// The projects of a manager of the test's own, which the chat lookup reads.
class WorkspaceBranchLockTest : public ::testing::Test {
protected:
    // The locations are set and the project folders made before the manager is built, because the
    // manager is expected to know both projects by name. The chat lookup comes last, as it needs
    // the finished manager.
    WorkspaceBranchLockTest()
    {
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        environment.temp.makeFolder("app/UserProjects/Shop");
        environment.temp.makeFolder("app/UserProjects/Lib");
        manager = std::make_unique<duzudevi::ProjectsManager>(false, duzudevi::StoreContext{locations, sessions.chats()});
        ChatLookup::setProjectsManager(manager.get());
    }

    // Undoes the setup in reverse. The lookup was handed a bare pointer, so it must let go of the
    // manager before the manager is destroyed, and the manager goes before the shared locations
    // are withdrawn.
    ~WorkspaceBranchLockTest() override
    {
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    std::shared_ptr<duzudevi::ChatModel> newChat(const std::optional<QString>& projectID) const
    {
        return sessions.chats().createThread(projectID, QStringLiteral("Chat"));
    }

    // The project may be null, which gives a workspace without one.
    static WorkspaceInputs inputsOf(std::shared_ptr<duzudevi::ProjectModel> project,
        std::shared_ptr<duzudevi::ChatModel> chat)
    {
        WorkspaceInputs inputs;
        inputs.project = std::move(project);
        inputs.chat = std::move(chat);
        return inputs;
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    // Placed inside the environment's temporary folder, so the environment must stay declared
    // above it.
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    // Built in the constructor body and not here, since the shared locations have to be set first.
    std::unique_ptr<duzudevi::ProjectsManager> manager;
};

// The lock is worked out when asked: the workspaces are built before anything runs and still see
// each change in RunningChats. A chat locks a project when it belongs to it or to another project
// that uses it.
TEST_F(WorkspaceBranchLockTest, TheBranchIsLockedWhileARunningChatReachesTheProjectsFolder)
{
    const std::shared_ptr<duzudevi::ProjectModel> shop = manager->projectNamed(QStringLiteral("Shop"));
    const std::shared_ptr<duzudevi::ProjectModel> lib = manager->projectNamed(QStringLiteral("Lib"));
    ASSERT_TRUE(shop && lib);
    const std::shared_ptr<duzudevi::ChatModel> shopChat = newChat(shop->id());
    const std::shared_ptr<duzudevi::ChatModel> libChat = newChat(lib->id());
    const WorkspaceState shopWorkspace(inputsOf(shop, shopChat), {});
    const WorkspaceState loneWorkspace(inputsOf(nullptr, newChat(std::nullopt)), {});

    EXPECT_FALSE(shopWorkspace.isBranchLocked()) << "nothing runs";
    RunningChats::shared().setRunning(libChat->id(), true);
    EXPECT_FALSE(shopWorkspace.isBranchLocked()) << "another project's chat runs";
    RunningChats::shared().setRunning(shopChat->id(), true);
    EXPECT_TRUE(shopWorkspace.isBranchLocked()) << "its own chat runs";
    EXPECT_FALSE(loneWorkspace.isBranchLocked()) << "no project, no branch";
    // Registers Lib as a project that Shop uses, so a chat of Shop now reaches Lib's folder as
    // well.
    manager->addUsedProject(*lib, *shop);
    // Both chats are stopped first, so that the lock on Lib below can come only from Shop's chat
    // and not from Lib's own.
    RunningChats::shared().setRunning(shopChat->id(), false);
    RunningChats::shared().setRunning(libChat->id(), false);
    const WorkspaceState libWorkspace(inputsOf(lib, libChat), {});
    RunningChats::shared().setRunning(shopChat->id(), true);
    EXPECT_TRUE(libWorkspace.isBranchLocked()) << "a chat of a project that uses it runs";
}

} // namespace
} // namespace vosk::workspace_state_tests
