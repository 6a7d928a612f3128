#pragma once

#include "Foundation/CancellationToken.h"
#include "GitHubAuth/GitHubAccount.h"
#include "GitHubAuth/GitHubSignInError.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Signing in to GitHub with the OAuth authorization-code flow and PKCE
// (S256), and signing out.
namespace duzudevi::GitHubAuth {

// One sign-in in progress, made by startSignIn and handed back unchanged to
// completeSignIn. Nothing of it is stored elsewhere, so a redirect completes
// only the request whose state it carries.
struct SignInRequest {
    // The authorization page to open in the browser.
    QUrl url;
    // The scheme of the redirect address.
    QString callbackScheme;
    // The random value the redirect must carry back.
    QString state;
    QString codeVerifier;
    QUrl redirectURI;

    bool operator==(const SignInRequest&) const = default;
};

// A new request with a fresh state and code verifier. Throws
// SignInError::notConfigured without a client id and secret and a redirect
// address with a scheme. Any thread.
SignInRequest startSignIn();

// Whether the address is this request's redirect (scheme, host and path),
// whatever its query says.
bool isRedirectOf(const SignInRequest& request, const QUrl& address);
// Whether the address carries this request's state.
bool carriesStateOf(const SignInRequest& request, const QUrl& address);

// Finishes the sign-in from the redirect: checks it, exchanges the code for
// a token, reads the account, stores both, wakes the waiting operations and
// clears the flags. Throws SignInError, or HttpError/CancelledError when a
// request gets no answer; nothing is stored then.
QCoro::Task<GitHubAccount> completeSignIn(SignInRequest request, QUrl callbackURL,
                                          CancellationToken cancellation = {});

// Forgets the token and account (GitHub is not told), ends every wait with
// dismissed and clears the flags. Never fails; any thread.
void signOut();

} // namespace duzudevi::GitHubAuth
