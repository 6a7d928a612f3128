#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <exception>

namespace duzudevi {

// How one wait for a GitHub sign-in ended.
enum class SignInWait {
    signedIn,
    // The person closed the request, or signed out.
    dismissed,
    // Ten minutes passed without a sign-in.
    timedOut,
    // The waiting call was cancelled.
    cancelled,
};

// The waiting room of the GitHub sign-in: an operation that failed for want of
// a sign-in asks the person to sign in and waits for it, then runs once more.
// The GitHub sign-in implements it; every function may be called from any
// thread.
class GitHubSignInWaiting {
public:
    virtual ~GitHubSignInWaiting() = default;

    // Whether this build can sign in to GitHub at all; when not, nobody is
    // asked and a missing sign-in fails at once.
    virtual bool isConfigured() const = 0;

    // The number of sign-ins completed since launch. Read before the
    // operation's first attempt and handed to the wait, so that a sign-in
    // completing between the failure and the wait is not missed.
    virtual qint64 signInCount() const = 0;

    // Returns signedIn at once, asking nobody, when the count has moved past
    // `since`; otherwise asks the person to sign in and waits until a sign-in
    // completes, the person closes the request or signs out, ten minutes pass
    // or the token is cancelled. Never throws.
    virtual QCoro::Task<SignInWait> waitForSignIn(qint64 since, CancellationToken cancellation) = 0;
};

// Whether the failure means the person has to sign in to GitHub (again): the
// git layer found no sign-in, or GitHub rejected it.
bool needsGitHubSignIn(const std::exception& failure);

} // namespace duzudevi
