/*
 * Opens the authorization page and suspends the sign-in until a link offered from elsewhere in the
 * application settles its outcome. The single place in the waiting room joins the two sides:
 * waitForRedirect fills it before the browser opens, and offerRedirect empties it when a link
 * carries the waiting request's state. Sign-ins are numbered, so one that ends late cannot clear
 * the place of its successor. Outcomes are settled or failed outside the room's lock.
 */
#include "GitHubAuth/GitHubBrowserSignIn.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/FirstOutcome.h"
#include "GitHubAuth/GitHubSignIn.h"

#include <mutex>

namespace duzudevi::GitHubAuth {

namespace {

// The sign-in waiting for its redirect, and where the redirect goes.
struct WaitingSignIn {
    quint64 number = 0;
    SignInRequest request;
    std::shared_ptr<FirstOutcome<QUrl>> redirect;
};

struct WaitingRoom {
    std::mutex mutex;
    std::optional<WaitingSignIn> waiting;
    quint64 started = 0;
};

WaitingRoom& room()
{
    static WaitingRoom shared;
    return shared;
}

// Makes the sign-in the one that waits; returns its number.
quint64 wait(const SignInRequest& request, std::shared_ptr<FirstOutcome<QUrl>> redirect)
{
    // Taken out under the lock but failed after it: should failing it resume the earlier sign-in
    // at once, that one's guard would lock the same mutex again.
    std::optional<WaitingSignIn> replaced;
    quint64 number = 0;
    {
        std::scoped_lock lock(room().mutex);
        number = ++room().started;
        replaced = std::exchange(room().waiting, WaitingSignIn{number, request, std::move(redirect)});
    }
    if (replaced)
        replaced->redirect->fail(std::make_exception_ptr(CancelledError()));
    return number;
}

// Ends the sign-in's wait unless another took its place.
void stopWaiting(quint64 number)
{
    std::scoped_lock lock(room().mutex);
    // When sign-in 1 was replaced by 2, the guard of 1 finds number 2 here and leaves it waiting.
    if (room().waiting && room().waiting->number == number)
        room().waiting.reset();
}

// Leaves the waiting room however the wait ends.
class WaitingGuard {
public:
    explicit WaitingGuard(quint64 number)
        : m_number(number)
    {
    }
    ~WaitingGuard() { stopWaiting(m_number); }
    WaitingGuard(const WaitingGuard&) = delete;
    WaitingGuard& operator=(const WaitingGuard&) = delete;

private:
    quint64 m_number;
};

void logIgnoredRedirect()
{
    // The link itself is not logged: it may carry an authorization code.
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("GitHub sign-in redirect ignored"),
                         {{QStringLiteral("action"), QStringLiteral("github_sign_in_redirect")},
                          {QStringLiteral("reason"), QStringLiteral("state does not match the sign-in in progress")}});
}

} // namespace

QCoro::Task<QUrl> waitForRedirect(SignInRequest request, BrowserOpener openBrowser, CancellationToken cancellation)
{
    auto redirect = std::make_shared<FirstOutcome<QUrl>>();
    // Taken before the next line moves the outcome away.
    const QFuture<QUrl> arrived = redirect->future();
    // Registered before the browser opens, so even an immediate redirect finds the sign-in
    // waiting. The guard also clears the place when the opener fails or the wait is cancelled.
    const WaitingGuard guard(wait(request, std::move(redirect)));
    if (!openBrowser(request.url))
        throw SignInError::failed(QStringLiteral("No web browser could be opened for GitHub sign-in."));
    co_return co_await untilCancelled(arrived, std::move(cancellation));
}

QCoro::Task<GitHubAccount> signInWithBrowser(BrowserOpener openBrowser, CancellationToken cancellation)
{
    const SignInRequest request = startSignIn();
    const QUrl redirect = co_await waitForRedirect(request, std::move(openBrowser), cancellation);
    co_return co_await completeSignIn(request, redirect, std::move(cancellation));
}

bool offerRedirect(const QUrl& link)
{
    std::shared_ptr<FirstOutcome<QUrl>> taker;
    {
        std::scoped_lock lock(room().mutex);
        if (!room().waiting || !isRedirectOf(room().waiting->request, link))
            return false;
        if (carriesStateOf(room().waiting->request, link)) {
            taker = room().waiting->redirect;
            // The place is emptied with the taking, so the same link delivered twice finds no one
            // waiting and gets false.
            room().waiting.reset();
        }
    }
    if (taker)
        taker->settle(link);
    else
        logIgnoredRedirect();
    return true;
}

} // namespace duzudevi::GitHubAuth
