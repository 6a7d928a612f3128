#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "ChatGPTAuth/ChatGPTAccount.h"
#include "ChatGPTAuth/ChatGPTBrowserAuthorization.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

// Sign-in in the browser: an authorization-code flow with PKCE (S256) whose
// redirect comes back to a loopback listener on this machine.
namespace duzudevi::ChatGPTAuth {

// The whole flow: listens on loopbackPorts(), opens the authorize URL with
// the opener, waits for the redirect, exchanges the code, stores the tokens
// and announces the change. Cancelling the token ends the wait with
// CancelledError.
QCoro::Task<ChatGPTAccount> signInWithBrowser(BrowserOpener openBrowser, CancellationToken cancellation = {});

// A new attempt for a listener on this port; does no I/O.
BrowserAuthorization startBrowserAuthorization(quint16 port);

QUrl authorizationURL(const QString& redirectURI, const QString& codeChallenge, const QString& state);

// The code of a callback URL. The state is checked before anything else in
// the callback is acted on, its error included. Throws AuthError.
QString authorizationCode(const QUrl& callbackURL, const QString& expectedState);

// Exchanges the callback's code, replaces any stored tokens, announces the
// change and returns the new account.
QCoro::Task<ChatGPTAccount> completeBrowserAuthorization(QUrl callbackURL, BrowserAuthorization authorization,
                                                         CancellationToken cancellation = {});

} // namespace duzudevi::ChatGPTAuth
