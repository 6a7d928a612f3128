/*
 * Works out from one state value what the page shows, with rows, footer and the sign-out offer all
 * resting on requiresSignIn, so that they agree on whether a sign-in is needed.
 */
#include "Screens/Repositories/GitHubOwnersPageContent.h"

namespace vosk {

namespace {

using Rows = GitHubOwnersPageContent::Rows;
using Footer = GitHubOwnersPageContent::Footer;
using State = GitHubOwnersPageContent::State;

Rows rowsOf(const State& state)
{
    if (GitHubOwnersPageContent::requiresSignIn(state))
        return state.isConfigured ? Rows::signIn : Rows::notConfigured;
    // A finished load outranks a failure, so a failed refresh keeps the owners on screen with the
    // failure above them.
    if (state.hasLoaded)
        return Rows::loaded;
    return state.hasFailure ? Rows::failure : Rows::loading;
}

Footer footerOf(const State& state)
{
    if (state.signInErrorMessage)
        return Footer::signInError;
    if (GitHubOwnersPageContent::requiresSignIn(state)) {
        if (!state.isConfigured)
            return Footer::none;
        return state.hasAccount && state.hasFailure ? Footer::failure : Footer::signInPrompt;
    }
    return state.hasLoaded ? Footer::organizationAccess : Footer::none;
}

} // namespace

bool GitHubOwnersPageContent::requiresSignIn(const State& state)
{
    // Having an account is not enough: a failure that needs a sign-in brings the sign-in rows back
    // even after owners have loaded.
    return !state.hasAccount || (state.hasFailure && state.failureNeedsSignIn);
}

GitHubOwnersPageContent GitHubOwnersPageContent::of(const State& state)
{
    GitHubOwnersPageContent content;
    content.rows = rowsOf(state);
    content.footer = footerOf(state);
    content.showsFailureAboveOwners = content.rows == Rows::loaded && state.hasFailure;
    content.showsCutSentence = content.rows == Rows::loaded && state.isCutAtPageLimit;
    content.offersSignOut = !requiresSignIn(state);
    return content;
}

} // namespace vosk
