#pragma once

#include "Foundation/CancellableSleep.h"
#include "Git/GitHubSignInWaiting.h"
#include "Git/GitManagerIdentity.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace signintesting {

// Stands in for the GitHub sign-in: a count of sign-ins, and a wait that ends
// as the test says, or only when cancelled.
class FakeSignInWaiting final : public duzudevi::GitHubSignInWaiting {
public:
    bool configured = true;
    qint64 signIns = 4;
    // How a wait ends when no sign-in came since its count; none: it lasts
    // until cancelled.
    std::optional<duzudevi::SignInWait> ending = duzudevi::SignInWait::signedIn;
    // What the person does while asked, before a wait ends signedIn.
    std::function<void()> signingIn;
    std::vector<qint64> waitedSince;

    bool isConfigured() const override { return configured; }
    qint64 signInCount() const override { return signIns; }

    QCoro::Task<duzudevi::SignInWait> waitForSignIn(qint64 since, duzudevi::CancellationToken cancellation) override
    {
        using duzudevi::SignInWait;
        waitedSince.push_back(since);
        if (signIns != since)
            co_return SignInWait::signedIn;
        if (ending) {
            if (*ending == SignInWait::signedIn) {
                if (signingIn)
                    signingIn();
                ++signIns;
            }
            co_return *ending;
        }
        try {
            co_await duzudevi::sleepFor(std::chrono::hours(1), cancellation);
        } catch (const duzudevi::CancelledError&) {
        }
        co_return SignInWait::cancelled;
    }
};

// Installs the fake as the process's sign-in for one test.
class InstalledSignIn {
public:
    InstalledSignIn()
        : waiting(std::make_shared<FakeSignInWaiting>())
    {
        duzudevi::GitManager::useGitHubSignInWaiting(waiting);
    }
    ~InstalledSignIn() { duzudevi::GitManager::useGitHubSignInWaiting(nullptr); }
    InstalledSignIn(const InstalledSignIn&) = delete;
    InstalledSignIn& operator=(const InstalledSignIn&) = delete;

    std::shared_ptr<FakeSignInWaiting> waiting;
};

} // namespace signintesting
