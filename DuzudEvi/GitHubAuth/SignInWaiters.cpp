/*
 * Parks operations until the person has signed in, keeping one outcome for each wait in a map
 * under a fresh id. A sign-in, a dismissal, the time limit and a cancellation compete to take the
 * outcome out under the lock; the one that gets it settles it after letting the lock go. The count
 * of completed sign-ins covers the gap before a wait registers: the caller passes an earlier
 * count, and a different one now means there is nothing left to wait for.
 */
#include "GitHubAuth/SignInWaiters.h"

#include "Foundation/DeadlineTimer.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"

#include <QCoroFuture>

namespace duzudevi {

bool SignInWaiters::isConfigured() const
{
    return GitHubAuth::isConfigured();
}

qint64 SignInWaiters::signInCount() const
{
    std::scoped_lock lock(m_lock);
    return m_signIns;
}

QCoro::Task<SignInWait> SignInWaiters::waitForSignIn(qint64 since, CancellationToken cancellation)
{
    const QUuid id = QUuid::createUuid();
    auto outcome = std::make_shared<FirstOutcome<SignInWait>>();
    const QFuture<SignInWait> ended = outcome->future();
    // Installed before the wait registers: a token cancelled already runs it
    // at once, finding nothing yet, and the check after registering ends it.
    std::function<void()> cancel = [this, id] { finish(id, SignInWait::cancelled); };
    const CancellationRegistration registration(cancellation, std::move(cancel));
    DeadlineTimer timer;
    QObject::connect(&timer, &DeadlineTimer::expired, [this, id] { finish(id, SignInWait::timedOut); });
    timer.start(GitHubAuth::configuration().signInWaitLimit);

    // With since at 2 and the count now at 3, this returns signedIn at once and no sign-in is
    // requested.
    if (!registerWait(id, std::move(outcome), since))
        co_return SignInWait::signedIn;
    // A wait that is already cancelled must not ask the person to sign in, so the flag is raised
    // only otherwise.
    if (cancellation.isCancelled())
        finish(id, SignInWait::cancelled);
    else
        GitHubAuth::onMainThread(GitHubAuth::markSignInRequested);
    co_return co_await ended;
}

bool SignInWaiters::registerWait(const QUuid& id, Outcome outcome, qint64 since)
{
    std::scoped_lock lock(m_lock);
    // Compared and inserted under one lock, so a sign-in is either counted already and seen here,
    // or finds this wait in the map when it wakes them.
    if (m_signIns != since)
        return false;
    m_waiting.insert(id, std::move(outcome));
    return true;
}

void SignInWaiters::finish(const QUuid& id, SignInWait outcome)
{
    Outcome ended;
    {
        std::scoped_lock lock(m_lock);
        // Gives a null pointer for an unknown id. That makes a second end, or one before
        // registration, do nothing.
        ended = m_waiting.take(id);
    }
    if (ended)
        ended->settle(outcome);
}

void SignInWaiters::resumeAll(SignInWait outcome)
{
    QHash<QUuid, Outcome> ended;
    {
        std::scoped_lock lock(m_lock);
        // Leaves an empty map behind, so a wait that registers while these are settled is not
        // ended with them.
        ended.swap(m_waiting);
    }
    for (const Outcome& wait : std::as_const(ended))
        wait->settle(outcome);
}

void SignInWaiters::signInCompleted()
{
    {
        std::scoped_lock lock(m_lock);
        // Counted before the waking: in the other order, a wait that registered in between would
        // miss this sign-in and stay until its time limit.
        ++m_signIns;
    }
    resumeAll(SignInWait::signedIn);
}

namespace GitHubAuth {

std::shared_ptr<SignInWaiters> signInWaiters()
{
    static const auto waiters = std::make_shared<SignInWaiters>();
    return waiters;
}

qint64 signInCount()
{
    return signInWaiters()->signInCount();
}

QCoro::Task<SignInWait> waitForSignIn(qint64 since, CancellationToken cancellation)
{
    return signInWaiters()->waitForSignIn(since, std::move(cancellation));
}

void resumeWaiters(SignInWait outcome)
{
    signInWaiters()->resumeAll(outcome);
}

void cancelSignIn()
{
    resumeWaiters(SignInWait::dismissed);
    onMainThread(withdrawSignInRequest);
}

} // namespace GitHubAuth
} // namespace duzudevi
