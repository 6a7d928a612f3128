#pragma once

#include "Screens/Integrations/GitHubIntegrationPageState.h"

#include "Views/Markdown/SystemLinkOpener.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vosk {

class GitHubAvatarLoader;
class GitHubRepositoryBrowser;
class SharedGitHubBrowser;
class WebSignInSheet;

// The GitHub page of the Integrations tab: who is signed in, signing in,
// again or out, and while the sign-in holds the owners whose repositories
// the app reaches; an owner row opens that owner's repositories. The
// browser is the presenter's, shared with the add-project flow, and is
// replaced after a sign-in or sign-out. Main thread only.
class GitHubIntegrationPage final : public QWidget {
    Q_OBJECT

public:
    // The sign-in and sign-out; the application's own unless a test gives its own.
    struct Actions {
        // The web sign-in; none when the person gave up. Throws on failure.
        std::function<QCoro::Task<std::optional<QString>>(WebSignInSheet* sheet)> signIn;
        std::function<void()> signOut;
        std::function<bool()> isConfigured;
        // Where the organization-access link opens.
        SystemLinkOpener opener;

        static Actions application();
    };

    GitHubIntegrationPage(SharedGitHubBrowser& browser, Actions actions = Actions::application(),
                          GitHubAvatarLoader* avatars = nullptr, QWidget* parent = nullptr);

    const GitHubIntegrationPageState& state() const { return m_state; }
    GitHubIntegrationPageState::Inputs inputs() const;

    QPushButton* signInButton() const { return m_signIn; }
    QPushButton* signOutButton() const { return m_signOut; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* messageLabel() const { return m_message; }
    // The repositories section, hidden unless the sign-in holds.
    QWidget* repositoriesSection() const { return m_repositories; }

    void signIn();
    // Asks first; signOutConfirmed() does it.
    void confirmSignOut();
    void signOutConfirmed();
    // Reloads while the sign-in holds (the Refresh button and F5); ends at once otherwise.
    QCoro::Task<> refresh();
    // The repository section's Try Again.
    void tryAgain();

signals:
    // An owner row was chosen: show that owner's repositories.
    void ownerChosen(const QString& login);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> runSignIn();
    void update();
    void loadIfValid();
    void rebuildRepositories();
    QWidget* makeLoadingCard(qsizetype loadedCount);

    void followBrowser();

    QPointer<SharedGitHubBrowser> m_browser;
    QPointer<GitHubAvatarLoader> m_avatars;
    QList<QMetaObject::Connection> m_browserConnections;
    Actions m_actions;
    bool m_isSigningIn = false;
    std::optional<QString> m_signInError;
    GitHubIntegrationPageState m_state;
    WebSignInSheet* m_sheet = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_signOut = nullptr;
    QWidget* m_repositories = nullptr;
    QVBoxLayout* m_repositoryRows = nullptr;
};

} // namespace vosk
