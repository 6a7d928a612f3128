#pragma once

#include "Foundation/FirstOutcome.h"
#include "Git/GitHubSignInWaiting.h"

#include <QHash>
#include <QUuid>

#include <memory>
#include <mutex>

namespace duzudevi {

// The operations waiting for the person to sign in to GitHub, and the count
// of sign-ins completed since launch. Each wait ends exactly once: by a
// sign-in, a dismissal or sign-out, its time limit, or its cancellation.
// Every function may be called from any thread; the lock is never held
// while a wait is ended or a step is queued.
class SignInWaiters final : public GitHubSignInWaiting {
public:
    bool isConfigured() const override;
    qint64 signInCount() const override;
    // Registers the wait on the calling thread, whose event loop runs its
    // timer (GitHubAuth's configured signInWaitLimit).
    QCoro::Task<SignInWait> waitForSignIn(qint64 since, CancellationToken cancellation) override;

    // Ends one wait; nothing when it has already ended.
    void finish(const QUuid& id, SignInWait outcome);
    // Ends every wait in progress with the outcome.
    void resumeAll(SignInWait outcome);
    // A sign-in completed: counts it, then wakes every wait with signedIn.
    void signInCompleted();

private:
    using Outcome = std::shared_ptr<FirstOutcome<SignInWait>>;

    // False, registering nothing, when a sign-in completed since `since`.
    bool registerWait(const QUuid& id, Outcome outcome, qint64 since);

    mutable std::mutex m_lock;
    QHash<QUuid, Outcome> m_waiting;
    qint64 m_signIns = 0;
};

namespace GitHubAuth {

// The one register of waits, made on first use.
std::shared_ptr<SignInWaiters> signInWaiters();

qint64 signInCount();
QCoro::Task<SignInWait> waitForSignIn(qint64 since, CancellationToken cancellation);
void resumeWaiters(SignInWait outcome);
// The person dismissed the request: every wait ends dismissed, and the
// request flag is withdrawn on the main thread.
void cancelSignIn();

} // namespace GitHubAuth
} // namespace duzudevi
