/*
 * Follows a wait for GitHub sign-in from its start to its outcome: signed in, dismissed, timed out
 * or cancelled. A wait is given the sign-in count its caller read earlier; if no sign-in has
 * completed since, it marks sign-in as requested, posts a notification and stays suspended until
 * something ends it. Waits, the stored request flag and the recorded notifications are shared, so
 * tests clear the record between phases and drain the main-thread queue before claiming that
 * nothing was posted. The last test joins the pieces by letting a git operation fail, wait and run
 * again.
 */
#include "GitHubAuth/GitHubAuthTesting.h"
#include "RunTask.h"

#include "Git/GitError.h"
#include "Git/GitManagerIdentity.h"
#include "Git/SignInNotGiven.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "GitHubAuth/SignInWaiters.h"
#include "ToolEngine/GitHubSignInRetry.h"

#include <thread>

using namespace duzudevi;
using githubauthtesting::gitHubAuthDidChange;
using githubauthtesting::RunningWait;
using githubauthtesting::startWait;
using githubauthtesting::gitHubDidRequestSignIn;
using githubauthtesting::runMainThreadQueue;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

class SignInWaitersTest : public githubauthtesting::GitHubAuthTest {
protected:
    // Registered, with the request posted.
    void waitUntilRequested()
    {
        // A fatal assertion leaves only this helper, so after a timeout the calling test still
        // runs on to its own checks.
        ASSERT_TRUE(waitUntil([this] { return notifications.posted().contains(gitHubDidRequestSignIn); }));
    }

    // Being a member, this configuration stays in force for the whole test body; a test that needs
    // other values puts a second scoped one on top of it.
    testsupport::ScopedGitHubAuthConfiguration configuration{[] {
        GitHubAuthConfiguration configured;
        configured.clientID = QStringLiteral("Iv1.client");
        configured.clientSecret = QStringLiteral("secret");
        return configured;
    }()};
};

} // namespace

TEST_F(SignInWaitersTest, ASignInCompletedSinceTheCountWasReadEndsTheWaitAtOnceWithoutAskingAnybody)
{
    // The count is read before the sign-in completes. With a count of 4 here it is 5 when the wait
    // starts, and that difference is what ends the wait at once.
    const qint64 since = GitHubAuth::signInCount();
    GitHubAuth::signInWaiters()->signInCompleted();
    EXPECT_EQ(GitHubAuth::signInCount(), since + 1);

    EXPECT_EQ(runTask(GitHubAuth::waitForSignIn(since, {})), SignInWait::signedIn);
    // Runs what is still queued, so that a request posted late would show up in the two checks
    // below.
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::signInRequested());
    EXPECT_TRUE(notifications.posted().isEmpty());
}

TEST_F(SignInWaitersTest, OneSignInWakesEveryWaitAfterTheRequestWasPosted)
{
    const RunningWait first = startWait();
    const RunningWait second = startWait();
    waitUntilRequested();
    EXPECT_TRUE(GitHubAuth::signInRequested());
    // The change is announced before the request. Comparing the first two entries leaves room for
    // later posts.
    EXPECT_EQ(notifications.posted().mid(0, 2), (QStringList{gitHubAuthDidChange, gitHubDidRequestSignIn}));
    EXPECT_FALSE(first.ended());

    // Sign-ins complete on whichever thread ran them.
    std::thread([] { GitHubAuth::signInWaiters()->signInCompleted(); }).join();
    // The join shows only that signInCompleted returned. The waits may resume later, and their
    // outcomes can be dereferenced only once they have ended.
    ASSERT_TRUE(waitUntil([&] { return first.ended() && second.ended(); }));
    EXPECT_EQ(*first.outcome, SignInWait::signedIn);
    EXPECT_EQ(*second.outcome, SignInWait::signedIn);
}

TEST_F(SignInWaitersTest, DismissingEndsTheWaitsAndWithdrawsTheRequestEvenWithNobodyWaiting)
{
    const RunningWait wait = startWait();
    waitUntilRequested();
    // Set by hand to show that a dismissal withdraws the request but keeps the need to sign in
    // again.
    defaults->setValue(GitHubAuth::requiresReauthenticationKey, true);
    // Drops the posts made by the request, so the comparison below sees just the one that the
    // dismissal causes.
    notifications.clear();

    GitHubAuth::cancelSignIn();
    ASSERT_TRUE(waitUntil([&] { return wait.ended(); }));
    EXPECT_EQ(*wait.outcome, SignInWait::dismissed);
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::signInRequested());
    EXPECT_TRUE(GitHubAuth::requiresReauthentication());
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});

    // Now the stored flag stands without a wait behind it, and cancelSignIn must still clear it
    // and announce the change.
    defaults->setValue(GitHubAuth::signInRequestedKey, true);
    notifications.clear();
    GitHubAuth::cancelSignIn();
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::signInRequested());
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});
}

TEST_F(SignInWaitersTest, SigningOutDismissesTheWaitsWithoutCountingASignIn)
{
    // Signing out must leave this number alone, because a wait takes a higher count for a
    // completed sign-in.
    const qint64 before = GitHubAuth::signInCount();
    const RunningWait wait = startWait();
    waitUntilRequested();
    GitHubAuth::signOut();
    ASSERT_TRUE(waitUntil([&] { return wait.ended(); }));
    EXPECT_EQ(*wait.outcome, SignInWait::dismissed);
    EXPECT_EQ(GitHubAuth::signInCount(), before);
}

TEST_F(SignInWaitersTest, AWaitEndsTimedOutAfterTheLimitAndLeavesTheRequestStanding)
{
    GitHubAuthConfiguration shortWait = GitHubAuth::configuration();
    // Starts from a copy of the fixture's configuration, so the client ID and secret stay and just
    // the limit drops to 100 ms.
    shortWait.signInWaitLimit = std::chrono::milliseconds(100);
    const testsupport::ScopedGitHubAuthConfiguration scoped(shortWait);

    EXPECT_EQ(runTask(GitHubAuth::waitForSignIn(GitHubAuth::signInCount(), {})), SignInWait::timedOut);
    runMainThreadQueue();
    EXPECT_TRUE(GitHubAuth::signInRequested());
}

TEST_F(SignInWaitersTest, ACancelledWaitEndsCancelledAndOneCancelledBeforehandAsksNobody)
{
    // With the token cancelled in advance, the wait must end before it registers a request, hence
    // neither a post nor a flag.
    CancellationToken cancelledBefore;
    cancelledBefore.cancel();
    EXPECT_EQ(runTask(GitHubAuth::waitForSignIn(GitHubAuth::signInCount(), cancelledBefore)), SignInWait::cancelled);
    runMainThreadQueue();
    EXPECT_TRUE(notifications.posted().isEmpty());
    EXPECT_FALSE(GitHubAuth::signInRequested());

    CancellationToken cancellation;
    const RunningWait wait = startWait(cancellation);
    waitUntilRequested();
    // The lambda cancels its own copy of the token, so this also relies on copies sharing one
    // cancelled state across threads.
    std::thread([cancellation] { cancellation.cancel(); }).join();
    ASSERT_TRUE(waitUntil([&] { return wait.ended(); }));
    EXPECT_EQ(*wait.outcome, SignInWait::cancelled);
    EXPECT_TRUE(GitHubAuth::signInRequested()) << "a cancelled wait leaves the request standing";

    // An ended wait is not ended again.
    GitHubAuth::signInWaiters()->signInCompleted();
    runMainThreadQueue();
    EXPECT_EQ(*wait.outcome, SignInWait::cancelled);
}

TEST_F(SignInWaitersTest, TheGitToolsWaitHereAndRunOnceMoreAfterTheSignIn)
{
    // Puts back what the git layer used before, however the test ends.
    struct InstalledSignIn {
        // Member initialisers run before the constructor body, so both pointers hold the earlier
        // sources by the time install() replaces them.
        std::shared_ptr<GitHubCredentialsSource> credentials = GitManager::gitHubCredentials();
        std::shared_ptr<GitHubSignInWaiting> waiting = GitManager::gitHubSignInWaiting();
        InstalledSignIn() { GitHubAuth::install(); }
        ~InstalledSignIn()
        {
            GitManager::useGitHubCredentials(credentials);
            GitManager::useGitHubSignInWaiting(waiting);
        }
    } const installed;

    auto attempts = std::make_shared<int>(0);
    // The captured counter lives in the lambda object and not in the coroutine's frame, so
    // operation has to outlive the tasks it returns. runTask ensures that here by returning only
    // when the task is over.
    std::function<QCoro::Task<QString>()> operation = [attempts]() -> QCoro::Task<QString> {
        ++*attempts;
        if (!GitHubAuth::token())
            throw GitError::signInRequired();
        co_return QStringLiteral("pushed");
    };
    // Plays the user who signs in. The token is stored before the waits are woken, since the
    // second attempt looks for it. The connection fires once, so it cannot answer the request in
    // the second half of the test.
    QObject::connect(&DuzudEviNotifications::shared(), &DuzudEviNotifications::gitHubDidRequestSignIn,
                     &DuzudEviNotifications::shared(), [this] {
                         putKeychainItem(GitHubAuth::tokenKeychainAccount, "gho_new");
                         GitHubAuth::signInWaiters()->signInCompleted();
                     }, Qt::SingleShotConnection);
    EXPECT_EQ(runTask(withGitHubSignIn(operation, {})), QStringLiteral("pushed"));
    // Attempt 1 finds no token and throws, the handler signs in, and attempt 2 returns "pushed".
    EXPECT_EQ(*attempts, 2);

    // Closing the request reports the first failure with what happened.
    GitHubAuth::signOut();
    // The sign-out above removes the token, so the operation throws again and a new request is
    // posted, which this handler closes.
    QObject::connect(&DuzudEviNotifications::shared(), &DuzudEviNotifications::gitHubDidRequestSignIn,
                     &DuzudEviNotifications::shared(), [] { GitHubAuth::cancelSignIn(); }, Qt::SingleShotConnection);
    try {
        runTask(withGitHubSignIn(operation, {}));
        ADD_FAILURE() << "the operation succeeded without a sign-in";
    } catch (const SignInNotGiven& notGiven) {
        EXPECT_EQ(notGiven.outcome(), SignInWait::dismissed);
        EXPECT_TRUE(notGiven.message().endsWith(
            QStringLiteral("closed the request instead. Tell them it needs GitHub sign-in, and do not try again unless they ask.")));
    }
}
