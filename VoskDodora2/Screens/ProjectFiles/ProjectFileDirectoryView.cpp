/*
 * Joins a folder listing, a file search and a branch state into one screen with stacked pages.
 * Refresh triggers call loadItems, the listing answers by signals, and listingChanged fills the
 * row model before showContent picks the page. Search, loading and error changes go straight to
 * showContent, which reads the current state afresh each time. Opening a row goes through openRow
 * to a new page on the surrounding stack. The branch is loaded on the first show and refreshed by
 * the triggers.
 */
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"

#include "Core/ProjectFiles/FolderEntries.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/FolderAdditions/FolderAdditions.h"
#include "Screens/ProjectFiles/DirectoryBottomBar.h"
#include "Screens/ProjectFiles/DirectoryCardsView.h"
#include "Screens/ProjectFiles/DirectoryRefreshTriggers.h"
#include "Screens/ProjectFiles/DirectoryRowsModel.h"
#include "Screens/ProjectFiles/FilesBarSearchField.h"
#include "Screens/ProjectFiles/FilesList.h"
#include "Screens/FileDetail/FilesWaitingView.h"
#include "Screens/ProjectFiles/FolderHighlightBanner.h"
#include "Screens/ProjectFiles/ProjectFileDestinations.h"
#include "Screens/ProjectFiles/ProjectFileRowLabel.h"
#include "Screens/ProjectFiles/ProjectFileSearchResultsView.h"
#include "Screens/ProjectFiles/ProjectFilesNavigationTitleModifier.h"
#include "Screens/ProjectFiles/ProjectFilesSearchModifier.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Screens/ProjectFiles/UsedFolderRowLabel.h"
#include "Screens/ProjectFiles/UsedProjectsHeader.h"
#include "Screens/Repositories/BranchButton.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/ContentUnavailableView.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int headerInsetTop = 12;
constexpr int headerInsetBottom = 4;

ProjectFolderListing::Lister listerOf(const ProjectFileDirectoryView::Options& options)
{
    if (options.lister)
        return options.lister;
    return &FolderEntries::list;
}

// Makes the widget that the delegate draws for a row, without a parent, so the caller owns it. A
// row that is neither an entry nor a used project is taken to be the header above the used
// projects.
std::unique_ptr<QWidget> rowLabel(const DirectoryRowsModel::Row& row)
{
    if (const auto* item = std::get_if<ProjectFileSystemItem>(&row))
        return std::make_unique<ProjectFileRowLabel>(*item);
    if (const auto* project = std::get_if<DirectoryRowsModel::UsedProject>(&row)) {
        auto label = std::make_unique<UsedFolderRowLabel>(project->get(), ProjectIconStore::shared());
        label->setContentsMargins(0, FileEntryRow::insetY, 0, FileEntryRow::insetY);
        return label;
    }
    std::unique_ptr<QWidget> header(UsedProjectsHeader::make(nullptr));
    header->setContentsMargins(0, headerInsetTop, 0, headerInsetBottom);
    return header;
}

} // namespace

// Members are initialised in the order the header declares them, and several initialisers depend
// on it. makeEntriesView needs m_rows and m_pages, and it assigns m_rowsList or m_cards while
// m_entries is being initialised. Those two must stay declared before m_entries, or their null
// defaults would overwrite what it stored.
ProjectFileDirectoryView::ProjectFileDirectoryView(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_resolvedHighlight(m_options.highlightedURL ? ProjectFileLocation::resolved(*m_options.highlightedURL)
                                                   : std::nullopt)
    , m_listing(new ProjectFolderListing(m_options.rootURL, m_options.directoryURL, m_options.highlightedURL,
                                         listerOf(m_options), this))
    , m_search(new ProjectFilesSearchModel(m_options.directoryURL, this))
    , m_branchState(new ProjectBranchState(this))
    , m_rows(new DirectoryRowsModel(m_options.usedProjects,
                                    [this](const ProjectFileSystemItem& item) { return isHighlighted(item); }, this))
    , m_pages(new QStackedWidget(this))
    , m_loading(new FilesWaitingView(QStringLiteral("loading files..."), m_pages))
    , m_error(new ContentUnavailableView(QStringLiteral("Could Not Read Folder"),
                                         QStringLiteral("exclamationmark.triangle"), QString(), m_pages))
    , m_empty(new ContentUnavailableView(QStringLiteral("Empty Folder"), QStringLiteral("folder"),
                                         QStringLiteral("This folder has no subfolders or files."), m_pages))
    , m_entries(makeEntriesView())
    , m_results(new ProjectFileSearchResultsView(m_options.projectID, m_options.rootURL, m_search, m_pages))
    , m_bar(new DirectoryBottomBar(m_options.isScreenRoot, searchPrompt(), m_branchState,
                                   [this](FolderAddition addition) {
                                       // m_additions is made after the bar and stays null at a
                                       // project's top, so it is read when an addition is chosen,
                                       // not when the lambda is made.
                                       if (m_additions)
                                           m_additions->setAddition(addition);
                                   },
                                   this))
{
    // The casts give the braced list a single element type; m_entries is already a QWidget
    // pointer.
    for (QWidget* page : {static_cast<QWidget*>(m_loading), static_cast<QWidget*>(m_error),
                          static_cast<QWidget*>(m_empty), m_entries, static_cast<QWidget*>(m_results)})
        m_pages->addWidget(page);
    // Owned by the screen: its triggers end with it.
    new DirectoryRefreshTriggers(this, {m_options.projectID, m_options.rootURL, m_options.directoryURL}, m_branchState,
                                 [this] { loadItems(); }, [this] { refreshBranch(); });
    // A finished addition lists the folder again through loadItems, the same path as a refresh
    // trigger.
    if (!m_options.isScreenRoot)
        m_additions = new FolderAdditions(this, m_options.directoryURL, [this] { loadItems(); });
    ProjectFilesSearchModifier::attach(*m_bar->searchField(), *m_search);
    ProjectFilesNavigationTitleModifier::apply(this, duzudevi::Paths::lastComponent(m_options.directoryURL),
                                               m_options.displaysNavigationTitle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // True only when the folder being listed is itself the highlighted place; a highlighted entry
    // inside it is marked in the rows instead.
    if (isHighlighted(m_options.directoryURL)) {
        m_banner = new FolderHighlightBanner(duzudevi::Paths::lastComponent(m_options.directoryURL), this);
        layout->addWidget(m_banner);
    }
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_bar);

    // Only a change of items rebuilds the rows; the next three signals just choose the page again.
    connect(m_listing, &ProjectFolderListing::itemsChanged, this, &ProjectFileDirectoryView::listingChanged);
    connect(m_listing, &ProjectFolderListing::isLoadingChanged, this, &ProjectFileDirectoryView::showContent);
    connect(m_listing, &ProjectFolderListing::errorMessageChanged, this, &ProjectFileDirectoryView::showContent);
    connect(m_search, &ProjectFilesSearchModel::searchTextChanged, this, &ProjectFileDirectoryView::showContent);
    connect(m_branchState, &ProjectBranchState::headChanged, this, &ProjectFileDirectoryView::showLock);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this,
            &ProjectFileDirectoryView::showLock);
    // Chooses the first page from the initial state, since no signal has arrived yet.
    showContent();
}

QString ProjectFileDirectoryView::searchPrompt() const
{
    if (m_options.isScreenRoot)
        return QStringLiteral("Search files");
    return QStringLiteral("Search ") + duzudevi::Paths::lastComponent(m_options.directoryURL);
}

// Compares through ProjectFileLocation on each call, which suits the single test of the folder;
// rows use the other overload.
bool ProjectFileDirectoryView::isHighlighted(const QString& url) const
{
    return m_options.highlightedURL && ProjectFileLocation::isSame(url, *m_options.highlightedURL);
}

bool ProjectFileDirectoryView::isHighlighted(const ProjectFileSystemItem& item) const
{
    // Plain comparisons with the place resolved in the constructor keep this cheap for long
    // listings. Either the entry's target or its own url may match, and without a resolved
    // highlight no entry is marked.
    return m_resolvedHighlight && (item.target == *m_resolvedHighlight || item.url == *m_resolvedHighlight);
}

// Returns nothing to the caller: the result comes through the listing's signals.
void ProjectFileDirectoryView::loadItems()
{
    m_listing->reload();
}

void ProjectFileDirectoryView::openRow(int row)
{
    // Guards against a row number that no longer exists, such as one kept from before a shorter
    // listing.
    if (row < 0 || row >= m_rows->rowCount())
        return;
    const DirectoryRowsModel::Row& opened = m_rows->row(row);
    QWidget* page = nullptr;
    if (const auto* item = std::get_if<ProjectFileSystemItem>(&opened)) {
        // The entry's resolved place: the one its containment check passed for.
        page = item->isDirectory ? ProjectFileDestinations::folder(m_options.projectID, m_options.rootURL, item->target)
                                 : ProjectFileDestinations::file(m_options.rootURL, item->target);
    } else if (const auto* project = std::get_if<DirectoryRowsModel::UsedProject>(&opened)) {
        page = ProjectFileDestinations::usedProject(**project);
    }
    // The header row leaves page null, so opening it does nothing.
    if (page)
        ProjectFileDestinations::push(this, page);
}

void ProjectFileDirectoryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page is shown again each time the user comes back to it; the flag keeps the load to the
    // first time. It is set before the launch, so a later show cannot start a second load.
    if (m_branchLoaded)
        return;
    m_branchLoaded = true;
    // The top of a project follows no repository of its own.
    std::optional<QString> folder;
    if (!m_options.isScreenRoot)
        folder = m_options.directoryURL;
    // The lambda holds the state pointer and a copy of folder, not the view. An empty folder tells
    // the state that there is no folder to follow.
    duzudevi::launchTask(m_branchState, QStringLiteral("loadBranch"),
                         [state = m_branchState, folder] { return state->load(folder); });
}

// Runs during member initialisation, so it may use only members declared before m_entries. It
// makes one layout and leaves the other pointer null, which listingChanged and scrollToHighlighted
// test to tell which is in use.
QWidget* ProjectFileDirectoryView::makeEntriesView()
{
    if (m_options.showsAsCards) {
        m_cards = new DirectoryCardsView(m_rows, m_pages);
        connect(m_cards, &DirectoryCardsView::rowOpened, this, &ProjectFileDirectoryView::openRow);
        return m_cards;
    }
    // The delegate's callback captures the model alone, so drawing a row does not go through this
    // view.
    DirectoryRowsModel* rows = m_rows;
    m_rowsList = new FilesList(
        m_rows, new RowLabelDelegate([rows](const QModelIndex& index) { return rowLabel(rows->row(index.row())); }),
        m_pages);
    connect(m_rowsList, &FilesList::rowOpened, this, &ProjectFileDirectoryView::openRow);
    return m_rowsList;
}

void ProjectFileDirectoryView::listingChanged()
{
    // Labels belong to row numbers, so the old ones are dropped before the new items arrive;
    // otherwise row 3 could be drawn with the label of the entry that used to be there.
    if (m_rowsList)
        m_rowsList->rowDelegate()->forgetLabels();
    m_rows->setItems(m_listing->items());
    // Called after setItems, so that listeners of contentChanged find the new rows in the model.
    showContent();
    // After the list has taken the new rows.
    QTimer::singleShot(0, this, &ProjectFileDirectoryView::scrollToHighlighted);
}

void ProjectFileDirectoryView::showContent()
{
    // The fields are filled by position, so their order must match State. Search text that yields
    // no tokens counts as no search and leaves the listing in view.
    const ProjectFileDirectoryContent::State state{
        !ProjectFilesSearchModel::queryTokens(m_search->searchText()).isEmpty(), m_listing->isLoading(),
        m_listing->errorMessage().has_value(), !m_listing->items().empty(), !m_options.usedProjects.empty()};
    m_content = ProjectFileDirectoryContent::kindFor(state);
    using ProjectFileDirectoryContent::Kind;
    switch (m_content) {
    case Kind::searchResults:
        m_pages->setCurrentWidget(m_results);
        break;
    case Kind::loading:
        m_pages->setCurrentWidget(m_loading);
        break;
    case Kind::error:
        // Dereferencing the message relies on kindFor answering error only when the state says
        // that a message exists.
        m_error->descriptionLabel()->setText(*m_listing->errorMessage());
        m_pages->setCurrentWidget(m_error);
        break;
    case Kind::entries:
        m_pages->setCurrentWidget(m_entries);
        break;
    case Kind::empty:
        m_pages->setCurrentWidget(m_empty);
        break;
    }
    // Sent on every call, even when the same page stays in front, because its rows or message may
    // have changed.
    emit contentChanged();
}

void ProjectFileDirectoryView::scrollToHighlighted()
{
    // A negative row means that nothing listed is highlighted, and the scroll position is left
    // alone. This runs after each change of the items, so a refresh that changes them centres the
    // marked row again.
    const int row = m_rows->firstHighlightedRow();
    if (row < 0)
        return;
    if (m_rowsList) {
        // Selected for assistive technology; the delegate draws the mark.
        m_rowsList->selectionModel()->select(m_rows->index(row), QItemSelectionModel::ClearAndSelect);
        m_rowsList->centreOn(row);
    } else {
        // Reached only without a row list, and then makeEntriesView has made the cards.
        m_cards->centreOn(row);
    }
}

void ProjectFileDirectoryView::refreshBranch()
{
    duzudevi::launchTask(m_branchState, QStringLiteral("refreshBranch"),
                         [state = m_branchState] { return state->refresh(); });
}

// Runs when the branch head or the set of running chats changes. The bar may have no branch
// button, and then there is nothing to lock; otherwise the lock follows whether a running chat
// reaches this folder.
void ProjectFileDirectoryView::showLock()
{
    if (BranchButton* branch = m_bar->branchButton())
        branch->setLocked(RunningChats::shared().runningChatReaches(m_options.directoryURL, std::nullopt));
}

} // namespace vosk
