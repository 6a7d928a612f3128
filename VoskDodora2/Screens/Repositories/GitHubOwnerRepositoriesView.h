#pragma once

#include "Core/Repositories/GitHubRepository.h"
#include "Views/Controls/ContentUnavailableView.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class QLineEdit;
class QListView;
class QModelIndex;

namespace vosk {

class GitHubRepositoryListModel;
class GitHubRepositoryRowDelegate;
class SharedGitHubBrowser;
class VoskToolbarIconButton;

// One owner's repositories, for picking one to clone: the shared browser's
// repositories of exactly that login, in its order, with a search field
// ("Search " and the login) over them and "No Results" when a search leaves
// nothing. The rows are drawn, not built, so thousands scroll smoothly.
// Refresh (the bar's button or F5) loads the browser again and stays busy
// until that load ends. Choosing a row asks the host to open that
// repository; the page itself loads nothing. GUI thread only.
class GitHubOwnerRepositoriesView final : public QWidget {
    Q_OBJECT

public:
    // The shared browser belongs to the flow's host, which keeps it alive.
    GitHubOwnerRepositoriesView(SharedGitHubBrowser* browser, QString login, QWidget* parent = nullptr);
    ~GitHubOwnerRepositoriesView() override;

    const QString& login() const { return m_login; }
    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    GitHubRepositoryListModel* model() const { return m_model; }
    // Over the list while a search found nothing; null otherwise.
    ContentUnavailableView* noResults() const { return m_noResults; }
    VoskToolbarIconButton* refreshButton() const { return m_refresh; }
    bool isRefreshing() const { return m_isRefreshing; }

    // Loads the browser again unless this page's refresh still runs.
    void refresh();

signals:
    // The person chose the repository; the host pushes its page.
    void repositoryChosen(const vosk::GitHubRepository& repository);
    void refreshingChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> runRefresh();
    void choose(const QModelIndex& index);
    void followBrowser();
    void showRepositories();
    void showSearch(const QString& query);
    void setRefreshing(bool refreshing);
    void placeNoResults();

    QPointer<SharedGitHubBrowser> m_browser;
    QString m_login;
    bool m_isRefreshing = false;
    QMetaObject::Connection m_repositoriesConnection;

    QLineEdit* m_search;
    QListView* m_list;
    GitHubRepositoryListModel* m_model;
    GitHubRepositoryRowDelegate* m_delegate;
    QPointer<ContentUnavailableView> m_noResults;
    VoskToolbarIconButton* m_refresh;
};

} // namespace vosk
