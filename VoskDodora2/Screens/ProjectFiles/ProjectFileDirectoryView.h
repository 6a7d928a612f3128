#pragma once

#include "Core/ProjectFiles/ProjectFileDirectoryContent.h"
#include "Core/ProjectFiles/ProjectFolderListing.h"
#include "Projects/ProjectsManager.h"

#include <QString>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace vosk {

class ContentUnavailableView;
class DirectoryBottomBar;
class DirectoryCardsView;
class DirectoryRowsModel;
class FilesList;
class FilesWaitingView;
class FolderAdditions;
class ProjectBranchState;
class ProjectFileSearchResultsView;
class ProjectFilesSearchModel;

// The screen of one folder of a project: its entries as rows (or, at a
// project top that holds repositories, as cards), then the projects this one
// uses; "loading files..." until the first listing answers, "Could Not Read
// Folder" with the reason, or "Empty Folder". While the search field holds a
// word it shows the search results instead, and the listing goes on being
// kept current behind them. It marks and scrolls to one entry when opened
// for a chat's link, or shows a banner when that entry is the folder itself.
// Below a project's top its bar holds the branch chip, the "Add" menu (which
// adds to this folder and then lists it again) and the search field; at the
// top only the field. Opening an entry pushes its screen onto the stack
// that holds this one. The screen owns its listing, its search, its branch
// state and its refresh triggers; all end with it. GUI thread only.
class ProjectFileDirectoryView final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Empty when the folder belongs to no project.
        QString projectID;
        QString rootURL;
        QString directoryURL;
        // False only at a project's top, whose host has its own title.
        bool displaysNavigationTitle = false;
        bool showsAsCards = false;
        // A project's top: no branch, no "Add" menu, the prompt "Search files".
        bool isScreenRoot = false;
        duzudevi::ProjectsManager::ProjectList usedProjects;
        // The entry to mark and scroll to (a chat link's target).
        std::optional<QString> highlightedURL;
        // Lists the folder; FolderEntries::list when none is given.
        ProjectFolderListing::Lister lister;
    };

    explicit ProjectFileDirectoryView(Options options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    ProjectFileDirectoryContent::Kind content() const { return m_content; }
    QString searchPrompt() const;
    // Whether the place is the one to mark (the places compared, links resolved).
    bool isHighlighted(const QString& url) const;
    // The same for a listed entry, from the place its listing resolved.
    bool isHighlighted(const ProjectFileSystemItem& item) const;

    ProjectFolderListing* listing() const { return m_listing; }
    ProjectFilesSearchModel* searchModel() const { return m_search; }
    ProjectBranchState* branchState() const { return m_branchState; }
    // Null at a project's top.
    FolderAdditions* folderAdditions() const { return m_additions; }

    DirectoryRowsModel* rowsModel() const { return m_rows; }
    // Exactly one of the two layouts is made.
    FilesList* rowsList() const { return m_rowsList; }
    DirectoryCardsView* cardsView() const { return m_cards; }
    // Null unless the folder itself is the highlighted place.
    QWidget* banner() const { return m_banner; }
    FilesWaitingView* loadingView() const { return m_loading; }
    ContentUnavailableView* errorView() const { return m_error; }
    ContentUnavailableView* emptyView() const { return m_empty; }
    ProjectFileSearchResultsView* searchResultsView() const { return m_results; }
    DirectoryBottomBar* bottomBar() const { return m_bar; }

    // Lists the folder again (every refresh trigger comes here).
    void loadItems();
    // Opens the entry or used project of the row, as a tap does.
    void openRow(int row);

signals:
    // The shown content changed (after a listing, a search or a failure).
    void contentChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeEntriesView();
    void listingChanged();
    void showContent();
    void scrollToHighlighted();
    void refreshBranch();
    void showLock();

    Options m_options;
    // The highlighted place resolved once, for testing every entry.
    std::optional<QString> m_resolvedHighlight;
    ProjectFolderListing* m_listing;
    ProjectFilesSearchModel* m_search;
    ProjectBranchState* m_branchState;
    FolderAdditions* m_additions = nullptr;
    DirectoryRowsModel* m_rows;
    FilesList* m_rowsList = nullptr;
    DirectoryCardsView* m_cards = nullptr;
    QWidget* m_banner = nullptr;
    QStackedWidget* m_pages;
    FilesWaitingView* m_loading;
    ContentUnavailableView* m_error;
    ContentUnavailableView* m_empty;
    QWidget* m_entries;
    ProjectFileSearchResultsView* m_results;
    DirectoryBottomBar* m_bar;
    ProjectFileDirectoryContent::Kind m_content = ProjectFileDirectoryContent::Kind::loading;
    bool m_branchLoaded = false;
};

} // namespace vosk
