/*
 * Checks that the bars above a chat's composer follow the workspace state and that their buttons
 * write back to it. The fixture builds a compact chat state and places the bars in a window, or a
 * test hands them to a chat screen. Values travel from the state, the uncommitted changes and the
 * running chats into the bars' inputs, while clicks travel back through actions into sheet flags
 * and recorded hooks. Time is virtual, so a test must settle after a change before it reads the
 * placed bars.
 */
#include "Screens/Workspace/WorkspaceBarWiring.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Core/Repositories/RepositoryTesting.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/WorkspaceState.h"
#include "RunTask.h"
#include "Screens/Accounts/VoskSignInCard.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Support/ChatsAndProjects.h"
#include "Support/VirtualTime.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::workspace_bar_wiring_tests {
namespace {

using namespace std::chrono_literals;
using testsupport::runTask;

// Finishes at once and loads nothing, so the hosted models stay without a catalogue. The co_return
// is what makes the function a coroutine.
QCoro::Task<> noCatalogue()
{
    co_return;
}

// One chat's workspace state and the bars that follow it, over a real git
// repository for the project's changes, in a window of 700 by 900.
class WorkspaceBarWiringTest : public RepositoryModelTest {
protected:
    // The initializers rely on the order of the fields: the sips take their sleep from the virtual
    // time, and the switcher takes references to the models and picks and asks the sips through
    // this.
    WorkspaceBarWiringTest()
        : sips(time.sleep())
        , models(noCatalogue)
        , switcher(models, picks, [this](const QString& modelID) { return sips.blockingTier(modelID); })
        , runs(LocalRuns::Services{})
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        chat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"));
        viewModel = std::make_unique<ChatViewModel>(chat);
        WorkspaceInputs inputs;
        inputs.chat = chat;
        WorkspaceStart start;
        // The chat has no browser page to begin with, so nothing covers the bars until a test
        // presents the overlay itself.
        start.chatHasBrowserPage = [](const QString&) { return false; };
        state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
        // Compact is the base case, where a commit goes to the sheet. A test of the side by side
        // layout sets the regular class before it places the bars.
        state->setHorizontalSizeClass(WorkspaceSizeClass::compact);
        window.resize(700, 900);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The stretch comes first and takes the spare height, so widgets added later sit at the
        // bottom of the window.
        column->addStretch();
    }
    // The bars go before the state and the view model they were made from. A null pointer means
    // that no bars were placed, or that a screen has already taken them down.
    ~WorkspaceBarWiringTest() override
    {
        // The stack owns its bars.
        if (bars)
            delete bars->stack();
        ThreadScreens::remove(chat->id());
        state.reset();
        viewModel.reset();
        tests::closeChatsAndProjects(projects);
    }

    // Each hook leaves a line in one shared list, so a test can compare the whole list and notice
    // an unexpected call as well as a missing one.
    WorkspaceBarWiring::Hooks recordingHooks()
    {
        WorkspaceBarWiring::Hooks hooks;
        hooks.showChangesColumn = [this] { called.append("changes column"); };
        hooks.accountsSheetOpened = [this](const QString& entryPoint) { called.append("accounts " + entryPoint); };
        return hooks;
    }

    // Call this once the state and the sources are ready. The stores are plain pointers into the
    // fixture, and the schedule ties the bars' delays to the virtual time.
    void place(WorkspaceBarWiring::Sources sources)
    {
        WorkspaceBarStack::Stores stores{&sips, &runs, &AccessRequestStore::shared(), {&picks, &models, &sips, &switcher}};
        bars = WorkspaceBarWiring::make(*viewModel, *state, std::move(sources), recordingHooks(), {}, stores,
                                        time.schedule());
        column->addWidget(bars->stack());
        window.show();
        settle();
    }

    // The state's change comes on the next turn of the event loop; the bars
    // follow a moment later and their springs come to rest.
    void settle()
    {
        // The zero step runs what is due at once, so that work scheduled by it still falls within
        // the second that follows. The last pass delivers events posted along the way.
        QCoreApplication::processEvents();
        time.advance(0ms);
        time.advance(1s);
        QCoreApplication::processEvents();
    }

    // A project folder whose repository has one uncommitted file.
    QString changedProject()
    {
        // The text has two lines, which the changes summary counts as 2 insertions.
        const QString folder = repository(QStringLiteral("orchard"));
        writeFile(folder, QStringLiteral("notes.txt"), "one\ntwo\n");
        return folder;
    }

    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ChatModel> chat;
    // Must stay above the sips, whose constructor already asks it for a sleep function.
    VirtualTime time;
    FreeSips sips;
    HostedModels models;
    ChatModelPicks picks;
    ModelLimitSwitch switcher;
    LocalRuns runs;
    std::unique_ptr<ChatViewModel> viewModel;
    std::unique_ptr<WorkspaceState> state;
    QWidget window;
    QVBoxLayout* column = nullptr;
    // Null until the bars are made. The destructor deletes the stack through this pointer, so it
    // must be cleared when something else deletes the stack first.
    WorkspaceBarStack* bars = nullptr;
    QStringList called;
};

} // namespace

TEST_F(WorkspaceBarWiringTest, TheStatesValuesDecideTheBarsAndTheirButtonsSetItsSheets)
{
    UncommittedChangesState changes;
    const QString folder = changedProject();
    runTask(changes.load(folder));
    place({.changes = &changes});
    ASSERT_TRUE(bars->changesSlot()->isBarVisible());
    EXPECT_EQ(bars->inputs().changes.summary.insertions, 2);
    EXPECT_EQ(state->composerAccessoriesHeight(), bars->stack()->height()) << "the stack's height reaches the state";
    EXPECT_GT(state->composerAccessoriesHeight(), 0);

    // The whole bar is one button, so a click at its centre is enough and no inner button has to
    // be found.
    auto* changesBar = qobject_cast<QAbstractButton*>(bars->changesSlot()->bar());
    ASSERT_TRUE(changesBar);
    QTest::mouseClick(changesBar, Qt::LeftButton, {}, changesBar->rect().center());
    EXPECT_TRUE(state->isCommitSheetPresented()) << "a chat alone commits in the sheet";

    state->setRequiresVoskSignIn(true);
    settle();
    auto* card = qobject_cast<VoskSignInCard*>(bars->appAccountSlot()->bar());
    ASSERT_TRUE(card);
    QTest::mouseClick(card->signInButton(), Qt::LeftButton);
    EXPECT_TRUE(state->isAccountsSheetPresented());
    // The list holds this single entry, which also shows that the earlier click on the changes bar
    // did not ask for the changes column.
    EXPECT_EQ(called, QStringList{"accounts sign_in_bar"});

    // Both bars still have a reason to show, since the file is uncommitted and the sign-in is
    // still required. Their disappearance therefore comes from the overlay alone.
    state->setBrowserOverlayPresented(true);
    settle();
    EXPECT_FALSE(bars->changesSlot()->isBarVisible()) << "the browser covers the compact chat";
    EXPECT_FALSE(bars->appAccountSlot()->isBarVisible());
    EXPECT_EQ(state->composerAccessoriesHeight(), 0);
}

// Nothing is set on the workspace state after the bars are placed. The bar can appear only if the
// wiring listens to the changes object itself.
TEST_F(WorkspaceBarWiringTest, ChangesOfTheProjectReachTheBarsWithoutAChangeOfTheState)
{
    UncommittedChangesState changes;
    const QString folder = repository(QStringLiteral("orchard"));
    runTask(changes.load(folder));
    place({.changes = &changes});
    EXPECT_FALSE(bars->changesSlot()->isBarVisible());

    writeFile(folder, QStringLiteral("notes.txt"), "one\n");
    runTask(changes.refresh());
    settle();
    EXPECT_TRUE(bars->changesSlot()->isBarVisible());
}

TEST_F(WorkspaceBarWiringTest, BesideTheChatCommitOpensTheChangesColumnAndNoSheet)
{
    // The regular class and a width of 1000 together put the changes beside the chat. Both are set
    // before the bars are made, and the assertion stops the test if the layout did not follow.
    state->setHorizontalSizeClass(WorkspaceSizeClass::regular);
    state->setSideBySideWidth(1000);
    ASSERT_TRUE(state->isSideBySide());
    UncommittedChangesState changes;
    runTask(changes.load(changedProject()));
    place({.changes = &changes, .isBranchLocked = [] { return false; }});
    auto* changesBar = qobject_cast<QAbstractButton*>(bars->changesSlot()->bar());
    ASSERT_TRUE(changesBar);
    QTest::mouseClick(changesBar, Qt::LeftButton, {}, changesBar->rect().center());
    EXPECT_EQ(called, QStringList{"changes column"});
    EXPECT_FALSE(state->isCommitSheetPresented());
}

// Reads the inputs straight from the state and the sources, with no bars and no window, so there
// is nothing to settle.
TEST_F(WorkspaceBarWiringTest, TheInputsCarryTheBranchLockAndTheReachedRepositories)
{
    const std::vector<ScopedRepository> reached{
        ScopedRepository{QStringLiteral("."), QStringLiteral("/p/orchard"), QStringLiteral("/p/orchard"), QStringLiteral(".")}};
    state->setReachedRepositories(reached);
    state->setGitHubSignInExpired(true);
    // The sources left out here are null, and the inputs must then fall back to zero counts.
    const WorkspaceBarStack::Inputs locked =
        WorkspaceBarWiring::inputs(*state, {.isBranchLocked = [] { return true; }, .hasRoadmapToShow = [] { return true; }});
    EXPECT_TRUE(locked.changes.isLocked);
    EXPECT_TRUE(locked.hasRoadmapToShow);
    EXPECT_TRUE(locked.isGitHubSignInExpired);
    EXPECT_EQ(locked.reachedRepositories.size(), 1U);
    EXPECT_EQ(locked.missingKeyCount, 0) << "no keys state, no missing key";
    EXPECT_EQ(locked.changes.summary.filesChanged, 0);
}

TEST_F(WorkspaceBarWiringTest, ARunningChatOfTheProjectLocksTheChangesBarUntilItsTurnEnds)
{
    const std::shared_ptr<duzudevi::ProjectModel> garden = projects->projectNamed(QStringLiteral("Garden"));
    ASSERT_TRUE(garden);
    const QString otherChat = duzudevi::ChatStore::shared().createThread(garden->id(), QStringLiteral("Beds"))->id();
    // The fixture's own state has no project, so it is replaced by one in the garden project. This
    // happens before the bars are placed, so they never follow the old state.
    WorkspaceInputs inputs;
    inputs.chat = chat;
    inputs.project = garden;
    WorkspaceStart start;
    start.chatHasBrowserPage = [](const QString&) { return false; };
    state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
    place({.chatSessions = &RunningChats::shared()});
    EXPECT_FALSE(bars->inputs().changes.isLocked);

    // The mark is held by a shared object and must be taken back. The check in between is an
    // EXPECT, so the reset below runs even when that check fails.
    RunningChats::shared().setRunning(otherChat, true);
    settle();
    EXPECT_TRUE(bars->inputs().changes.isLocked) << "the other chat's turn reaches the project's folder";
    RunningChats::shared().setRunning(otherChat, false);
    settle();
    EXPECT_FALSE(bars->inputs().changes.isLocked);
}

// One row of the table: an action to press and the question that tells whether it reached the
// state. Plain function pointers suffice because the lambdas capture nothing.
struct SheetCase {
    const char* name;
    void (*press)(const WorkspaceBarStack::Actions&);
    bool (*isPresented)(const WorkspaceState&);
};

class WorkspaceBarWiringSheets : public WorkspaceBarWiringTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(WorkspaceBarWiringSheets, EachBarsButtonSetsItsSheetsBinding)
{
    // The hooks are empty, so each action has to work without one, including the accounts action
    // that otherwise reports its entry point.
    const WorkspaceBarStack::Actions actions = WorkspaceBarWiring::actions(*state, {});
    ASSERT_FALSE(GetParam().isPresented(*state));
    GetParam().press(actions);
    EXPECT_TRUE(GetParam().isPresented(*state));
}

// The last row carries a value instead of opening a sheet: a height of 42 goes in and the same 42
// must be read back. The row names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkspaceBarWiringSheets,
    ::testing::Values(
        SheetCase{"accounts", [](const WorkspaceBarStack::Actions& a) { a.openAccountsSheet(QStringLiteral("sign_in_bar")); },
                  [](const WorkspaceState& s) { return s.isAccountsSheetPresented(); }},
        SheetCase{"keys", [](const WorkspaceBarStack::Actions& a) { a.openKeysSheet(); },
                  [](const WorkspaceState& s) { return s.isKeysSheetPresented(); }},
        SheetCase{"commit", [](const WorkspaceBarStack::Actions& a) { a.presentCommitSheet(); },
                  [](const WorkspaceState& s) { return s.isCommitSheetPresented(); }},
        SheetCase{"height", [](const WorkspaceBarStack::Actions& a) { a.heightChanged(42); },
                  [](const WorkspaceState& s) { return s.composerAccessoriesHeight() == 42; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceBarWiringTest, TheComposerNeverGrowsOverTheBarsAboveIt)
{
    UncommittedChangesState changes;
    runTask(changes.load(changedProject()));
    ChatScreen::Options options;
    // The screen asks for its stack through this function, which also keeps the bars within the
    // test's reach. The screen owns the returned stack.
    options.accessoryStack = [this, &changes](ChatViewModel& model) {
        WorkspaceBarStack::Stores stores{&sips, &runs, &AccessRequestStore::shared(), {&picks, &models, &sips, &switcher}};
        bars = WorkspaceBarWiring::make(model, *state, {.changes = &changes}, {}, {}, stores, time.schedule());
        return bars->stack();
    };
    // Declared after the changes, so the screen and its bars are destroyed before the object they
    // follow.
    auto screen = std::make_unique<ChatScreen>(std::make_shared<ChatViewModel>(chat), std::move(options));
    column->addWidget(screen.get());
    window.show();
    // The first round brings in the bars and their height, and the second lets the composer's
    // limit follow that height.
    settle();
    settle();
    ASSERT_TRUE(bars && bars->changesSlot()->isBarVisible());
    ASSERT_GT(state->composerAccessoriesHeight(), 0);
    const auto limit = [&] { return screen->inputBar()->snapshot().maximumComposerHeight; };
    // The limit is the screen's height less 64 and less the bars. A screen of 900 with bars of 50
    // would give 786, and 836 once the bars are gone.
    EXPECT_EQ(limit(), screen->height() - 64.0 - state->composerAccessoriesHeight());

    state->setBrowserOverlayPresented(true);
    settle();
    settle();
    EXPECT_EQ(limit(), screen->height() - 64.0) << "no bar stands over a covered chat";

    window.resize(700, 500);
    settle();
    EXPECT_EQ(limit(), screen->height() - 64.0) << "a smaller screen gives a smaller composer";
    // Without this the fixture's destructor would use a stack that is already deleted.
    bars = nullptr; // The screen takes its stack with it.
}

} // namespace vosk::testing::workspace_bar_wiring_tests
