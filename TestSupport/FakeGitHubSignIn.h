#pragma once

#include "Git/GitHubCredentialsSource.h"
#include "Git/GitManagerIdentity.h"

#include <QStringList>

#include <memory>
#include <mutex>

namespace testsupport {

// Stands in for the GitHub sign-in: a token, an account login and a client
// id that tests set, and a record of every token reported as rejected.
class FakeGitHubSignIn : public duzudevi::GitHubCredentialsSource {
public:
    std::optional<QString> token() const override;
    void reportRejectedToken(const QString& token) override;
    std::optional<duzudevi::CommitIdentity> accountIdentity() const override;
    std::optional<QString> accountLogin() const override;
    std::optional<QString> oauthClientID() const override;

    void setToken(std::optional<QString> token);
    void setAccountLogin(std::optional<QString> login);
    void setClientID(std::optional<QString> clientID);
    QStringList rejectedTokens() const;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_token;
    std::optional<QString> m_login;
    std::optional<QString> m_clientID;
    QStringList m_rejectedTokens;
};

// Makes a fake the process-wide GitHub sign-in while it lives, then puts
// back the one that was there before.
class ScopedGitHubSignIn {
public:
    ScopedGitHubSignIn();
    ~ScopedGitHubSignIn();
    ScopedGitHubSignIn(const ScopedGitHubSignIn&) = delete;
    ScopedGitHubSignIn& operator=(const ScopedGitHubSignIn&) = delete;

    FakeGitHubSignIn& operator*() const { return *m_fake; }
    FakeGitHubSignIn* operator->() const { return m_fake.get(); }

private:
    std::shared_ptr<FakeGitHubSignIn> m_fake = std::make_shared<FakeGitHubSignIn>();
    std::shared_ptr<duzudevi::GitHubCredentialsSource> m_previous;
};

} // namespace testsupport
