/*
 * Answers the git layer's questions about the GitHub sign-in by asking GitHubAuth on each call,
 * and keeps no token or account of its own. install hands over this source together with the
 * register in which operations wait for a sign-in.
 */
#include "GitHubAuth/GitHubCredentials.h"

#include "Foundation/BlankTrimming.h"
#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/SignInWaiters.h"

namespace duzudevi {

std::optional<QString> GitHubCredentials::token() const
{
    return GitHubAuth::token();
}

void GitHubCredentials::reportRejectedToken(const QString& token)
{
    GitHubAuth::postReauthentication(token);
}

std::optional<CommitIdentity> GitHubCredentials::accountIdentity() const
{
    const std::optional<GitHubAccount> account = GitHubAuth::account();
    if (!account)
        return std::nullopt;
    return CommitIdentity{.name = account->authorName(), .email = account->noreplyEmail()};
}

std::optional<QString> GitHubCredentials::accountLogin() const
{
    const std::optional<GitHubAccount> account = GitHubAuth::account();
    if (!account)
        return std::nullopt;
    return account->login;
}

std::optional<QString> GitHubCredentials::oauthClientID() const
{
    // An absent id becomes an empty string first, so absent, empty and blank ids all end as none.
    const QString clientID = trimmedOfSpacesAndTabs(GitHubAuth::configuration().clientID.value_or(QString()));
    if (clientID.isEmpty())
        return std::nullopt;
    return clientID;
}

namespace GitHubAuth {

void install()
{
    GitManager::useGitHubCredentials(std::make_shared<GitHubCredentials>());
    // This is the register completeSignIn wakes, so operations that wait through it resume once a
    // sign-in is stored.
    GitManager::useGitHubSignInWaiting(signInWaiters());
}

} // namespace GitHubAuth
} // namespace duzudevi
