/*
 * Runs one GitHub sign-in through the browser and reports its course to analytics. reauthenticate
 * records the start, waits for the redirect through the sheet, then trades it for an account. A
 * finished sign-in updates the shared sign-in state before success is reported. Failures are
 * reported and thrown on to the caller, while giving up ends quietly with no account.
 */
#include "Core/Repositories/GitHubBrowserAPI.h"

#include "Core/Analytics/AnalyticsProperties.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Repositories/GitHubSignInState.h"
#include "Screens/SignIn/ShownSignInPage.h"
#include "Core/SignIn/SignInPageError.h"

#include "Foundation/HttpError.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubBrowserSignIn.h"
#include "GitHubAuth/GitHubSignIn.h"

namespace vosk::GitHubAPI {

namespace {

using duzudevi::GitHubAuth::SignInError;
using Clock = std::chrono::steady_clock;

QString failureReason(const std::exception& error)
{
    if (const auto* signInError = dynamic_cast<const SignInError*>(&error)) {
        switch (signInError->kind()) {
        case SignInError::Kind::denied:
            return QStringLiteral("denied");
        case SignInError::Kind::notConfigured:
            return QStringLiteral("not_configured");
        case SignInError::Kind::failed:
            return QStringLiteral("failed");
        }
    }
    // Also reached by a SignInError whose kind matches no case above, which then ends as "other"
    // unless a later check fits.
    if (dynamic_cast<const duzudevi::HttpError*>(&error))
        return QStringLiteral("network");
    if (dynamic_cast<const SignInPageError*>(&error))
        return QStringLiteral("browser");
    return QStringLiteral("other");
}

QString failureText(const std::exception& error)
{
    if (dynamic_cast<const SignInError*>(&error))
        return AnalyticsProperties::errorText(error);
    return analyticsErrorDetail(error);
}

void trackFailure(const std::exception& error, Clock::time_point startedAt)
{
    ProductAnalyticsManager::capture(AnalyticsEvent::gitHubSignInFailed,
                                     {{QStringLiteral("reason"), failureReason(error)},
                                      {QStringLiteral("error"), failureText(error)},
                                      {QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt)}});
}

// Giving up is sent as the failed event too, told apart by the reason "cancelled" and by carrying
// no error text.
void trackCancel(Clock::time_point startedAt)
{
    ProductAnalyticsManager::capture(AnalyticsEvent::gitHubSignInFailed,
                                     {{QStringLiteral("reason"), QStringLiteral("cancelled")},
                                      {QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt)}});
}

// The page in the browser with the sheet's waiting window, until the
// redirect comes back or the person gives up (CancelledError). A page that
// could not be opened fails with SignInPageError.
QCoro::Task<QUrl> redirectThroughSheet(WebSignInSheet* sheet, duzudevi::GitHubAuth::SignInRequest request)
{
    const duzudevi::CancellationToken gaveUp;
    // Shared between the opener, which sets it, and the handler below, which reads it after the
    // opener has been moved away.
    const auto pageOpened = std::make_shared<bool>(false);
    // The sheet can be destroyed before the opener runs; the opener then returns false instead of
    // touching it.
    const QPointer<WebSignInSheet> shownIn(sheet);
    duzudevi::BrowserOpener openInSheet = [shownIn, gaveUp, pageOpened](const QUrl& page) {
        WebSignInSheet::EndHandler giveUp = [gaveUp] { gaveUp.cancel(); };
        *pageOpened = shownIn && shownIn->start(page, std::move(giveUp));
        return *pageOpened;
    };
    // Stays in the coroutine's frame until the wait ends, whether by a redirect, an error or a
    // cancel.
    const ShownSignInPage shownPage(sheet);
    try {
        // Awaited inside the try, because returning the task unawaited would let its errors pass
        // the handler below. The same token goes to the waiting window's handler, so giving up
        // there ends this wait.
        co_return co_await duzudevi::GitHubAuth::waitForRedirect(std::move(request), std::move(openInSheet), gaveUp);
    } catch (const SignInError&) {
        // The same error type arrives whether the page never opened or GitHub's answer failed; the
        // flag tells the two apart.
        if (!*pageOpened)
            throw SignInPageError();
        throw;
    }
}

// After a completed sign-in the screens show the new account, no longer
// rejected, and checked just now.
void markSignedIn()
{
    GitHubSignInState& state = GitHubSignInState::shared();
    if (state.foundRejected())
        state.setFoundRejected(false);
    state.setLastChecked(state.now());
    state.refresh();
}

} // namespace

QString sourceText(SignInSource source)
{
    switch (source) {
    case SignInSource::integrations:
        return QStringLiteral("integrations");
    case SignInSource::gitHubRepos:
        return QStringLiteral("github_repos");
    case SignInSource::reauthenticationCard:
        return QStringLiteral("reauthentication_card");
    }
    return {};
}

QCoro::Task<std::optional<duzudevi::GitHubAccount>> reauthenticate(SignInSource source, WebSignInSheet* sheet)
{
    // Taken before anything else, so the latency includes the time the person spends in the
    // browser.
    const Clock::time_point startedAt = Clock::now();
    ProductAnalyticsManager::capture(
        AnalyticsEvent::gitHubSignInStarted,
        {{QStringLiteral("source"), sourceText(source)},
         {QStringLiteral("reauthenticating"), duzudevi::GitHubAuth::requiresReauthentication()}});

    std::optional<duzudevi::GitHubAccount> account;
    bool gaveUp = false;
    try {
        const duzudevi::GitHubAuth::SignInRequest request = duzudevi::GitHubAuth::startSignIn();
        // The request is passed as a copy, since completeSignIn needs it again once the redirect
        // is back.
        const QUrl redirect = co_await redirectThroughSheet(sheet, request);
        account = co_await duzudevi::GitHubAuth::completeSignIn(request, redirect);
    } catch (const duzudevi::CancelledError&) {
        // Not thrown on: callers see a given-up sign-in as an empty result and need no error
        // handling for it.
        gaveUp = true;
    } catch (const std::exception& error) {
        trackFailure(error, startedAt);
        throw;
    }
    if (gaveUp) {
        trackCancel(startedAt);
        co_return std::nullopt;
    }
    // Reached only once completeSignIn has returned, so a failed or given-up attempt leaves the
    // shared sign-in state as it was.
    markSignedIn();
    ProductAnalyticsManager::capture(
        AnalyticsEvent::gitHubSignInSucceeded,
        {{QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt)}});
    co_return account;
}

} // namespace vosk::GitHubAPI
