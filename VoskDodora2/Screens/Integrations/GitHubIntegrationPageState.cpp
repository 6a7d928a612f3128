/*
 * Computes everything the page shows from its inputs in one pure function, with no widgets or
 * shared state, so equal inputs give equal states.
 */
#include "Screens/Integrations/GitHubIntegrationPageState.h"

namespace vosk {

GitHubIntegrationPageState GitHubIntegrationPageState::of(const Inputs& inputs)
{
    const bool hasAccount = inputs.login.has_value();
    // Expiry counts only with an account; without one the page is simply signed out.
    const bool isValid = hasAccount && !inputs.isExpired;
    GitHubIntegrationPageState state;
    state.title = hasAccount ? u'@' + *inputs.login : QStringLiteral("GitHub");
    state.status = !hasAccount       ? QStringLiteral("Not Signed In")
                   : inputs.isExpired ? QStringLiteral("Sign-In Expired")
                                      : QStringLiteral("Signed In");
    // The first match wins: a failed sign-in hides the other messages, and an expired sign-in in
    // an unconfigured build shows the build message. A valid sign-in without an error has none.
    if (inputs.signInError) {
        state.message = inputs.signInError;
        state.isMessageError = true;
    } else if (!inputs.isConfigured) {
        state.message = QStringLiteral("GitHub sign-in isn't set up in this build.");
    } else if (!hasAccount) {
        state.message = QStringLiteral("Sign in to clone, pull and push your repositories.");
    } else if (inputs.isExpired) {
        state.message = QStringLiteral(
            "GitHub no longer accepts this sign-in. Sign in again to keep pulling and pushing.");
    }
    if (!isValid)
        state.signInTitle = hasAccount ? QStringLiteral("Sign In Again") : QStringLiteral("Sign In");
    state.isSignInEnabled = !inputs.isSigningIn && inputs.isConfigured;
    state.isSignInDimmed = !inputs.isConfigured;
    state.showsSignOut = hasAccount;
    // Signing out is blocked during a sign-in, so the two cannot overlap.
    state.isSignOutEnabled = !inputs.isSigningIn;
    state.showsRepositories = isValid;
    return state;
}

} // namespace vosk
