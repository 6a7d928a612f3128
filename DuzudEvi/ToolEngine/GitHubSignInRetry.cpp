/*
 * Runs a GitHub operation, and when a missing sign-in made it fail, waits for one and runs it a
 * second time, keeping the first failure to rethrow or quote.
 */
#include "ToolEngine/GitHubSignInRetry.h"

#include "Git/GitManagerIdentity.h"
#include "Git/SignInNotGiven.h"
#include "GitHubAuth/GitHubAuth.h"

namespace duzudevi {

QCoro::Task<QString> withGitHubSignIn(std::function<QCoro::Task<QString>()> operation,
                                      CancellationToken cancellation)
{
    const std::shared_ptr<GitHubSignInWaiting> waiting = GitManager::gitHubSignInWaiting();
    const qint64 since = waiting ? waiting->signInCount() : 0;
    std::exception_ptr firstFailure;
    QString firstFailureText;
    bool waitsForSignIn = false;
    try {
        co_return co_await operation();
    } catch (const std::exception& failure) {
        // C++ forbids co_await inside a catch handler, so the failure is stored here and the
        // waiting happens after the block.
        firstFailure = std::current_exception();
        firstFailureText = UserFacingError::descriptionOf(failure);
        waitsForSignIn = waiting && waiting->isConfigured() && GitHubAuth::needsSignIn(failure);
    }
    if (!waitsForSignIn)
        std::rethrow_exception(firstFailure);

    const SignInWait outcome = co_await waiting->waitForSignIn(since, cancellation);
    switch (outcome) {
    case SignInWait::signedIn:
        // Outside the try block, so a second failure goes straight to the caller and no third
        // attempt follows.
        co_return co_await operation();
    case SignInWait::cancelled:
        std::rethrow_exception(firstFailure);
    case SignInWait::dismissed:
    case SignInWait::timedOut:
        break;
    }
    throw SignInNotGiven(firstFailureText, outcome);
}

} // namespace duzudevi
