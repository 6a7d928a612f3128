#pragma once

#include "Foundation/Date.h"
#include "GitHubAuth/GitHubAccount.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace vosk {

// What the repository screens show of the GitHub sign-in: the signed-in
// account, whether its sign-in is known to be refused (GitHub asked for a
// new sign-in, or this state found the token rejected), and when GitHub
// last gave a verdict on the token. One for the whole app, made on first
// use; it follows every change of the GitHub sign-in. Main thread.
class GitHubSignInState : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<duzudevi::Date()>;

    // A verdict younger than this is not asked for again.
    static constexpr double checkInterval = 60.0;

    static GitHubSignInState& shared();

    const std::optional<duzudevi::GitHubAccount>& account() const { return m_account; }
    // An account is signed in and its sign-in is refused.
    bool isExpired() const { return m_isExpired; }

    // This state's own finding that GitHub refused the stored token.
    bool foundRejected() const { return m_foundRejected; }
    void setFoundRejected(bool rejected);

    // When GitHub last accepted or refused the stored token.
    std::optional<duzudevi::Date> lastChecked() const { return m_lastChecked; }
    void setLastChecked(std::optional<duzudevi::Date> checked);

    // A question to GitHub about the token is on its way.
    bool isChecking() const { return m_isChecking; }

    // Reads the account and GitHub's request for a new sign-in again.
    // Without an account there is no sign-in to be refused.
    void refresh();
    // Refreshes, then asks GitHub whether it still accepts the token, unless
    // nobody is signed in, a question is on its way, or the last verdict is
    // younger than checkInterval. A question without a verdict (no answer,
    // another status) leaves lastChecked alone, so the next call asks again.
    void checkIfStale();
    // GitHub refused a repository request: with an account signed in, the
    // sign-in counts as refused from now on.
    void markRejected();

    // The time the interval is measured on; tests set their own.
    void setClock(Clock clock);
    duzudevi::Date now() const { return m_now(); }

signals:
    void changed();

private:
    GitHubSignInState();

    QCoro::Task<> askGitHub();
    void setIsChecking(bool checking);
    bool hasFreshVerdict() const;

    Clock m_now = &duzudevi::Date::now;
    std::optional<duzudevi::GitHubAccount> m_account;
    bool m_isExpired = false;
    bool m_foundRejected = false;
    std::optional<duzudevi::Date> m_lastChecked;
    bool m_isChecking = false;
};

} // namespace vosk
