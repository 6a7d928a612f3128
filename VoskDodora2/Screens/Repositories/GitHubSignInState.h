#pragma once

#include "Foundation/Date.h"
#include "GitHubAuth/GitHubAccount.h"

#include <QObject>

#include <optional>

namespace vosk {

// What the repository screens show of the GitHub sign-in: the signed-in
// account, whether GitHub asked for a new sign-in, whether GitHub was found
// to reject the stored one, and when the sign-in was last checked. One for
// the whole app, made on first use. Main thread.
class GitHubSignInState : public QObject {
    Q_OBJECT

public:
    static GitHubSignInState& shared();

    const std::optional<duzudevi::GitHubAccount>& account() const { return m_account; }
    // GitHub wants the person to sign in again.
    bool isExpired() const { return m_isExpired; }

    bool foundRejected() const { return m_foundRejected; }
    void setFoundRejected(bool rejected);

    std::optional<duzudevi::Date> lastChecked() const { return m_lastChecked; }
    void setLastChecked(std::optional<duzudevi::Date> checked);

    // Reads the account and the re-authentication mark from the GitHub
    // sign-in again. Without an account there is no sign-in to be rejected.
    void refresh();

signals:
    void changed();

private:
    GitHubSignInState();

    std::optional<duzudevi::GitHubAccount> m_account;
    bool m_isExpired = false;
    bool m_foundRejected = false;
    std::optional<duzudevi::Date> m_lastChecked;
};

} // namespace vosk
