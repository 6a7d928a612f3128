/*
 * Holds sign-in values that tests set and code under test reads, possibly from different threads,
 * so one mutex guards them all. Getters return copies made under the lock. The scoped class
 * installs such a fake for the whole process and later puts the previous source back.
 */
#include "FakeGitHubSignIn.h"

namespace testsupport {

std::optional<QString> FakeGitHubSignIn::token() const
{
    const std::scoped_lock lock(m_mutex);
    return m_token;
}

void FakeGitHubSignIn::reportRejectedToken(const QString& token)
{
    const std::scoped_lock lock(m_mutex);
    // Repeats are kept in order, and the token itself stays set, so token() goes on returning it.
    m_rejectedTokens << token;
}

std::optional<duzudevi::CommitIdentity> FakeGitHubSignIn::accountIdentity() const
{
    return std::nullopt;
}

std::optional<QString> FakeGitHubSignIn::accountLogin() const
{
    const std::scoped_lock lock(m_mutex);
    return m_login;
}

std::optional<QString> FakeGitHubSignIn::oauthClientID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_clientID;
}

void FakeGitHubSignIn::setToken(std::optional<QString> token)
{
    const std::scoped_lock lock(m_mutex);
    m_token = std::move(token);
}

void FakeGitHubSignIn::setAccountLogin(std::optional<QString> login)
{
    const std::scoped_lock lock(m_mutex);
    m_login = std::move(login);
}

void FakeGitHubSignIn::setClientID(std::optional<QString> clientID)
{
    const std::scoped_lock lock(m_mutex);
    m_clientID = std::move(clientID);
}

QStringList FakeGitHubSignIn::rejectedTokens() const
{
    const std::scoped_lock lock(m_mutex);
    return m_rejectedTokens;
}

// m_fake is created by its own initializer and the previous source is saved before the body
// installs the fake.
ScopedGitHubSignIn::ScopedGitHubSignIn()
    : m_previous(duzudevi::GitManager::gitHubCredentials())
{
    duzudevi::GitManager::useGitHubCredentials(m_fake);
}

ScopedGitHubSignIn::~ScopedGitHubSignIn()
{
    duzudevi::GitManager::useGitHubCredentials(m_previous);
}

} // namespace testsupport
