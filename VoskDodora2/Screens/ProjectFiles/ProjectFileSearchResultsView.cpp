/*
 * Shows one of four stacked pages for the state of a shared search model. Each change the model
 * signals runs showContent, which works out the state afresh and turns to the matching page, so no
 * page keeps search state of its own. The rows come from a list model over the same search and are
 * drawn by labels made on demand. Opening a row goes through openResult, which pushes a folder or
 * file page. The search is held weakly, and both methods do nothing once it is gone.
 */
#include "Screens/ProjectFiles/ProjectFileSearchResultsView.h"

#include "Core/ProjectFiles/ProjectFileSearchResultsContent.h"
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Screens/ProjectFiles/FilesList.h"
#include "Screens/FileDetail/FilesWaitingView.h"
#include "Screens/ProjectFiles/ProjectFileDestinations.h"
#include "Screens/ProjectFiles/ProjectFileSearchRowLabel.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Screens/ProjectFiles/SearchResultsListModel.h"
#include "Views/Controls/ContentUnavailableView.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vosk {

// The stack is declared before its pages and the list model before the list, because each is
// handed to the later ones while the members are initialised.
ProjectFileSearchResultsView::ProjectFileSearchResultsView(QString projectID, QString rootURL,
                                                           ProjectFilesSearchModel* search, QWidget* parent)
    : QWidget(parent)
    , m_projectID(std::move(projectID))
    , m_rootURL(std::move(rootURL))
    , m_search(search)
    , m_pages(new QStackedWidget(this))
    , m_searching(new FilesWaitingView(QStringLiteral("searching files..."), m_pages))
    , m_unavailable(new ContentUnavailableView(QStringLiteral("Search Unavailable"),
                                               QStringLiteral("exclamationmark.triangle"), QString(), m_pages))
    , m_rows(new SearchResultsListModel(search, this))
    , m_list(new FilesList(m_rows,
                           new RowLabelDelegate([search](const QModelIndex& index) -> std::unique_ptr<QWidget> {
                               return std::make_unique<ProjectFileSearchRowLabel>(
                                   search->result(std::size_t(index.row())));
                           }),
                           m_pages))
    , m_noMatches(new ContentUnavailableView(QStringLiteral("No Matches"), QStringLiteral("magnifyingglass"), QString(),
                                             m_pages))
{
    for (QWidget* page : {static_cast<QWidget*>(m_searching), static_cast<QWidget*>(m_unavailable),
                          static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_noMatches)})
        m_pages->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    connect(m_list, &FilesList::rowOpened, this, &ProjectFileSearchResultsView::openResult);
    // The list model connected to this signal in its own constructor, so its rows are already
    // reset when showContent turns to the list.
    connect(search, &ProjectFilesSearchModel::resultsChanged, this, &ProjectFileSearchResultsView::showContent);
    connect(search, &ProjectFilesSearchModel::isIndexingChanged, this, &ProjectFileSearchResultsView::showContent);
    connect(search, &ProjectFilesSearchModel::errorMessageChanged, this, &ProjectFileSearchResultsView::showContent);
    // The query matters even when the kind of page stays the same: going from "ab" to "abc" with
    // no match for either must still renew the text under "No Matches".
    connect(search, &ProjectFilesSearchModel::searchTextChanged, this, &ProjectFileSearchResultsView::showContent);
    // Shows the right page at once when the view is made for a search that is already running or
    // finished.
    showContent();
}

void ProjectFileSearchResultsView::openResult(int row)
{
    // A row may be out of date by the time it is opened; with 3 results, row 3 or -1 is ignored.
    if (!m_search || row < 0 || std::size_t(row) >= m_search->resultCount())
        return;
    const ProjectFileSearchResult& result = m_search->result(std::size_t(row));
    // A folder page also needs the project's ID; both pages get the root, not the searched folder.
    QWidget* page = result.isDirectory ? ProjectFileDestinations::folder(m_projectID, m_rootURL, result.url)
                                       : ProjectFileDestinations::file(m_rootURL, result.url);
    ProjectFileDestinations::push(this, page);
}

void ProjectFileSearchResultsView::showContent()
{
    if (!m_search)
        return;
    using ProjectFileSearchResultsContent::Kind;
    m_content = ProjectFileSearchResultsContent::kindFor(
        {m_search->isIndexing(), m_search->resultCount() > 0, m_search->errorMessage().has_value()});
    switch (m_content) {
    case Kind::searching:
        m_pages->setCurrentWidget(m_searching);
        break;
    case Kind::unavailable:
        // Dereferencing the message relies on kindFor choosing this kind only when the error flag
        // passed to it was true.
        m_unavailable->descriptionLabel()->setText(*m_search->errorMessage());
        m_pages->setCurrentWidget(m_unavailable);
        break;
    case Kind::results:
        m_pages->setCurrentWidget(m_list);
        break;
    case Kind::noMatches:
        m_noMatches->descriptionLabel()->setText(m_search->searchText());
        m_pages->setCurrentWidget(m_noMatches);
        break;
    }
}

} // namespace vosk
