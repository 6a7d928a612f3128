/*
 * Wraps either a file's detail page or a folder's listing in one page, chosen by the target's
 * isDirectory. The constructor builds just one of the two and leaves the other pointer null. For a
 * file, later changes to the inner page's navigation item are carried to this page's item.
 */
#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ProjectFiles/LinkedFolderListing.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectModel.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Views/Controls/NavigationItem.h"

#include <QVBoxLayout>

namespace vosk {

namespace {

// A chat without a project gives an empty ID, which the folder screen takes as belonging to no
// project.
QString projectIDOf(const QString& chatID)
{
    const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID);
    return project ? project->id() : QString();
}

} // namespace

ProjectFileLinkDestination::ProjectFileLinkDestination(ChatFileTarget target, QString chatID, QWidget* parent)
    : QWidget(parent), m_target(std::move(target)), m_chatID(std::move(chatID))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_target.isDirectory) {
        NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(m_target.url));
        m_detail = new ProjectFileDetailView(m_target.rootURL, m_target.url, this);
        layout->addWidget(m_detail);
        connect(NavigationItem::of(m_detail), &NavigationItem::changed, this, &ProjectFileLinkDestination::showDetailBar);
        // Copies what the detail page set up in its own constructor, before the connection
        // existed.
        showDetailBar();
        return;
    }
    ProjectFileDirectoryView::Options options;
    options.projectID = projectIDOf(m_chatID);
    options.rootURL = m_target.rootURL;
    options.directoryURL = LinkedFolderListing::folderToList(m_target.rootURL, m_target.url);
    // The link's own place is kept even when its parent is listed: with root /p and link /p/src,
    // /p is listed and src marked.
    options.highlightedURL = m_target.url;
    // The stack reads this page's title: the name of the folder listed.
    NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(options.directoryURL));
    m_directory = new ProjectFileDirectoryView(std::move(options), this);
    layout->addWidget(m_directory);
}

void ProjectFileLinkDestination::showDetailBar()
{
    NavigationItem::of(this)->carry(*NavigationItem::of(m_detail));
}

} // namespace vosk
