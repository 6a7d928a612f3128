/*
 * Drives the object that keeps a workspace's state fresh and checks what it reads again, when, and
 * how often. The fixture joins a real git repository to a git layer that records each call by
 * name, so tests can count reads, hold them back and compare their order. A test calls open() to
 * wire the sources, usually appear() to run the first load, and then sets off one event, such as a
 * signal, a window activation or a folder change. Results arrive through the event loop, so most
 * checks wait for them.
 */
#include "Core/Workspace/WorkspaceRefreshes.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/WorkspaceState.h"

#include "GitHubAuth/GitHubAuth.h"
#include "Keychain/KeychainManager.h"
#include "Notifications/DuzudEviNotifications.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/Repositories/HeldRepositoryGit.h"
#include "Support/ScopedBackendConfiguration.h"
#include "GitCommandLine.h"
#include "InMemoryKeychainBackend.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The input method's panel as a test shows and hides it.
class FakeKeyboard final : public KeyboardVisibility {
public:
    bool isVisible() const override { return visible; }
    void set(bool value)
    {
        // The value is stored before the signal goes out, so a slot that asks isVisible() reads
        // the new one.
        visible = value;
        emit visibleChanged();
    }
    bool visible = false;
};

// The chat "Roses" of the project "Garden", whose folder is a git
// repository with one commit, in a workspace whose git work goes through a
// recording git layer.
class WorkspaceRefreshesTest : public ChatTurnFixture {
protected:
    WorkspaceRefreshesTest()
    {
        garden = testsupport::initRepository(environment.temp, QStringLiteral("app/UserProjects/Garden"));
        // Git needs a name and an address to make a commit. Setting them in this repository keeps
        // the tests independent of the machine's own git settings.
        git(QStringList{"config", "user.email", "t@example.com"});
        git(QStringList{"config", "user.name", "T"});
        // Names the branch explicitly, since a test expects "main" and git's default can differ
        // between machines.
        git(QStringList{"checkout", "-q", "-b", "main"});
        environment.temp.writeFile(QStringLiteral("app/UserProjects/Garden/beds.txt"), "roses\n");
        git(QStringList{"add", "."});
        git(QStringList{"commit", "-q", "-m", "Plant"});
        project = projects->projectNamed(QStringLiteral("Garden"));
        // Reads the layout now that the folder is a repository with a commit.
        project->refreshLayout();
    }
    ~WorkspaceRefreshesTest() override
    {
        // The refreshes were built on a reference to the state, so they go first. The wait then
        // lets a count of the changes that is still running finish while the fixture's members
        // exist.
        refreshes.reset();
        state.reset();
        testsupport::waitUntil([this] { return !changes->isRefreshing(); });
    }

    // With -C the command runs in Garden whatever the current directory is. It does not pass
    // through recordingGit, so a test's own git commands never add to the counts.
    void git(const QStringList& arguments) const { testsupport::runGit(QStringList{"-C", garden} + arguments); }

    // Wires a workspace without showing it, so the first load waits for appear(). A null project
    // gives the chat outside projects. The sources get plain pointers to objects the fixture owns,
    // and those must outlive the refreshes.
    void open(std::shared_ptr<duzudevi::ProjectModel> shown)
    {
        WorkspaceInputs inputs;
        inputs.project = std::move(shown);
        inputs.chat = chat;
        state = std::make_unique<WorkspaceState>(std::move(inputs), WorkspaceStart());
        auto fakeKeyboard = std::make_unique<FakeKeyboard>();
        // The pointer is kept before ownership moves into the sources, so a test can still show
        // and hide the keyboard.
        keyboard = fakeKeyboard.get();
        WorkspaceRefreshes::Sources sources;
        sources.projects = projects.get();
        sources.sessions = &RunningChats::shared();
        sources.chat = model;
        sources.branch = branch.get();
        sources.changes = changes.get();
        sources.keys = keys.get();
        sources.refreshIntegrationSwitches = [this] { ++integrationRefreshes; };
        sources.keyboard = std::move(fakeKeyboard);
        refreshes = std::make_unique<WorkspaceRefreshes>(*state, std::move(sources));
    }
    void appear()
    {
        refreshes->workspaceAppeared();
        // A failed assertion in a helper leaves only the helper. The test is marked as failed but
        // goes on with its next line.
        ASSERT_TRUE(testsupport::waitUntil([this] { return !refreshes->isProjectTaskRunning(); }));
    }
    // Counts from the start of the fixture, the first load included, so tests compare with a
    // number taken just before their event.
    qsizetype calls(const char* name) const { return recordingGit->calls.count(QString::fromLatin1(name)); }
    // Waits until the counted git call was made that many times, and the states are idle again.
    bool settlesAt(const char* name, qsizetype count) const
    {
        // The wait accepts more calls than expected and the second check then refuses them. With a
        // count of 3, a fourth call ends the wait but still makes the result false.
        return testsupport::waitUntil([&] { return calls(name) >= count && !changes->isRefreshing(); })
            && calls(name) == count;
    }
    static QStringList keysOf(const std::vector<ScopedRepository>& repositories)
    {
        QStringList keys;
        for (const ScopedRepository& repository : repositories)
            keys << repository.key;
        return keys;
    }

    QString garden;
    std::shared_ptr<duzudevi::ProjectModel> project;
    // Branch and changes share this one layer, so a single list holds the calls of both in the
    // order they were made. It is declared before them because their initializers use it.
    std::shared_ptr<HeldRepositoryGit> recordingGit = std::make_shared<HeldRepositoryGit>();
    std::shared_ptr<ProjectBranchState> branch = std::make_shared<ProjectBranchState>(recordingGit);
    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>(recordingGit);
    std::shared_ptr<APIKeysState> keys = std::make_shared<APIKeysState>();
    std::unique_ptr<WorkspaceState> state;
    std::unique_ptr<WorkspaceRefreshes> refreshes;
    // Owned by the refreshes, so it is usable only between open() and their destruction.
    FakeKeyboard* keyboard = nullptr;
    int integrationRefreshes = 0;
};

TEST_F(WorkspaceRefreshesTest, ComingOnScreenLoadsTheRepositoriesTheBranchTheChangesAndTheKeys)
{
    // Stored before the first showing, so the load already finds the repository runnable. Without
    // a stored type the list of runnable repositories stays empty.
    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("."), garden);
    open(project);
    EXPECT_EQ(integrationRefreshes, 0);

    appear();

    EXPECT_EQ(keysOf(state->reachedRepositories()), QStringList{"."});
    EXPECT_EQ(keysOf(state->runnableRepositories()), QStringList{"."});
    ASSERT_TRUE(branch->head());
    EXPECT_EQ(branch->head()->name, QStringLiteral("main"));
    EXPECT_EQ(changes->projectURL(), garden);
    EXPECT_EQ(keys->scope().root(), garden);
    EXPECT_EQ(integrationRefreshes, 1);

    emit AppNotifications::shared().projectIntegrationSwitchesDidChange(garden);
    EXPECT_EQ(integrationRefreshes, 2) << "a change of the switches is read";
}

TEST_F(WorkspaceRefreshesTest, ALoneChatLoadsNoFolderAndReachesNothing)
{
    open(nullptr);
    appear();
    // Announces a change in a folder this chat does not have. The lists checked below must stay
    // empty all the same.
    emit AppNotifications::shared().runConfigurationStoreDidChange(garden);

    EXPECT_TRUE(state->reachedRepositories().empty());
    EXPECT_TRUE(state->runnableRepositories().empty());
    EXPECT_FALSE(branch->projectURL());
    EXPECT_FALSE(changes->projectURL());
    EXPECT_FALSE(keys->scope().root());
    EXPECT_EQ(integrationRefreshes, 1);

    // No project, no running chats of it: a chat stopping refreshes nothing.
    const qsizetype before = calls("branches");
    // A chat can only stop after it has started, so it is set running first. Both calls must leave
    // the count of branch reads as it was.
    RunningChats::shared().setRunning(chat->id(), true);
    RunningChats::shared().setRunning(chat->id(), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls("branches"), before);
}

TEST_F(WorkspaceRefreshesTest, AnotherFolderEndsTheTaskOfTheFolderBefore)
{
    const QString other = testsupport::initRepository(environment.temp, QStringLiteral("app/UserProjects/Orchard"));
    projects->discoverProjects();
    const std::shared_ptr<duzudevi::ProjectModel> orchard = projects->projectNamed(QStringLiteral("Orchard"));
    ASSERT_TRUE(orchard);
    open(project);
    // Parks Garden's task in the middle of its load, so that the folder changes while the task is
    // still under way.
    recordingGit->hold(QStringLiteral("remotes"));
    refreshes->workspaceAppeared();
    ASSERT_TRUE(testsupport::waitUntil([this] { return recordingGit->waitingCount(QStringLiteral("remotes")) == 1; }));

    refreshes->setProject(orchard);
    // Two calls wait now: Garden's, which the change of folder did not remove from the layer, and
    // Orchard's.
    ASSERT_TRUE(testsupport::waitUntil([this] { return recordingGit->waitingCount(QStringLiteral("remotes")) == 2; }));
    // Ends the holding for later calls. The two already waiting are released by hand below, which
    // fixes the order in which they finish.
    recordingGit->stopHolding(QStringLiteral("remotes"));
    // Orchard's read goes first; Garden's, asked before, finishes last.
    recordingGit->release(QStringLiteral("remotes"), 1);
    ASSERT_TRUE(testsupport::waitUntil([this] { return changes->projectURL().has_value(); }));
    recordingGit->releaseAll(QStringLiteral("remotes"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !refreshes->isProjectTaskRunning() && !changes->isRefreshing(); }));
    // Gives late results of Garden's task a chance to arrive, so that an overwrite would show in
    // the checks below.
    QCoreApplication::processEvents();

    EXPECT_EQ(changes->projectURL(), other) << "Garden's task stopped before loading its changes";
    EXPECT_EQ(keys->scope().root(), other);
    EXPECT_EQ(branch->projectURL(), other);
    EXPECT_EQ(integrationRefreshes, 2) << "at first showing and for the new folder";
}

// The GitHub flags are expected in the state just as they were stored. The expected Vosk answer is
// derived: a sign-in is required when it was requested and there is no session.
struct SignInCase {
    bool gitHubRequested;
    bool gitHubExpired;
    bool voskRequested;
    bool voskSignedIn;
    bool requiresVosk;
};

class WorkspaceSignInTest : public WorkspaceRefreshesTest, public ::testing::WithParamInterface<SignInCase> {
protected:
    // A sign-in is asked for only where there is a backend to sign in to.
    ScopedBackendConfiguration backend{withBackendAt(QStringLiteral("https://backend.example"))};
};

TEST_P(WorkspaceSignInTest, TheFlagsAreReadAtShowingAndOnEachSignInChange)
{
    const SignInCase& signIn = GetParam();
    auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    // The keychain manager is shared by the whole process. The test keeps the backend it replaces
    // and puts it back at the end, which also drops the token stored here.
    const auto previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    open(project);
    appear();
    EXPECT_FALSE(state->requiresGitHubSignIn());

    defaults->setValue(duzudevi::GitHubAuth::signInRequestedKey, signIn.gitHubRequested);
    defaults->setValue(duzudevi::GitHubAuth::requiresReauthenticationKey, signIn.gitHubExpired);
    defaults->setValue(VoskAuth::signInRequestedKey, signIn.voskRequested);
    if (signIn.voskSignedIn) {
        // A session has two parts in two places: the token in the keychain and the account in the
        // settings. They are written before the signals below, so the read those set off finds
        // both.
        keychain->putItem(VoskAuth::SessionStore::keychainService, VoskAuth::SessionStore::refreshTokenKey, "r");
        defaults->setValue(VoskAuth::SessionStore::accountKey, QStringLiteral(R"({"id":"7"})"));
    }
    emit duzudevi::DuzudEviNotifications::shared().gitHubAuthDidChange();
    emit AppNotifications::shared().voskAuthDidChange();

    EXPECT_EQ(state->requiresGitHubSignIn(), signIn.gitHubRequested);
    EXPECT_EQ(state->isGitHubSignInExpired(), signIn.gitHubExpired);
    EXPECT_EQ(state->requiresVoskSignIn(), signIn.requiresVosk);

    // Showing again reads them afresh.
    defaults->setValue(duzudevi::GitHubAuth::signInRequestedKey, !signIn.gitHubRequested);
    // The flag was flipped without a signal, so only this showing can bring the new value into the
    // state.
    refreshes->workspaceAppeared();
    EXPECT_EQ(state->requiresGitHubSignIn(), !signIn.gitHubRequested);
    defaults->remove(VoskAuth::SessionStore::accountKey);
    duzudevi::KeychainManager::shared().setBackend(previousKeychain);
}

// The first and third rows both request a Vosk sign-in. Without a session it is required, and with
// one it is not. The last row has a session but no request, so nothing is asked.
INSTANTIATE_TEST_SUITE_P(Flags, WorkspaceSignInTest,
    ::testing::Values(SignInCase{true, false, true, false, true},
                      SignInCase{false, true, false, false, false},
                      SignInCase{true, true, true, true, false},
                      SignInCase{false, false, false, true, false}));

TEST_F(WorkspaceRefreshesTest, FollowsTheKeyboardAndTakesOnlyAWorthyComposerHeight)
{
    open(project);
    keyboard->set(true);
    EXPECT_TRUE(state->isKeyboardVisible());
    keyboard->set(false);
    EXPECT_FALSE(state->isKeyboardVisible());

    refreshes->composerAreaMeasured(140);
    EXPECT_EQ(state->chatInputBarHeight(), 140);
    // Neither value may replace 140: zero is no usable height, and 140.4 is too small a change to
    // take.
    refreshes->composerAreaMeasured(0);
    refreshes->composerAreaMeasured(140.4);
    EXPECT_EQ(state->chatInputBarHeight(), 140);
}

TEST_F(WorkspaceRefreshesTest, ARunConfigurationChangeReadsTheRunnableRepositoriesAgain)
{
    open(project);
    appear();
    // No type has been stored for the repository yet, so the "." found at the end can only come
    // from the change below.
    ASSERT_TRUE(state->runnableRepositories().empty());

    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), garden);
    QCoreApplication::processEvents();

    EXPECT_EQ(keysOf(state->runnableRepositories()), QStringList{"."});
}

TEST_F(WorkspaceRefreshesTest, AgentWorkAChatStartingOrStoppingAndABranchSwitchEachCountTheChangesOnce)
{
    open(project);
    appear();
    // The order matters. The stop is a change only because the row before it set the chat running,
    // and it also leaves the shared list of running chats without this chat.
    const std::vector<std::pair<const char*, std::function<void()>>> triggers{
        {"agent round", [this] { model->setAgentRound(model->agentRound() + 1); }},
        {"a chat starts", [this] { RunningChats::shared().setRunning(chat->id(), true); }},
        {"a chat stops", [this] { RunningChats::shared().setRunning(chat->id(), false); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        const qsizetype before = calls("workingChanges");
        trigger();
        EXPECT_TRUE(settlesAt("workingChanges", before + 1));
    }

    // A branch switch shows once the branch is read again; the new head counts the changes.
    git(QStringList{"checkout", "-q", "-b", "feature"});
    const qsizetype before = calls("workingChanges");
    refreshes->refreshBranch();
    ASSERT_TRUE(testsupport::waitUntil([this] { return branch->head() && branch->head()->name == "feature"; }));
    EXPECT_TRUE(settlesAt("workingChanges", before + 1));
}

TEST_F(WorkspaceRefreshesTest, TheBranchIsReadAgainOnActivationOfTheAppOrThisWindowAndWhenAChatStops)
{
    open(project);
    appear();
    QWindow own;
    QWindow other;
    own.show();
    other.show();
    // The other window is activated and the app is active before the own window is set and the
    // count is taken, so this activation stays out of the numbers below.
    other.requestActivate();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return other.isActive() && qGuiApp->applicationState() == Qt::ApplicationActive; }));
    QCoreApplication::processEvents();
    refreshes->setWindow(&own);
    const qsizetype start = calls("branches");

    own.requestActivate();
    EXPECT_TRUE(testsupport::waitUntil([&] { return own.isActive() && calls("branches") == start + 1; }));
    other.requestActivate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return other.isActive(); }));
    ProjectRoadmapModel& roadmap = ProjectRoadmapModel::shared(garden);
    // The roadmap must be idle first. Otherwise a reload already running could pass for the one
    // the stopping chat sets off.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !roadmap.isReloading(); }));
    RunningChats::shared().setRunning(chat->id(), true);
    EXPECT_FALSE(roadmap.isReloading()) << "a chat starting leaves the roadmap";
    // Moving between two windows of the same app leaves the app active, so the signal is emitted
    // by hand.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(testsupport::waitUntil([&] { return calls("branches") >= start + 2; }));
    RunningChats::shared().setRunning(chat->id(), false);
    EXPECT_TRUE(roadmap.isReloading()) << "a chat stopping reads the roadmap again";
    // The own window's activation makes one read, the app's a second and the stopping chat a
    // third. The check is exact, so a read for the other window or for the starting chat would
    // give start + 4 and fail.
    EXPECT_TRUE(settlesAt("branches", start + 3))
        << "another window's activation and a chat starting read nothing; the app's activation and a chat stopping do";
}

TEST_F(WorkspaceRefreshesTest, AChangeOfTheProjectsFoldersReadsTheRepositoriesAndKeysAgain)
{
    open(project);
    appear();
    // The generation is compared instead of the keys, because a reload may find the same keys
    // again.
    const qint64 keyReloads = keys->refreshGeneration();
    ASSERT_EQ(keysOf(state->reachedRepositories()), QStringList{"."});

    project->setLayout(duzudevi::ProjectLayout::folder({QStringLiteral("site")}));

    // Checked without a wait: the repositories follow the new layout at once, while the reload of
    // the keys may take longer.
    EXPECT_EQ(keysOf(state->reachedRepositories()), QStringList{"site"});
    EXPECT_TRUE(testsupport::waitUntil([&] { return keys->refreshGeneration() > keyReloads; }));
}

TEST_F(WorkspaceRefreshesTest, CommittingReadsTheBranchBeforeTheChanges)
{
    open(project);
    appear();
    // Marks the end of the recorded calls, so that mid() below leaves out those of the first load.
    const qsizetype start = recordingGit->calls.size();

    refreshes->refreshBranchThenChanges();
    ASSERT_TRUE(settlesAt("workingChanges", calls("workingChanges") + 1));

    const QStringList after = recordingGit->calls.mid(start);
    // The name is missing when indexOf() gives -1, and -1 would also count as less. The check
    // after this one rules that out.
    EXPECT_LT(after.indexOf(QStringLiteral("branches")), after.indexOf(QStringLiteral("workingChanges")));
    EXPECT_GE(after.indexOf(QStringLiteral("branches")), 0);
}

} // namespace
} // namespace vosk::testing
