/*
 * Runs ProjectBranchState against real repositories in a temporary folder and compares what it
 * shows with what git itself reports. Most tests load a folder, run one action to its end, then
 * check the lists, the message and the analytics event. Where the order of answers matters, the
 * state gets a HeldRepositoryGit: git does its work at once, but the answer waits until the test
 * releases it. Clearing the recorded calls or making a spy after the load keeps the load itself
 * out of the counts.
 */
#include "Core/Repositories/ProjectBranchState.h"

#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Repositories/GitFailureTexts.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManagerChanges.h"
#include "Git/GitManagerNetwork.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"
#include "Support/GitHostFixture.h"
#include "Core/Repositories/HeldRepositoryGit.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vosk;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::testing::HeldRepositoryGit;
using vosk::testing::startModelTask;

namespace {

class ProjectBranchStateTest : public vosk::testing::RepositoryModelTest {
protected:
    // The description of the error the call throws.
    template<class Call>
    static QString failureOf(Call call)
    {
        // Tests run the same failing git call here directly and expect its text in the state's
        // message, so git's own wording is not written into them.
        try {
            call();
        } catch (const std::exception& error) {
            return duzudevi::UserFacingError::descriptionOf(error);
        }
        // Fails the test without stopping it, as a function that returns a value cannot use the
        // ASSERT macros.
        ADD_FAILURE() << "nothing was thrown";
        return {};
    }

    QList<vosk::testing::RecordingAnalyticsClient::Event> gitActions()
    {
        // Successes and failures come back together in the order they were sent, so a test can
        // check that an action was reported exactly once.
        QList<vosk::testing::RecordingAnalyticsClient::Event> events;
        for (const auto& event : analytics.client().events())
            if (event.name.startsWith(QStringLiteral("git_action_")))
                events.append(event);
        return events;
    }

    // The activities the state went through, none for idle.
    QList<std::optional<ProjectBranchState::Activity>> activities;
    void recordActivities(ProjectBranchState& state)
    {
        // The state is also the context object, so the connection ends with it. The activity is
        // read while the signal is handled, which keeps short steps that are over when the action
        // returns.
        QObject::connect(&state, &ProjectBranchState::activityChanged, &state,
                         [this, &state] { activities.append(state.activity()); });
    }

    // Shared with the states a test makes, so the test steers the same object they call, and it
    // lives on when a state is deleted. Tests that pass nothing use the state's default git layer.
    std::shared_ptr<HeldRepositoryGit> held = std::make_shared<HeldRepositoryGit>();
};

QStringList branchNamesOf(const ProjectBranchState& state)
{
    return state.branchNames();
}

} // namespace

TEST_F(ProjectBranchStateTest, ANewStateIsEmpty)
{
    ProjectBranchState state;
    EXPECT_EQ(state.head(), std::nullopt);
    EXPECT_TRUE(state.branches().empty());
    EXPECT_TRUE(state.remoteBranches().isEmpty());
    EXPECT_EQ(state.remote(), std::nullopt);
    EXPECT_EQ(state.activity(), std::nullopt);
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    EXPECT_EQ(state.projectURL(), std::nullopt);
}

TEST_F(ProjectBranchStateTest, ReadsTheBranchesUpstreamsAndRemoteOfARealRepository)
{
    const QString folder = repository("work/app");
    bareRemote(folder, "remotes/app.git");
    // A second remote with the same address. The state still has to name "origin" as its remote,
    // and nothing is fetched from "upstream", so it adds no remote branches.
    git(folder, {"remote", "add", "upstream", environment.temp.filePath("remotes/app.git")});
    commitFile(folder, "a.txt", "a\n", "Ahead one");
    commitFile(folder, "b.txt", "b\n", "Ahead two");
    git(folder, {"branch", "feature-10"});
    git(folder, {"branch", "feature-9"});
    // Makes a branch on the remote that has no local one of that name.
    git(folder, {"push", "-q", "origin", "feature-9:refs/heads/only-remote"});
    git(folder, {"fetch", "-q", "origin"});

    ProjectBranchState state;
    runTask(state.load(folder));

    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("main"));
    // Numbers in names are compared as numbers: plain text order would put "feature-10" before
    // "feature-9". The current branch gets no special place, so "main" comes last.
    EXPECT_EQ(branchNamesOf(state), (QStringList{"feature-9", "feature-10", "main"}));
    ASSERT_EQ(state.branches().size(), 3u);
    // Two commits ahead of "origin/main", none behind, and current.
    EXPECT_EQ(state.branches()[2], (LocalBranch{"main", QString("origin/main"), 2, 0, true}));
    EXPECT_EQ(state.branches()[0], (LocalBranch{"feature-9", std::nullopt, 0, 0, false}));
    // "origin/main" is left out because the local "main" already stands for it.
    EXPECT_EQ(state.remoteBranches(), QStringList{"origin/only-remote"});
    EXPECT_EQ(state.remote(), QString("origin"));
    EXPECT_EQ(git(folder, {"rev-list", "--count", "origin/main..main"}), "2");
}

TEST_F(ProjectBranchStateTest, AnUnbornOrDetachedHeadComesFromTheStatus)
{
    const QString unborn = emptyRepository("work/unborn");
    ProjectBranchState unbornState;
    runTask(unbornState.load(unborn));
    // Without a commit there is no branch to list, yet the head still has the name that the first
    // commit will give to a branch.
    EXPECT_EQ(unbornState.head(), ProjectBranchState::Head::unborn("main"));
    EXPECT_TRUE(unbornState.branches().empty());

    const QString detached = repository("work/detached");
    git(detached, {"checkout", "-q", "--detach"});
    ProjectBranchState detachedState;
    runTask(detachedState.load(detached));
    // A detached head is shown by its commit, shortened to seven characters as git does here.
    EXPECT_EQ(detachedState.head(), ProjectBranchState::Head::detached(git(detached, {"rev-parse", "--short=7", "HEAD"})));
    ASSERT_EQ(detachedState.branches().size(), 1u);
    EXPECT_FALSE(detachedState.branches()[0].isCurrent);

    // A pull has no branch to go into; it counts no commits.
    runTask(detachedState.pull());
    // The pull is tried and reported as failed, not silently skipped, and its commit count is 0 as
    // there is no branch to count for.
    const auto events = analytics.client().events("git_action_failed");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value("commit_count").toLongLong(), 0);
    EXPECT_EQ(events[0].properties.value("action").toString(), "pull");
    ASSERT_TRUE(detachedState.errorMessage().has_value());
    EXPECT_TRUE(detachedState.errorMessage()->startsWith(QString::fromUtf8("Couldn\u2019t pull. ")))
        << qPrintable(*detachedState.errorMessage());
}

TEST_F(ProjectBranchStateTest, AFolderThatIsNoRepositoryShowsNothingAndKeepsTheMessage)
{
    const QString repositoryFolder = repository("work/app");
    const QString plain = environment.temp.makeFolder("work/plain");
    ProjectBranchState state;
    runTask(state.load(repositoryFolder));
    // Set by hand to tell the two cases apart: loading another folder clears a message, while
    // refreshing the same folder below keeps it.
    state.setErrorMessage(QString("Shown before"));

    runTask(state.load(plain));
    EXPECT_EQ(state.errorMessage(), std::nullopt) << "another folder clears the message";
    state.setErrorMessage(QString("Shown before"));
    runTask(state.refresh());

    EXPECT_EQ(state.head(), std::nullopt);
    EXPECT_TRUE(state.branches().empty());
    EXPECT_TRUE(state.remoteBranches().isEmpty());
    EXPECT_EQ(state.remote(), std::nullopt);
    EXPECT_EQ(state.errorMessage(), QString("Shown before"));
    // A folder without a repository is a normal case, so nothing is logged, unlike a repository
    // that cannot be read.
    EXPECT_TRUE(environment.logger->events().isEmpty());

    runTask(state.load(std::nullopt));
    EXPECT_EQ(state.head(), std::nullopt);
}

TEST_F(ProjectBranchStateTest, LoadingTheSameFolderAgainClearsNothingAndSignalsOnlyChanges)
{
    const QString folder = repository("work/app");
    ProjectBranchState state;
    runTask(state.load(folder));
    state.setErrorMessage(QString("Kept"));

    // The spies start after the first load, so they count only what the repeated load and the
    // refresh send.
    QSignalSpy heads(&state, &ProjectBranchState::headChanged);
    QSignalSpy branches(&state, &ProjectBranchState::branchesChanged);
    QSignalSpy remoteBranches(&state, &ProjectBranchState::remoteBranchesChanged);
    QSignalSpy remotes(&state, &ProjectBranchState::remoteChanged);
    QSignalSpy messages(&state, &ProjectBranchState::errorMessageChanged);
    runTask(state.load(folder));
    runTask(state.refresh());
    // Counts cannot be negative, so a sum of 0 means that none of the five signals was sent.
    EXPECT_EQ(heads.count() + branches.count() + remoteBranches.count() + remotes.count() + messages.count(), 0);
    EXPECT_EQ(state.errorMessage(), QString("Kept"));

    // A new branch that is not checked out changes the list but not the head, so just one of the
    // two signals is due.
    git(folder, {"branch", "second"});
    runTask(state.refresh());
    EXPECT_EQ(branches.count(), 1);
    EXPECT_EQ(heads.count(), 0);
}

TEST_F(ProjectBranchStateTest, AnotherFolderClearsTheListsAtOnceAndOnlyItsAnswersArePublished)
{
    const QString first = repository("work/first");
    const QString second = repository("work/second");
    git(second, {"checkout", "-q", "-b", "second-branch"});
    ProjectBranchState state(held);
    runTask(state.load(first));
    ASSERT_EQ(state.head(), ProjectBranchState::Head::branch("main"));

    held->hold("branches");
    // Reads the first folder and then waits, so its answer is out of date once the second folder
    // is loaded.
    const auto staleRefresh = startModelTask(state.refresh());
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("branches") == 1; }));
    const auto loading = startModelTask(state.load(second));
    // The load has run only to its first wait, and its answer is still held, so the clearing
    // cannot have come from a result.
    EXPECT_EQ(state.head(), std::nullopt) << "cleared before any answer";
    EXPECT_TRUE(state.branches().empty());
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("branches") == 2; }));

    // Position 1 is the answer for the second folder, which was asked later. It goes first, so the
    // older answer for the first folder arrives last.
    held->release("branches", 1);
    ASSERT_TRUE(waitUntil([&] { return loading->finished; }));
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("second-branch"));
    held->release("branches", 0);
    ASSERT_TRUE(waitUntil([&] { return staleRefresh->finished; }));
    // The late answer says "main". Publishing it would show the first folder's head under the
    // second folder.
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("second-branch"));
    EXPECT_EQ(branchNamesOf(state), (QStringList{"main", "second-branch"}));
}

TEST_F(ProjectBranchStateTest, AnOlderRefreshThatEndsLastIsNotPublished)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "feature"});
    ProjectBranchState state(held);
    runTask(state.load(folder));

    // The older refresh has read "main" and waits; the switch's own refresh reads "feature".
    held->hold("branches");
    const auto olderRefresh = startModelTask(state.refresh());
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("branches") == 1; }));
    // The older answer stays held, but the refresh at the end of the switch gets through and
    // publishes first.
    held->stopHolding("branches");
    runTask(state.switchBranch("feature", false));
    ASSERT_EQ(state.head(), ProjectBranchState::Head::branch("feature"));

    // Made after the switch, so the count covers only what the late answer does.
    QSignalSpy heads(&state, &ProjectBranchState::headChanged);
    held->release("branches");
    ASSERT_TRUE(waitUntil([&] { return olderRefresh->finished; }));
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("feature"));
    EXPECT_EQ(heads.count(), 0);
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "feature");
}

TEST_F(ProjectBranchStateTest, AFailedRefreshKeepsTheStateAndIsLoggedOnceUntilOneSucceeds)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "feature"});
    ProjectBranchState state;
    runTask(state.load(folder));
    const std::vector<LocalBranch> shown = state.branches();
    // Kept so that the repository can be made readable again further down.
    const QByteArray config = readFile(folder, ".git/config");

    // A config that git cannot parse makes every read fail while the folder is still a repository.
    // What was shown then stays, unlike in a folder that is no repository, where the lists are
    // emptied.
    writeFile(folder, ".git/config", "[core\nbroken");
    QSignalSpy branches(&state, &ProjectBranchState::branchesChanged);
    QSignalSpy heads(&state, &ProjectBranchState::headChanged);
    runTask(state.refresh());
    // The second failure in a row is there to show that it adds no second log entry.
    runTask(state.refresh());
    EXPECT_EQ(state.branches(), shown);
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("main"));
    EXPECT_EQ(branches.count() + heads.count(), 0);
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    auto logged = environment.logger->eventsWithAction("refresh_branches");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, "A repository's branches could not be read");
    EXPECT_FALSE(logged[0].field("error").isEmpty());
    // The record of reported failures is kept by folder and read through the class, not through
    // one state.
    EXPECT_TRUE(ProjectBranchState::reportedRefreshFailures().contains(folder));

    writeFile(folder, ".git/config", config);
    // A refresh that works takes the folder off the record, so the next failure is logged again
    // and the total becomes 2.
    runTask(state.refresh());
    EXPECT_FALSE(ProjectBranchState::reportedRefreshFailures().contains(folder));
    writeFile(folder, ".git/config", "[core\nbroken");
    runTask(state.refresh());
    EXPECT_EQ(environment.logger->eventsWithAction("refresh_branches").size(), 2);
}

TEST_F(ProjectBranchStateTest, ACancelledRefreshLeavesNoTrace)
{
    const QString folder = repository("work/app");
    ProjectBranchState state(held);
    runTask(state.load(folder));
    // Only the read of the remotes is cancelled. The error is used up by that one call, after the
    // real work has ended.
    held->failNext("remotes", std::make_exception_ptr(duzudevi::CancelledError()));
    git(folder, {"branch", "feature"});
    runTask(state.refresh());
    // The branches were read with "feature" in them, but one cancelled part drops the whole
    // refresh, so the list keeps its old content.
    EXPECT_EQ(branchNamesOf(state), QStringList{"main"});
    EXPECT_TRUE(environment.logger->events().isEmpty());
    EXPECT_FALSE(ProjectBranchState::reportedRefreshFailures().contains(folder));
}

TEST_F(ProjectBranchStateTest, SwitchingToARemoteBranchMakesItsLocalBranch)
{
    const QString folder = repository("work/app");
    bareRemote(folder, "remotes/app.git");
    // The branch name has a slash of its own, so only the leading "origin/" may be cut:
    // "origin/fix/a" becomes "fix/a".
    git(folder, {"push", "-q", "origin", "main:refs/heads/fix/a"});
    git(folder, {"fetch", "-q", "origin"});
    ProjectBranchState state;
    runTask(state.load(folder));
    ASSERT_EQ(state.remoteBranches(), QStringList{"origin/fix/a"});
    recordActivities(state);

    runTask(state.switchBranch("origin/fix/a", true));

    // The activity names the local branch, not the remote one that was passed in.
    EXPECT_EQ(activities, (QList<std::optional<BranchActivity>>{BranchActivity::switching("fix/a"), std::nullopt}));
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "fix/a");
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("fix/a"));
    // Now that a local "fix/a" exists, the remote branch is no longer listed by itself.
    EXPECT_TRUE(state.remoteBranches().isEmpty());
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    const auto events = gitActions();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "git_action_succeeded");
    EXPECT_EQ(events[0].properties.value("action").toString(), "switch_branch");
    EXPECT_EQ(events[0].properties.value("is_remote").toBool(), true);
    EXPECT_TRUE(events[0].properties.contains("latency_ms"));
    EXPECT_FALSE(events[0].properties.contains("reason"));
}

TEST_F(ProjectBranchStateTest, AFailedSwitchSaysWhichBranchAndWhy)
{
    const QString folder = repository("work/app");
    ProjectBranchState state;
    runTask(state.load(folder));
    // No remote and no such branch exist here, so the switch fails and leaves the repository as it
    // was. The state's own attempt then fails with the same text.
    const QString description = failureOf([&] { runTask(duzudevi::GitManager::switchBranch(folder, "fix/a")); });

    runTask(state.switchBranch("origin/fix/a", true));

    EXPECT_EQ(state.errorMessage(), QString::fromUtf8("Couldn\u2019t switch to fix/a. ") + description);
    EXPECT_EQ(state.activity(), std::nullopt);
    const auto events = gitActions();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "git_action_failed");
    EXPECT_EQ(events[0].properties.value("action").toString(), "switch_branch");
    EXPECT_EQ(events[0].properties.value("is_remote").toBool(), true);
    EXPECT_FALSE(events[0].properties.value("reason").toString().isEmpty());
    EXPECT_FALSE(events[0].properties.value("error").toString().isEmpty());
    EXPECT_TRUE(events[0].properties.contains("latency_ms"));
}

TEST_F(ProjectBranchStateTest, ABranchMadeLeavingChangesGetsThemBackOnTheWayBack)
{
    const QString folder = repository("work/app");
    writeFile(folder, "README.md", "edited on main\n");
    ProjectBranchState state;
    runTask(state.load(folder));
    ASSERT_TRUE(runTask(state.hasUncommittedChanges()));

    // The name is trimmed to "topic". No base means the current branch, and false leaves the
    // changes behind. An empty result means success; otherwise it would hold the error text.
    EXPECT_EQ(runTask(state.createBranch("  topic\n", std::nullopt, false)), std::nullopt);
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "topic");
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
    // The stash entry carries the name of the branch the changes were left on, here "main", and
    // they come back when that branch is switched to.
    EXPECT_TRUE(git(folder, {"stash", "list"}).contains("Tarnwick: changes left on [main]"));
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("topic"));
    EXPECT_FALSE(runTask(state.hasUncommittedChanges()));

    runTask(state.switchBranch("main", false));
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "main");
    // Nobody asked for the restore: switching back to "main" is enough to bring the edit back.
    EXPECT_EQ(readFile(folder, "README.md"), "edited on main\n");
    EXPECT_EQ(state.errorMessage(), std::nullopt) << "a restore that worked is no note";

    const auto events = gitActions();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties.value("action").toString(), "create_branch");
    EXPECT_EQ(events[0].properties.value("from_current").toBool(), true);
    EXPECT_EQ(events[0].properties.value("leaves_changes").toBool(), true);
}

TEST_F(ProjectBranchStateTest, ChangesThatCannotComeBackAreANoteOfTheSwitch)
{
    const QString folder = repository("work/app");
    writeFile(folder, "README.md", "edited on main\n");
    ProjectBranchState state;
    runTask(state.load(folder));
    ASSERT_EQ(runTask(state.createBranch("topic", std::nullopt, false)), std::nullopt);
    // Edits the same file that the stash holds, so the stashed version cannot be put back over it.
    writeFile(folder, "README.md", "edited on topic\n");

    runTask(state.switchBranch("main", false));

    ASSERT_TRUE(state.errorMessage().has_value());
    EXPECT_TRUE(state.errorMessage()->contains("could not be restored")) << qPrintable(*state.errorMessage());
    // The switch itself worked, so the text is a note about the changes and must not read like a
    // failed action. The event below is a success for the same reason.
    EXPECT_FALSE(state.errorMessage()->startsWith(QString::fromUtf8("Couldn\u2019t")));
    EXPECT_EQ(gitActions().last().name, "git_action_succeeded");
    // The stash entry stays when the restore fails, so the edit made on "main" is not lost.
    EXPECT_TRUE(git(folder, {"stash", "list"}).contains("Tarnwick: changes left on [main]"));
}

TEST_F(ProjectBranchStateTest, ABranchMadeBringingChangesTakesThemAlong)
{
    const QString folder = repository("work/app");
    commitFile(folder, "later.txt", "later\n", "Second");
    // One commit behind "main", so a branch made from it can be told from one made from the
    // current branch.
    git(folder, {"branch", "feature-9", "HEAD~1"});
    writeFile(folder, "README.md", "brought\n");
    ProjectBranchState state;
    runTask(state.load(folder));

    // An empty base counts as no base: "carried" starts at the commit of "main" and not at
    // "feature-9".
    EXPECT_EQ(runTask(state.createBranch("carried", QString(""), true)), std::nullopt);
    EXPECT_EQ(git(folder, {"rev-parse", "carried"}), git(folder, {"rev-parse", "main"}));
    EXPECT_EQ(readFile(folder, "README.md"), "brought\n");
    // Git prints a space before the M for a change that is not staged; the helper trims its
    // output, so the space is missing here.
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "M README.md");

    // Puts the edit away, so the next two branches are made from a clean folder.
    git(folder, {"stash", "-q"});
    EXPECT_EQ(runTask(state.createBranch("older", QString("feature-9"), true)), std::nullopt);
    EXPECT_EQ(git(folder, {"rev-parse", "older"}), git(folder, {"rev-parse", "feature-9"}));
    // "older" is named as the base but is also the current branch by now, so this counts as made
    // from the current one. That is the last row of the table below.
    EXPECT_EQ(runTask(state.createBranch("again", QString("older"), true)), std::nullopt);
    EXPECT_EQ(git(folder, {"rev-parse", "again"}), git(folder, {"rev-parse", "feature-9"}));

    const auto events = gitActions();
    ASSERT_EQ(events.size(), 3);
    const struct {
        bool fromCurrent;
        bool leavesChanges;
    } expected[] = {{true, false}, {false, false}, {true, false}};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(events[index].properties.value("from_current").toBool(), expected[index].fromCurrent) << index;
        EXPECT_EQ(events[index].properties.value("leaves_changes").toBool(), expected[index].leavesChanges) << index;
    }
}

TEST_F(ProjectBranchStateTest, MakingABranchRefusesAnEmptyNameAndReportsAFailureAsItsResult)
{
    const QString folder = repository("work/app");
    ProjectBranchState noFolder(held);
    // Without a loaded folder the result is the same text as for an empty name, even though a name
    // was given.
    EXPECT_EQ(runTask(noFolder.createBranch("topic", std::nullopt, false)), QString("Enter a name for the branch."));

    ProjectBranchState state(held);
    runTask(state.load(folder));
    // Drops the calls made by the load, so the check below sees only what the refused name causes.
    held->calls.clear();
    EXPECT_EQ(runTask(state.createBranch(" \n\t", std::nullopt, false)), QString("Enter a name for the branch."));
    EXPECT_TRUE(held->calls.isEmpty());
    EXPECT_TRUE(gitActions().isEmpty());

    state.setErrorMessage(QString("Untouched"));
    const QString description = failureOf([&] {
        runTask(duzudevi::GitManager::createBranchLeavingChanges(folder, "main", std::nullopt, false));
    });
    // The failure comes back as the result and leaves the state's message alone, unlike a failed
    // switch, fetch or push, which sets the message.
    EXPECT_EQ(runTask(state.createBranch("main", std::nullopt, false)), description);
    EXPECT_EQ(state.errorMessage(), QString("Untouched"));
    EXPECT_EQ(state.activity(), std::nullopt);
    const auto events = gitActions();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "git_action_failed");
    EXPECT_EQ(events[0].properties.value("action").toString(), "create_branch");
    EXPECT_FALSE(events[0].properties.value("reason").toString().isEmpty());
}

TEST_F(ProjectBranchStateTest, NoActionStartsWhileAnotherRuns)
{
    const QString folder = repository("work/app");
    bareRemote(folder, "remotes/app.git");
    git(folder, {"branch", "feature"});
    ProjectBranchState state(held);
    state.setProjectFolders({environment.temp.path()});
    runTask(state.load(folder));

    // Keeps the switch running for as long as the test needs. Git has already changed the branch
    // by the time the answer waits.
    held->hold("switchBranch");
    const auto switching = startModelTask(state.switchBranch("feature", false));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("switchBranch") == 1; }));
    held->calls.clear();
    QSignalSpy activity(&state, &ProjectBranchState::activityChanged);
    runTask(state.fetch());
    runTask(state.pull());
    runTask(state.push("main"));
    runTask(state.publish("main"));
    runTask(state.switchBranch("main", false));
    // While another action runs, the result is empty just as after success, so a caller cannot
    // tell from it that no branch was made.
    EXPECT_EQ(runTask(state.createBranch("other", std::nullopt, false)), std::nullopt);
    // The held git layer records fetch, pull and switchBranch but has no entry for push, publish
    // or createBranch. For those, the activity count and the analytics events show that nothing
    // started.
    EXPECT_TRUE(held->calls.isEmpty());
    EXPECT_EQ(activity.count(), 0);
    EXPECT_TRUE(gitActions().isEmpty());

    held->release("switchBranch");
    ASSERT_TRUE(waitUntil([&] { return switching->finished; }));
    EXPECT_EQ(gitActions().size(), 1);
    EXPECT_EQ(state.activity(), std::nullopt);
}

TEST_F(ProjectBranchStateTest, AnActionEndsOnItsFolderWhileTheStateShowsTheFolderLoadedMeanwhile)
{
    const QString first = repository("work/first");
    git(first, {"branch", "feature"});
    const QString second = repository("work/second");
    git(second, {"branch", "other"});
    ProjectBranchState state(held);
    runTask(state.load(first));
    held->hold("switchBranch");
    const auto switching = startModelTask(state.switchBranch("feature", false));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("switchBranch") == 1; }));

    // Loading is not an action, so it is not refused while the switch runs, and it must not end
    // the activity of the first folder either.
    runTask(state.load(second));
    EXPECT_EQ(state.activity(), BranchActivity::switching("feature")) << "the load leaves the action running";
    EXPECT_EQ(branchNamesOf(state), (QStringList{"main", "other"}));
    held->release("switchBranch");
    ASSERT_TRUE(waitUntil([&] { return switching->finished; }));

    // The switch belongs to the folder it started in: the first repository is on "feature", while
    // the second one stays on "main".
    EXPECT_EQ(git(first, {"branch", "--show-current"}), "feature");
    EXPECT_EQ(git(second, {"branch", "--show-current"}), "main");
    // The end of the action must not publish the first folder's branches, as the state shows the
    // second folder now.
    EXPECT_EQ(state.head(), ProjectBranchState::Head::branch("main"));
    EXPECT_EQ(branchNamesOf(state), (QStringList{"main", "other"}));
    EXPECT_EQ(state.activity(), std::nullopt);
}

TEST_F(ProjectBranchStateTest, AStateGoneWhileItsGitWorkRunsIsLeftAloneAndTheActionStillReported)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "feature"});
    // Made with new so that the test can delete it while its work is still waiting.
    auto* state = new ProjectBranchState(held);
    runTask(state->load(folder));
    held->hold("branches");
    const auto refreshing = startModelTask(state->refresh());
    held->hold("switchBranch");
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("branches") == 1; }));
    // The first state's answer stays held, while the load of the second state below must get its
    // branches and end.
    held->stopHolding("branches");
    auto* switchingState = new ProjectBranchState(held);
    runTask(switchingState->load(folder));
    const auto switching = startModelTask(switchingState->switchBranch("feature", false));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("switchBranch") == 1; }));

    // Both tasks are waiting inside the git layer at this point. When released they go on without
    // their state, so they must not touch it again.
    delete state;
    delete switchingState;
    held->releaseAll("branches");
    held->releaseAll("switchBranch");
    ASSERT_TRUE(waitUntil([&] { return refreshing->finished && switching->finished; }));

    // Losing the state is no error for the waiting tasks; they end normally.
    EXPECT_EQ(refreshing->error, nullptr);
    EXPECT_EQ(switching->error, nullptr);
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "feature");
    // The switch did change the repository, so it is still reported, once, though nobody is left
    // to show it.
    ASSERT_EQ(gitActions().size(), 1);
    EXPECT_EQ(gitActions()[0].name, "git_action_succeeded");
}

TEST_F(ProjectBranchStateTest, WithoutARemoteFetchingDoesNothing)
{
    const QString folder = repository("work/app");
    ProjectBranchState state(held);
    runTask(state.load(folder));
    // Makes sure that the missing remote is the reason nothing happens below.
    ASSERT_EQ(state.remote(), std::nullopt);
    QSignalSpy activity(&state, &ProjectBranchState::activityChanged);
    held->calls.clear();
    runTask(state.fetch());
    EXPECT_EQ(activity.count(), 0);
    EXPECT_TRUE(held->calls.isEmpty());
    EXPECT_TRUE(gitActions().isEmpty());
}

TEST_F(ProjectBranchStateTest, APullThatStopsOnConflictsLeavesTheMergeAndSaysWhere)
{
    const QString folder = repository("work/app");
    commitFile(folder, "notes.txt", "base\n", "Notes");
    const QString bare = bareRemote(folder, "remotes/app.git");
    git(folder, {"push", "-q", "origin", "main"});
    const QString other = environment.temp.filePath("work/other");
    testsupport::runGit({"clone", "-q", bare, other});
    commitFile(other, "notes.txt", "theirs\n", "Theirs");
    git(other, {"push", "-q", "origin", "main"});
    // Both sides have now changed the same line of notes.txt since the shared commit, so the merge
    // has to stop.
    commitFile(folder, "notes.txt", "ours\n", "Ours");

    ProjectBranchState state;
    // A remote that is a local folder is reached only inside the project folders, so the folder of
    // the bare repository has to be listed as well.
    state.setProjectFolders({environment.temp.filePath("work"), environment.temp.filePath("remotes")});
    runTask(state.load(folder));
    recordActivities(state);
    runTask(state.fetch());
    ASSERT_EQ(state.errorMessage(), std::nullopt);
    // The fetch alone makes the other clone's commit known: one behind, with the local files still
    // unchanged.
    ASSERT_EQ(state.branches()[0].behind, 1);
    runTask(state.pull());

    EXPECT_EQ(activities, (QList<std::optional<BranchActivity>>{BranchActivity::fetching(), std::nullopt,
                                                                 BranchActivity::pulling(), std::nullopt}));
    EXPECT_EQ(state.errorMessage(),
              QString("The pull stopped on conflicts in 1 file: notes.txt. The merge is still in progress; ask the "
                      "agent to resolve it or abort it."));
    // UU marks a file changed on both sides and not yet resolved.
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "UU notes.txt");
    // Git keeps MERGE_HEAD while a merge is in progress, so this shows that the pull did not abort
    // it.
    EXPECT_FALSE(git(folder, {"rev-parse", "-q", "--verify", "MERGE_HEAD"}).isEmpty());
    const auto events = gitActions();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties.value("action").toString(), "fetch");
    // Stopping on conflicts counts as a pull that succeeded; the number of conflicted files in the
    // event tells it from a plain one.
    EXPECT_EQ(events[1].name, "git_action_succeeded");
    EXPECT_EQ(events[1].properties.value("action").toString(), "pull");
    EXPECT_EQ(events[1].properties.value("commit_count").toLongLong(), 1);
    EXPECT_EQ(events[1].properties.value("conflicted_file_count").toLongLong(), 1);
}

TEST_F(ProjectBranchStateTest, ALocalRemoteIsReachedOnlyInsideTheProjectFolders)
{
    const QString folder = repository("work/app");
    bareRemote(folder, "remotes/app.git");
    ProjectBranchState state;
    // The bare repository lies in "remotes", next to "work" and so outside the only allowed
    // folder.
    state.setProjectFolders({environment.temp.filePath("work")});
    runTask(state.load(folder));
    // Fetches directly with the same limits to learn the text of the refusal, which the state puts
    // after its own opening.
    const QString description = failureOf([&] {
        runTask(duzudevi::GitManager::fetch(folder, "origin", duzudevi::GitRemoteLimits{{environment.temp.filePath("work")}, {}}));
    });

    runTask(state.fetch());

    EXPECT_EQ(state.errorMessage(), QString::fromUtf8("Couldn\u2019t fetch from origin. ") + description);
    const auto events = gitActions();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "git_action_failed");
    EXPECT_EQ(events[0].properties.value("action").toString(), "fetch");
}

TEST_F(ProjectBranchStateTest, PushSendsTheBranchToItsUpstreamAndCountsItsCommits)
{
    const QString folder = repository("work/app");
    const QString bare = bareRemote(folder, "remotes/app.git");
    commitFile(folder, "a.txt", "a\n", "One");
    commitFile(folder, "b.txt", "b\n", "Two");
    ProjectBranchState state;
    state.setProjectFolders({environment.temp.path()});
    runTask(state.load(folder));
    ASSERT_EQ(state.branches()[0].ahead, 2);

    runTask(state.push("main"));

    EXPECT_EQ(state.errorMessage(), std::nullopt);
    // Asks the bare repository itself, so the check does not rest on what the local clone believes
    // about the remote.
    EXPECT_EQ(testsupport::gitOutput({"-C", bare, "rev-parse", "main"}).trimmed(), git(folder, {"rev-parse", "main"}));
    EXPECT_EQ(state.branches()[0].ahead, 0);
    const auto events = gitActions();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value("action").toString(), "push");
    // The count is that of the commits sent: 2 were ahead before the push, though the refreshed
    // state already shows 0.
    EXPECT_EQ(events[0].properties.value("commit_count").toLongLong(), 2);
}

TEST_F(ProjectBranchStateTest, ARejectedPushSaysWhichBranch)
{
    const QString folder = repository("work/app");
    const QString bare = bareRemote(folder, "remotes/app.git");
    const QString other = environment.temp.filePath("work/other");
    testsupport::runGit({"clone", "-q", bare, other});
    commitFile(other, "theirs.txt", "theirs\n", "Theirs");
    git(other, {"push", "-q", "origin", "main"});
    // Each side now has a commit that the other lacks, so the push is no fast-forward and the
    // remote refuses it.
    commitFile(folder, "ours.txt", "ours\n", "Ours");
    ProjectBranchState state;
    state.setProjectFolders({environment.temp.path()});
    runTask(state.load(folder));

    runTask(state.push("main"));

    ASSERT_TRUE(state.errorMessage().has_value());
    EXPECT_TRUE(state.errorMessage()->startsWith(QString::fromUtf8("Couldn\u2019t push main. ")))
        << qPrintable(*state.errorMessage());
    // The commits still differ, so the push was not forced over the other clone's work.
    EXPECT_NE(testsupport::gitOutput({"-C", bare, "rev-parse", "main"}).trimmed(), git(folder, {"rev-parse", "main"}));
    EXPECT_EQ(gitActions().last().name, "git_action_failed");
}

TEST_F(ProjectBranchStateTest, HasUncommittedChangesLooksAtEveryKindOfChange)
{
    const QString folder = repository("work/app");
    const QString plain = environment.temp.makeFolder("work/plain");
    ProjectBranchState state;
    // The steps build on each other, so their order matters: first no folder, then a folder
    // without a repository, then a clean repository that is changed step by step.
    EXPECT_FALSE(runTask(state.hasUncommittedChanges())) << "no folder";
    runTask(state.load(plain));
    EXPECT_FALSE(runTask(state.hasUncommittedChanges())) << "no repository";
    runTask(state.load(folder));
    EXPECT_FALSE(runTask(state.hasUncommittedChanges())) << "clean";
    writeFile(folder, "new.txt", "new\n");
    EXPECT_TRUE(runTask(state.hasUncommittedChanges())) << "untracked";
    git(folder, {"add", "new.txt"});
    EXPECT_TRUE(runTask(state.hasUncommittedChanges())) << "staged";
    // Cleans the folder again, so the next answer can come only from the edited README.md.
    git(folder, {"commit", "-q", "-m", "New"});
    writeFile(folder, "README.md", "changed\n");
    EXPECT_TRUE(runTask(state.hasUncommittedChanges())) << "modified";
    writeFile(folder, ".git/config", "[core\nbroken");
    // README.md is still changed, but a status that cannot be read gives false and no error
    // reaches the caller.
    EXPECT_FALSE(runTask(state.hasUncommittedChanges())) << "unreadable";
}

namespace {

using ProjectBranchStateOverHttps = vosk::testing::WithGitHost<ProjectBranchStateTest>;

} // namespace

TEST_F(ProjectBranchStateOverHttps, PublishGivesANewBranchItsUpstreamOnTheHost)
{
    server->acceptPushes();
    // Starts without a commit, so whatever the folder holds later has come from the host.
    const QString folder = emptyRepository("work/app");
    git(folder, {"remote", "add", "origin", toolAddress()});
    ProjectBranchState state;
    runTask(state.load(folder));
    ASSERT_EQ(state.remote(), QString("origin"));
    // No project folders were set: the limit for local remotes does not apply to an address on the
    // host.
    runTask(state.fetch());
    ASSERT_EQ(state.remoteBranches(), QStringList{"origin/main"});
    // The head is unborn until here; this makes the local "main" from the fetched branch and fills
    // the folder.
    runTask(state.switchBranch("origin/main", true));
    ASSERT_EQ(state.head(), ProjectBranchState::Head::branch("main"));
    ASSERT_EQ(readFile(folder, "README.md"), "served over https\n");
    ASSERT_EQ(runTask(state.createBranch("feature", std::nullopt, true)), std::nullopt);
    commitFile(folder, "feature.txt", "feature\n", "Feature");
    runTask(state.refresh());
    // The new branch sorts before "main", so it is at index 0. It has no upstream yet, which is
    // what publishing has to add.
    ASSERT_EQ(state.branches()[0].upstream, std::nullopt);

    runTask(state.publish("feature"));

    EXPECT_EQ(state.errorMessage(), std::nullopt) << qPrintable(state.errorMessage().value_or(""));
    EXPECT_EQ(state.branches()[0].name, "feature");
    EXPECT_EQ(state.branches()[0].upstream, QString("origin/feature"));
    // Read from git's own config, so the upstream is really stored and not just shown by the
    // state.
    EXPECT_EQ(git(folder, {"config", "branch.feature.remote"}), "origin");
    // Another clone sees the branch on the host.
    const QString other = emptyRepository("work/other");
    git(other, {"remote", "add", "origin", toolAddress()});
    ProjectBranchState otherState;
    runTask(otherState.load(other));
    runTask(otherState.fetch());
    // This folder has no local branches, so both remote ones are listed, "origin/main" included.
    EXPECT_EQ(otherState.remoteBranches(), (QStringList{"origin/feature", "origin/main"}));
    EXPECT_EQ(git(other, {"rev-parse", "origin/feature"}), git(folder, {"rev-parse", "feature"}));
    QList<vosk::testing::RecordingAnalyticsClient::Event> publishes;
    for (const auto& event : gitActions())
        if (event.properties.value("action").toString() == "publish")
            publishes.append(event);
    ASSERT_EQ(publishes.size(), 1);
    EXPECT_EQ(publishes[0].name, "git_action_succeeded");
    // Unlike a push, a publish does not report how many commits it sent.
    EXPECT_FALSE(publishes[0].properties.contains("commit_count"));
}

// The person pulls in a repository whose remote branches the agent led, by a
// link in its git folder, into another repository's branches: the pull may
// fail, but the other repository's branch stays where it was.
TEST_F(ProjectBranchStateTest, APullWritesNothingThroughALinkInTheGitFolder)
{
    const QString folder = repository("work/app");
    const QString other = repository("work/other");
    // Placed below "work", which is the allowed project folder, so the pull is not refused just
    // for its address.
    const QString bare = bareRemote(folder, "work/remotes/app.git");
    const QString colleague = environment.temp.filePath("colleague");
    testsupport::runGit({"clone", "-q", bare, colleague});
    // Gives the pull something to bring, as it would otherwise have no new position to write for
    // the remote branch.
    commitFile(colleague, "news.txt", "news\n", "News");
    git(colleague, {"push", "-q", "origin", "main"});
    const QString tracking = folder + "/.git/refs/remotes/origin";
    ASSERT_TRUE(QDir(tracking).removeRecursively());
    // From here on refs/remotes/origin/main in the first repository is the file refs/heads/main of
    // the other one, so writing the remote branch through the link would move the other's "main".
    ASSERT_TRUE(QFile::link(other + "/.git/refs/heads", tracking));
    const QString otherMain = git(other, {"rev-parse", "main"});
    ProjectBranchState state;
    state.setProjectFolders({environment.temp.filePath("work")});
    runTask(state.load(folder));

    // Neither the message nor the event is checked, because the outcome of the pull is left open.
    runTask(state.pull());

    EXPECT_EQ(git(other, {"rev-parse", "main"}), otherMain);
    // The history is checked too: it still holds just the commit "First", with no "News" from the
    // remote.
    EXPECT_EQ(git(other, {"log", "--format=%s", "main"}), "First");
}
