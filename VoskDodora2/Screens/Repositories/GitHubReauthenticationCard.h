#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vosk {

class MiddleElidedLabel;
class SmallProgressIndicator;
class WebSignInSheet;

// The one-row card that tells the person an agent asked for GitHub and the
// sign-in is missing or refused, with "Sign In" on the spot and a close
// button that dismisses the request. The workspace places it on its bar
// while the GitHub sign-in is requested, passes whether GitHub refused the
// sign-in, and removes it when the request is settled: the card never hides
// itself. A failed sign-in shows its sentence in red under the row until the
// next attempt starts. GUI thread only.
class GitHubReauthenticationCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumCardWidth = 680;

    // The sheet shows GitHub's sign-in page; its owner keeps it alive.
    GitHubReauthenticationCard(bool isExpired, WebSignInSheet* sheet, QWidget* parent = nullptr);

    // The row's words for a refused sign-in, or for one that is missing.
    static QString titleText(bool isExpired);
    static QString signInText(bool isExpired);

    bool isExpired() const { return m_isExpired; }
    // The workspace passes a change of GitHub's request for a new sign-in.
    void setExpired(bool isExpired);
    bool isSigningIn() const { return m_isSigningIn; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // Starts a sign-in unless one started here still runs.
    void signIn();

    QPushButton* signInButton() const { return m_signInButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* markLabel() const { return m_mark; }
    MiddleElidedLabel* titleLabel() const { return m_title; }
    QLabel* errorLabel() const { return m_errorLabel; }

signals:
    void signingInChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> runSignIn();
    void setSigningIn(bool signingIn);
    void setErrorMessage(std::optional<QString> message);
    void showState();
    void showMark();

    bool m_isExpired;
    QPointer<WebSignInSheet> m_sheet;
    bool m_isSigningIn = false;
    std::optional<QString> m_errorMessage;

    QLabel* m_mark = nullptr;
    MiddleElidedLabel* m_title = nullptr;
    QPushButton* m_signInButton = nullptr;
    SmallProgressIndicator* m_progress = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace vosk
