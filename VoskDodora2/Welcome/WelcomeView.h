#pragma once

#include "Backend/VoskAuthProvider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace vosk {

class AccountsSheet;
class VoskBottleNoltView;

// The first screen of a person who is not signed in: the bottle with the
// product's name, the Tarnwick sign-ins with Apple and Google, and a way to
// use the person's own OpenAI account instead, through the accounts sheet.
// It never navigates by itself: a sign-in announces the account change, and
// the window's root replaces it. Only the latest sign-in may show its
// failure, in one line above the buttons. Main thread.
class WelcomeView final : public QWidget {
    Q_OBJECT

public:
    static inline const QString accountsEntryPoint = QStringLiteral("welcome");

    explicit WelcomeView(QWidget* parent = nullptr);

    VoskBottleNoltView* bottle() const { return m_bottle; }
    QLabel* wordmark() const { return m_wordmark; }
    QLabel* signInError() const { return m_signInError; }
    QPushButton* appleSignInButton() const { return m_appleSignIn; }
    QPushButton* googleSignInButton() const { return m_googleSignIn; }
    QPushButton* ownAccountButton() const { return m_ownAccount; }
    // The accounts sheet while it is open.
    AccountsSheet* accountsSheet() const;

signals:
    // A key was saved or removed in the accounts sheet opened here.
    void apiKeyChanged();

private:
    void signIn(VoskAuth::Provider provider);
    QCoro::Task<> runSignIn(VoskAuth::Provider provider, qint64 attempt);
    void showError(const std::optional<QString>& error);
    void openAccountsSheet();

    VoskBottleNoltView* m_bottle;
    QLabel* m_wordmark;
    QLabel* m_signInError;
    QPushButton* m_appleSignIn;
    QPushButton* m_googleSignIn;
    QPushButton* m_ownAccount;
    QPointer<AccountsSheet> m_accountsSheet;
    qint64 m_signInAttempt = 0;
};

} // namespace vosk
