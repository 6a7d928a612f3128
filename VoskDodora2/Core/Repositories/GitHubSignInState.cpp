/*
 * Keeps one process-wide picture of the GitHub sign-in from two sources: the stored account, read
 * by refresh(), and GitHub's verdict on its token, brought in by askGitHub() or markRejected().
 * The setters store a value and emit changed(), but the expired flag is worked out in refresh()
 * alone, so refresh() has to follow a new finding.
 */
#include "Core/Repositories/GitHubSignInState.h"

#include "Core/Repositories/GitHubBrowserAPI.h"

#include "Foundation/TaskLauncher.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Notifications/DuzudEviNotifications.h"

namespace vosk {

GitHubSignInState& GitHubSignInState::shared()
{
    // Never destroyed: screens may read it while the program ends.
    static GitHubSignInState* const state = new GitHubSignInState;
    return *state;
}

GitHubSignInState::GitHubSignInState()
{
    m_account = duzudevi::GitHubAuth::account();
    connect(&duzudevi::DuzudEviNotifications::shared(), &duzudevi::DuzudEviNotifications::gitHubAuthDidChange, this,
            &GitHubSignInState::refresh);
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

void GitHubSignInState::setIsChecking(bool checking)
{
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    emit changed();
}

void GitHubSignInState::setClock(Clock clock)
{
    m_now = std::move(clock);
}

void GitHubSignInState::refresh()
{
    const std::optional<duzudevi::GitHubAccount> account = duzudevi::GitHubAuth::account();
    bool changes = false;
    // A signed-out state forgets the old verdict, so the next account does not inherit a refusal
    // and is checked without waiting out the interval.
    if (!account) {
        changes = m_foundRejected || m_lastChecked;
        m_foundRejected = false;
        m_lastChecked = std::nullopt;
    }
    const bool isExpired = account && (duzudevi::GitHubAuth::requiresReauthentication() || m_foundRejected);
    if (account != m_account) {
        m_account = account;
        changes = true;
    }
    if (isExpired != m_isExpired) {
        m_isExpired = isExpired;
        changes = true;
    }
    if (changes)
        emit changed();
}

// A verdict 59 seconds old still counts; at 60 seconds it is stale. Without a verdict there is
// nothing fresh.
bool GitHubSignInState::hasFreshVerdict() const
{
    return m_lastChecked && now().secondsSince(*m_lastChecked) < checkInterval;
}

void GitHubSignInState::checkIfStale()
{
    refresh();
    if (!m_account || m_isChecking || hasFreshVerdict())
        return;
    // Set before the task starts, so a second call meanwhile returns early instead of asking
    // twice.
    setIsChecking(true);
    duzudevi::launchTask(this, QStringLiteral("check_github_sign_in"), [this] { return askGitHub(); });
}

QCoro::Task<> GitHubSignInState::askGitHub()
{
    // The state lives as long as the program, so it is still here after the wait.
    const GitHubAPI::TokenCheck verdict = co_await GitHubAPI::currentUser();
    setIsChecking(false);
    // An unknown verdict also keeps an earlier refusal standing.
    if (verdict != GitHubAPI::TokenCheck::unknown) {
        setFoundRejected(verdict == GitHubAPI::TokenCheck::rejected);
        setLastChecked(now());
    }
    refresh();
}

void GitHubSignInState::markRejected()
{
    if (!duzudevi::GitHubAuth::account())
        return;
    setFoundRejected(true);
    setLastChecked(now());
    refresh();
}

} // namespace vosk
