#pragma once

#include "Core/ProjectFiles/ProjectFileSearchResultsContent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QStackedWidget;

namespace vosk {

class ContentUnavailableView;
class FilesList;
class FilesWaitingView;
class ProjectFilesSearchModel;
class SearchResultsListModel;

// The results of a folder screen's search, shown in place of its listing:
// "searching files..." until the first results, "Search Unavailable" with
// the reason, the matches (one row each, drawn only near the view), or "No
// Matches" with the query as typed. A folder result opens that folder's own
// screen, searching only below it; a file result opens the file. It only
// reads the search, which its folder screen owns. GUI thread only.
class ProjectFileSearchResultsView final : public QWidget {
    Q_OBJECT

public:
    ProjectFileSearchResultsView(QString projectID, QString rootURL, ProjectFilesSearchModel* search,
                                 QWidget* parent = nullptr);

    ProjectFileSearchResultsContent::Kind content() const { return m_content; }
    FilesList* list() const { return m_list; }
    ContentUnavailableView* unavailableView() const { return m_unavailable; }
    ContentUnavailableView* noMatchesView() const { return m_noMatches; }
    FilesWaitingView* searchingView() const { return m_searching; }

    // Opens the result in the row, as a tap does.
    void openResult(int row);

private:
    void showContent();

    QString m_projectID;
    QString m_rootURL;
    QPointer<ProjectFilesSearchModel> m_search;
    ProjectFileSearchResultsContent::Kind m_content = ProjectFileSearchResultsContent::Kind::searching;
    QStackedWidget* m_pages;
    FilesWaitingView* m_searching;
    ContentUnavailableView* m_unavailable;
    SearchResultsListModel* m_rows;
    FilesList* m_list;
    ContentUnavailableView* m_noMatches;
};

} // namespace vosk
