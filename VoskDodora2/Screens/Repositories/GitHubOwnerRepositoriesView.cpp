/*
 * Lists one owner's repositories from the shared browser, with search, refresh and a choice
 * signal. Data flows from the browser through showRepositories() into the model, and showSearch()
 * then applies the query and puts up or removes the overlay for an empty result. followBrowser()
 * moves the subscription whenever the shared browser is replaced. A refresh runs as a coroutine
 * that may outlive the page, so it holds guarded pointers across its wait.
 */
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"

#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Repositories/GitHubRepositoryListModel.h"
#include "Screens/Repositories/GitHubRepositoryRowDelegate.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Foundation/TaskLauncher.h"

#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

namespace vosk {

GitHubOwnerRepositoriesView::GitHubOwnerRepositoriesView(SharedGitHubBrowser* browser, QString login, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_login(std::move(login))
{
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search ") + m_login);
    m_search->setClearButtonEnabled(true);
    m_model = new GitHubRepositoryListModel(this);
    // The delegate gets the clock function itself, not a time read once, so it can ask for the
    // current time when it needs it.
    m_delegate = new GitHubRepositoryRowDelegate(&duzudevi::Date::now, this);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With tracking on, the list receives mouse moves while no button is pressed.
    m_list->setMouseTracking(true);
    m_list->setAccessibleName(m_login);
    m_refresh = new VoskToolbarIconButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), false, false,
                                          true, false, [this] { refresh(); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(8);
    column->addWidget(m_search);
    column->addWidget(m_list, 1);

    NavigationItem* item = NavigationItem::of(this);
    item->setTitle(m_login);
    item->setTrailing({m_refresh});

    connect(m_search, &QLineEdit::textChanged, this, &GitHubOwnerRepositoriesView::showSearch);
    connect(m_list, &QListView::clicked, this, &GitHubOwnerRepositoriesView::choose);
    // A double click would activate as well; Return opens the current row.
    auto* openKey = new QShortcut(QKeySequence(Qt::Key_Return), m_list);
    // Active only while the list itself has focus, so Return typed in the search field opens
    // nothing.
    openKey->setContext(Qt::WidgetShortcut);
    connect(openKey, &QShortcut::activated, this, [this] { choose(m_list->currentIndex()); });
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // Works wherever the focus is within the page, the search field included.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, &GitHubOwnerRepositoriesView::refresh);
    if (m_browser)
        connect(m_browser, &SharedGitHubBrowser::browserReplaced, this, &GitHubOwnerRepositoriesView::followBrowser);
    // Runs last because it fills the model and reads the search field, which must exist by then.
    followBrowser();
}

GitHubOwnerRepositoriesView::~GitHubOwnerRepositoriesView() = default;

void GitHubOwnerRepositoriesView::refresh()
{
    if (m_isRefreshing || !m_browser)
        return;
    // Marked busy before the task is launched, so a second call made meanwhile returns at the
    // check above.
    setRefreshing(true);
    duzudevi::launchTask(this, QStringLiteral("refreshGitHubOwnerRepositories"), [this] { return runRefresh(); });
}

QCoro::Task<> GitHubOwnerRepositoriesView::runRefresh()
{
    const QPointer<GitHubOwnerRepositoriesView> self(this);
    // The browser may be replaced meanwhile; the refresh waits for the one it asked.
    const QPointer<GitHubRepositoryBrowser> browser(m_browser->browser());
    co_await browser->refresh();
    // The page may have been deleted during the wait, so its members are touched only if it still
    // exists.
    if (self)
        setRefreshing(false);
}

void GitHubOwnerRepositoriesView::choose(const QModelIndex& index)
{
    // With no current row, Return passes an invalid index, which chooses nothing.
    if (index.isValid())
        emit repositoryChosen(m_model->repositoryAt(index.row()));
}

void GitHubOwnerRepositoriesView::followBrowser()
{
    // Drops the previous browser's signal, so a replaced browser that still lives cannot refill
    // the list. On the first call the connection is empty and this does nothing.
    disconnect(m_repositoriesConnection);
    if (m_browser)
        m_repositoriesConnection = connect(m_browser->browser(), &GitHubRepositoryBrowser::repositoriesChanged, this,
                                           &GitHubOwnerRepositoriesView::showRepositories);
    showRepositories();
}

void GitHubOwnerRepositoriesView::showRepositories()
{
    m_model->setRepositories(m_browser ? m_browser->browser()->repositoriesOwnedBy(m_login)
                                       : std::vector<GitHubRepository>());
    // Goes through the search again, so that new repositories are filtered by the text already
    // typed and the overlay matches them.
    showSearch(m_search->text());
}

void GitHubOwnerRepositoriesView::showSearch(const QString& query)
{
    m_model->setQuery(query);
    // The overlay is rebuilt for each query because its title quotes the text. Deleting it also
    // nulls the guarded pointer, so noResults() gives null when the search has matches.
    delete m_noResults;
    if (!m_model->searchFoundNothing())
        return;
    m_noResults = new ContentUnavailableView(QStringLiteral("No Results for “") + query + QStringLiteral("”"),
                                             QStringLiteral("magnifyingglass"),
                                             QStringLiteral("Check the spelling or try a new search."), m_list);
    placeNoResults();
    // A child added to a widget that is already visible stays hidden until it is shown explicitly.
    m_noResults->show();
}

void GitHubOwnerRepositoriesView::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    // Changes only the loading flag in a copy of the button's fields, which leaves its title,
    // symbol and the rest as they were.
    VoskToolbarIconButton::Fields fields = m_refresh->fields();
    fields.isLoading = refreshing;
    m_refresh->setFields(fields);
    emit refreshingChanged();
}

void GitHubOwnerRepositoriesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNoResults();
}

void GitHubOwnerRepositoriesView::placeNoResults()
{
    // The overlay is a child of the list, so the list's own rectangle, starting at 0, 0, covers it
    // exactly.
    if (m_noResults)
        m_noResults->setGeometry(m_list->rect());
}

} // namespace vosk
