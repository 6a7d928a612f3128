/*
 * Checks how withGitHubSignIn runs an operation, waits for a sign-in when the operation fails for
 * want of one, and then runs it once more. ScriptedOperation decides which attempts fail and
 * counts them, while InstalledSignIn scripts how the wait ends and records the sign-in count each
 * wait started from. outcomeOf turns success and failure alike into text, so one comparison covers
 * both. A test that needs a sign-in creates it before running the operation.
 */
#include "FakeSignInWaiting.h"
#include "GitToolTesting.h"
#include "RunTask.h"

#include "Git/SignInNotGiven.h"
#include "ToolEngine/GitHubSignInRetry.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

using namespace duzudevi;
using gittesting::qs;
using namespace std::chrono_literals;
using signintesting::InstalledSignIn;

namespace {

// An operation that fails on the attempts the test names and otherwise
// answers which attempt it was.
struct ScriptedOperation {
    explicit ScriptedOperation(std::vector<std::optional<GitError>> failuresByAttempt = {})
        : failures(std::move(failuresByAttempt))
    {
    }

    // Index 0 is the first attempt. An empty entry, or an attempt past the end, succeeds.
    std::vector<std::optional<GitError>> failures;
    int attempts = 0;
    // Runs during each attempt, before it ends.
    std::function<void()> duringAttempt;
};

// A separate coroutine taking a pointer, so its frame holds nothing that belongs to the lambda
// that starts it. The script must outlive the task.
QCoro::Task<QString> attempt(ScriptedOperation* script)
{
    // Counted before anything can throw, so failed attempts are included. The index starts at 0
    // and the answer's number at 1.
    const std::size_t index = std::size_t(script->attempts++);
    if (script->duringAttempt)
        script->duringAttempt();
    // Thrown inside a coroutine, the error is kept in the task and surfaces where the task is
    // awaited.
    if (index < script->failures.size() && script->failures[index])
        throw *script->failures[index];
    co_return qs("answer of attempt ") + QString::number(index + 1);
}

// The answer with the retry, or the text of its failure.
QString outcomeOf(ScriptedOperation& script, CancellationToken cancellation = CancellationToken())
{
    // Capturing by reference is enough because runTask returns only once the task has ended.
    std::function<QCoro::Task<QString>()> operation = [&script] { return attempt(&script); };
    try {
        return testsupport::runTask(withGitHubSignIn(operation, cancellation));
    } catch (const std::exception& failure) {
        return qs("failed: ") + UserFacingError::descriptionOf(failure);
    }
}

QString failed(const GitError& error)
{
    return qs("failed: ") + error.message();
}

} // namespace

TEST(GitHubSignInRetry, AMissingOrRejectedSignInWaitsAndRunsOnceMoreAfterASignIn)
{
    // Both kinds of failure lead to the wait. A fresh sign-in for each starts with an empty record
    // of waits.
    for (const GitError& needingSignIn : {GitError::signInRequired(), GitError::credentialsRejected()}) {
        InstalledSignIn signIn;
        ScriptedOperation script({needingSignIn});
        EXPECT_EQ(outcomeOf(script), qs("answer of attempt 2"));
        EXPECT_EQ(script.attempts, 2);
        EXPECT_EQ(signIn.waiting->waitedSince, std::vector<qint64>{4}) << "the count read before the first attempt";
    }
}

TEST(GitHubSignInRetry, ASignInDuringTheFirstAttemptRetriesWithoutAsking)
{
    InstalledSignIn signIn;
    // Without a scripted ending, the wait has only the raised sign-in count to end it.
    signIn.waiting->ending.reset();
    ScriptedOperation script({GitError::signInRequired()});
    // Raises the count from 4 to 5 while the failing attempt runs. Had the count been read after
    // the attempt, the wait would start from 5 and miss this sign-in.
    script.duringAttempt = [&] { ++signIn.waiting->signIns; };
    EXPECT_EQ(outcomeOf(script), qs("answer of attempt 2"));
    EXPECT_EQ(signIn.waiting->waitedSince, std::vector<qint64>{4});
}

TEST(GitHubSignInRetry, ASignInNotGivenBuildsOnTheFirstFailure)
{
    const QString refusal = GitError::signInRequired().message();
    // Each text is the first failure's message with a sentence added, hence the leading space. A
    // closed request tells the model to stop; a timeout invites the user to ask again.
    const struct {
        SignInWait ending;
        QString text;
    } cases[] = {
        {SignInWait::dismissed,
         refusal + qs(" The user was asked to sign in to GitHub and closed the request instead. Tell them it needs "
                      "GitHub sign-in, and do not try again unless they ask.")},
        {SignInWait::timedOut,
         refusal + qs(" The user was asked to sign in to GitHub and did not within ten minutes. Tell them it needs "
                      "GitHub sign-in, and to ask again once they have signed in.")},
    };
    for (const auto& notGiven : cases) {
        InstalledSignIn signIn;
        signIn.waiting->ending = notGiven.ending;
        ScriptedOperation script({GitError::signInRequired()});
        EXPECT_EQ(outcomeOf(script), qs("failed: ") + notGiven.text);
        EXPECT_EQ(script.attempts, 1);
    }
}

TEST(GitHubSignInRetry, CancellingTheWaitFailsWithTheFirstFailure)
{
    InstalledSignIn signIn;
    signIn.waiting->ending.reset();
    CancellationToken cancellation;
    // The copy in the timer shares its state with the token passed below. The delay lets the first
    // attempt fail and the wait begin before the cancellation comes.
    QTimer::singleShot(50, [cancellation] { cancellation.cancel(); });
    ScriptedOperation script({GitError::credentialsRejected()});
    // Nothing is added about the user having been asked, unlike after a dismissal or a timeout.
    EXPECT_EQ(outcomeOf(script, cancellation), failed(GitError::credentialsRejected()));
    EXPECT_EQ(script.attempts, 1);
}

TEST(GitHubSignInRetry, TheSecondAttemptsFailureStandsWithoutASecondWait)
{
    InstalledSignIn signIn;
    // The second failure would also call for a sign-in, so this shows that the retry does not
    // loop.
    ScriptedOperation script({GitError::signInRequired(), GitError::credentialsRejected()});
    EXPECT_EQ(outcomeOf(script), failed(GitError::credentialsRejected()));
    EXPECT_EQ(script.attempts, 2);
    EXPECT_EQ(signIn.waiting->waitedSince.size(), 1u);
}

TEST(GitHubSignInRetry, NobodyIsAskedWhenSignInCannotHelp)
{
    {
        // The braces end this sign-in before the next case installs its own.
        InstalledSignIn signIn;
        ScriptedOperation script({GitError::refused(qs("No remote named 'upstream'."))});
        EXPECT_EQ(outcomeOf(script), qs("failed: No remote named 'upstream'."));
        EXPECT_TRUE(signIn.waiting->waitedSince.empty());
    }
    {
        InstalledSignIn signIn;
        // A sign-in exists but is not configured, so asking would lead nowhere and the failure
        // comes back at once.
        signIn.waiting->configured = false;
        ScriptedOperation script({GitError::signInRequired()});
        EXPECT_EQ(outcomeOf(script), failed(GitError::signInRequired()));
        EXPECT_TRUE(signIn.waiting->waitedSince.empty());
    }
    // Without a sign-in to wait for.
    ScriptedOperation script({GitError::signInRequired()});
    EXPECT_EQ(outcomeOf(script), failed(GitError::signInRequired()));
    EXPECT_EQ(script.attempts, 1);

    // A script without failures succeeds at once, with no sign-in installed.
    ScriptedOperation succeeding;
    EXPECT_EQ(outcomeOf(succeeding), qs("answer of attempt 1"));
}

using GitHubSignInRetryThroughTheEngine = gittesting::GitToolsTest;

TEST_F(GitHubSignInRetryThroughTheEngine, ATransferFailingForAnotherReasonAnswersAtOnce)
{
    InstalledSignIn signIn;
    makeRootRepository();
    // The new repository has no remote of this name, so each transfer fails for a reason a sign-in
    // cannot cure. One shared sign-in is enough, as its record must stay empty through all three.
    for (const char* tool : {"git_fetch", "git_pull", "git_push"})
        EXPECT_EQ(failure(tool, Json{{"remote", "upstream"}}), qs("No remote named 'upstream'.")) << tool;
    EXPECT_TRUE(signIn.waiting->waitedSince.empty());
}
