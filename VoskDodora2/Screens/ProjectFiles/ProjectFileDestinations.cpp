/*
 * Builds the pages that files screens open and puts them on the caller's navigation stack. The
 * folder, file and usedProject functions only create a page without a parent, and push then takes
 * it over. A caller therefore makes a page and passes it straight to push.
 */
#include "Screens/ProjectFiles/ProjectFileDestinations.h"

#include "Core/ProjectFiles/ProjectFolderCards.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectModel.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationStack.h"

namespace vosk::ProjectFileDestinations {

// Takes ownership of the page in both outcomes: after false the pointer is dangling and must not
// be used.
bool push(QWidget* from, QWidget* page)
{
    NavigationStack* stack = NavigationStack::of(from);
    // After a first push the new page is on top, so a second call from the same screen fails this
    // test.
    if (!stack || stack->pageHolding(from) != stack->topPage()) {
        delete page;
        return false;
    }
    stack->push(page);
    return true;
}

QWidget* folder(const QString& projectID, const QString& rootURL, const QString& folderURL)
{
    ProjectFileDirectoryView::Options options;
    options.projectID = projectID;
    options.rootURL = rootURL;
    options.directoryURL = folderURL;
    options.displaysNavigationTitle = true;
    return new ProjectFileDirectoryView(std::move(options));
}

QWidget* file(const QString& rootURL, const QString& fileURL)
{
    return new ProjectFileDetailView(rootURL, fileURL);
}

// Root and listed folder are the same here, yet isScreenRoot keeps its default of false, so the
// page gets the branch and "Add" parts.
QWidget* usedProject(const duzudevi::ProjectModel& project)
{
    const std::optional<QString> url = project.url();
    if (!url || url->isEmpty())
        return new ContentUnavailableView(QStringLiteral("Folder Unavailable"), QStringLiteral("folder"), QString());
    ProjectFileDirectoryView::Options options;
    options.projectID = project.id();
    options.rootURL = *url;
    options.directoryURL = *url;
    options.displaysNavigationTitle = true;
    options.showsAsCards = ProjectFolderCards::showsAsCards(project.layout());
    return new ProjectFileDirectoryView(std::move(options));
}

} // namespace vosk::ProjectFileDestinations
