/*
 * Fills in the options of a directory view so that it starts at the project's root.
 */
#include "Screens/ProjectFiles/ProjectFilesBrowserContent.h"

#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"

namespace vosk::ProjectFilesBrowserContent {

ProjectFileDirectoryView* make(const QString& projectID, const QString& rootURL, bool showsRootAsCards,
                               duzudevi::ProjectsManager::ProjectList usedProjects)
{
    ProjectFileDirectoryView::Options options;
    options.projectID = projectID;
    options.rootURL = rootURL;
    // Root and shown directory are the same here, which makes this the top folder. The view gets
    // no parent, so the caller must place it.
    options.directoryURL = rootURL;
    options.showsAsCards = showsRootAsCards;
    options.isScreenRoot = true;
    options.usedProjects = std::move(usedProjects);
    return new ProjectFileDirectoryView(std::move(options));
}

} // namespace vosk::ProjectFilesBrowserContent
