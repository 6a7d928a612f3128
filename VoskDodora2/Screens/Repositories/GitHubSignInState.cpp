/*
 * Keeps one shared view of the GitHub sign-in and emits its change signal only when a stored value
 * really differs.
 */
#include "Screens/Repositories/GitHubSignInState.h"

#include "GitHubAuth/GitHubAuth.h"

namespace vosk {

GitHubSignInState& GitHubSignInState::shared()
{
    // Never destroyed: screens may read it while the program ends.
    static GitHubSignInState* const state = new GitHubSignInState;
    return *state;
}

GitHubSignInState::GitHubSignInState()
{
    refresh();
}

void GitHubSignInState::setFoundRejected(bool rejected)
{
    if (m_foundRejected == rejected)
        return;
    m_foundRejected = rejected;
    emit changed();
}

void GitHubSignInState::setLastChecked(std::optional<duzudevi::Date> checked)
{
    if (m_lastChecked == checked)
        return;
    m_lastChecked = checked;
    emit changed();
}

void GitHubSignInState::refresh()
{
    const std::optional<duzudevi::GitHubAccount> account = duzudevi::GitHubAuth::account();
    // Expiry is asked about only when there is an account, so signed out is never also expired.
    const bool isExpired = account && duzudevi::GitHubAuth::requiresReauthentication();
    // A refresh without an account drops the rejection, so it does not carry over to the next
    // sign-in.
    const bool foundRejected = account && m_foundRejected;
    if (account == m_account && isExpired == m_isExpired && foundRejected == m_foundRejected)
        return;
    m_account = account;
    m_isExpired = isExpired;
    m_foundRejected = foundRejected;
    emit changed();
}

} // namespace vosk
