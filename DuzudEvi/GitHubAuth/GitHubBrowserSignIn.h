#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "Foundation/CancellationToken.h"
#include "GitHubAuth/GitHubAccount.h"
#include "GitHubAuth/GitHubSignIn.h"

#include <QCoroTask>
#include <QUrl>

// Signing in to GitHub in the person's browser. GitHub sends the browser
// back to the "tarnwick:" redirect address, which the desktop hands to the
// running application as a link; the application offers every link here
// first.
namespace duzudevi::GitHubAuth {

// Starts a sign-in, opens its authorization page with the opener, waits for
// the redirect that carries its state and completes the sign-in with it.
// One browser sign-in waits at a time: starting another ends the earlier
// one with CancelledError, as cancelling the token does. Throws SignInError
// (also when no browser could be opened), or what completeSignIn throws.
QCoro::Task<GitHubAccount> signInWithBrowser(BrowserOpener openBrowser, CancellationToken cancellation = {});

// The part of signInWithBrowser between starting and completing: opens the
// request's authorization page with the opener and waits for the redirect
// that carries its state, under the same one-at-a-time rule. For a caller
// that shows the wait itself and completes the sign-in with completeSignIn.
// Throws SignInError::failed when no browser could be opened, CancelledError
// when cancelled or replaced.
QCoro::Task<QUrl> waitForRedirect(SignInRequest request, BrowserOpener openBrowser,
                                  CancellationToken cancellation = {});

// Offers a link that reached the application. True when it is the redirect
// address of the sign-in waiting in the browser, which then takes it. A
// redirect whose state is not that sign-in's is dropped and logged, and the
// sign-in waits on: any local program can open a link, so a stray one must
// not end it. False for every other link, and for every link while no
// sign-in waits. Any thread.
bool offerRedirect(const QUrl& link);

} // namespace duzudevi::GitHubAuth
