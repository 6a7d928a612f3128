#pragma once

#include "Screens/Repositories/GitHubOwnersPageContent.h"

#include "GitHubAuth/GitHubAccount.h"

#include "Views/Markdown/SystemLinkOpener.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vosk {

class GitHubAvatarLoader;
class GitHubOwnerRow;
class GitHubRepositoryBrowser;
class SharedGitHubBrowser;
class SmallProgressIndicator;
class WebSignInSheet;

// The GitHub page of the add-project flow: the owners of the repositories
// the signed-in account reaches (the account, its organisations, people who
// share with it), GitHub sign-in and sign-out, and retrying a failed load.
// The account is read once when the page is made and again on each change
// of the GitHub sign-in, never while drawing. Showing the page starts a load
// when none has finished; Refresh (F5) loads again. Choosing an owner asks
// the host to open that owner's repositories. Signing out replaces the
// shared browser with an empty one. GUI thread only.
class GitHubOwnersPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString cutSentence = QStringLiteral("Showing the first 10,000 repositories.");

    // The host keeps the shared browser, the sheet (GitHub's page opens in
    // it) and the avatar loader alive.
    GitHubOwnersPage(SharedGitHubBrowser* browser, WebSignInSheet* sheet, GitHubAvatarLoader* avatars,
                     SystemLinkOpener opener = {}, QWidget* parent = nullptr);
    ~GitHubOwnersPage() override;

    const std::optional<duzudevi::GitHubAccount>& account() const { return m_account; }
    bool isSigningIn() const { return m_isSigningIn; }
    const std::optional<QString>& signInErrorMessage() const { return m_signInErrorMessage; }
    GitHubOwnersPageContent content() const;

    void signIn();
    void signOut();
    // Loads again when an account is signed in.
    void refresh();

    QPushButton* signInButton() const { return m_signInButton; }
    QLabel* notConfiguredLabel() const { return m_notConfigured; }
    QWidget* loadingRow() const { return m_loadingRow; }
    QLabel* loadedCountLabel() const { return m_loadedCount; }
    QLabel* failureLabel() const { return m_failure; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    QLabel* cutLabel() const { return m_cut; }
    QList<GitHubOwnerRow*> ownerRows() const { return m_ownerRows; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* footerLabel() const { return m_footer; }
    QPushButton* requestAccessButton() const { return m_requestAccess; }
    // In the bar while no sign-in is required; null otherwise.
    QPushButton* signOutButton() const { return m_signOut; }

signals:
    // The person chose the owner; the host pushes its repositories.
    void ownerChosen(const QString& login);
    void signingInChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> runSignIn();
    QCoro::Task<> runRefresh();
    void followBrowser();
    void rereadAccount();
    void setSigningIn(bool signingIn);
    void showOwners();
    void showState();
    void showFooter(GitHubOwnersPageContent::Footer footer);
    void offerSignOut(bool offered);
    GitHubRepositoryBrowser* browser() const;

    QPointer<SharedGitHubBrowser> m_browser;
    QPointer<WebSignInSheet> m_sheet;
    QPointer<GitHubAvatarLoader> m_avatars;
    SystemLinkOpener m_opener;
    std::optional<duzudevi::GitHubAccount> m_account;
    bool m_isSigningIn = false;
    std::optional<QString> m_signInErrorMessage;
    QList<QMetaObject::Connection> m_browserConnections;

    QLabel* m_notConfigured;
    QPushButton* m_signInButton;
    SmallProgressIndicator* m_signInProgress;
    QWidget* m_loadingRow;
    QLabel* m_loadedCount;
    QWidget* m_failureRow;
    QLabel* m_failure;
    QPushButton* m_tryAgain;
    QLabel* m_cut;
    QWidget* m_owners;
    QVBoxLayout* m_ownersColumn;
    QList<GitHubOwnerRow*> m_ownerRows;
    QLabel* m_empty;
    QLabel* m_footer;
    QPushButton* m_requestAccess;
    QPointer<QPushButton> m_signOut;
};

} // namespace vosk
