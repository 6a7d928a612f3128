/*
 * Holds process-wide hooks through which other code reaches the chats without owning them. A
 * folder lookup asks the installed function first, and otherwise goes from chat ID to stored
 * thread, to project ID, to project, to its path. The two installed functions are guarded by one
 * mutex; the projects manager is not, and relies on the main thread.
 */
#include "Chats/ChatLookup.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <QPointer>

#include <mutex>

namespace vosk::ChatLookup {

namespace {

struct Installed {
    std::mutex mutex;
    std::function<void()> stop;
    ProjectFolderLookup projectFolder;
};

Installed& installed()
{
    static Installed shared;
    return shared;
}

QPointer<duzudevi::ProjectsManager>& projects()
{
    static QPointer<duzudevi::ProjectsManager> manager;
    return manager;
}

} // namespace

void stopAllWork()
{
    // Copied under the lock and called after it is released: the mutex is not recursive, so a
    // function that installed another one while running would otherwise deadlock.
    std::function<void()> stop;
    {
        std::scoped_lock lock(installed().mutex);
        stop = installed().stop;
    }
    if (stop)
        stop();
}

void setStopAllWork(std::function<void()> stop)
{
    std::scoped_lock lock(installed().mutex);
    installed().stop = std::move(stop);
}

void setProjectsManager(duzudevi::ProjectsManager* manager)
{
    projects() = manager;
}

duzudevi::ProjectsManager* projectsManager()
{
    return projects().data();
}

std::shared_ptr<duzudevi::ProjectModel> project(const QString& chatID)
{
    duzudevi::ProjectsManager* manager = projectsManager();
    if (!manager)
        return nullptr;
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(chatID);
    if (!thread || !thread->projectID)
        return nullptr;
    return manager->project(*thread->projectID);
}

std::optional<QString> projectFolder(const QString& chatID)
{
    ProjectFolderLookup lookup;
    {
        std::scoped_lock lock(installed().mutex);
        lookup = installed().projectFolder;
    }
    // An installed lookup has the last word: when it finds no folder, the projects are not tried.
    if (lookup)
        return lookup(chatID);
    const std::shared_ptr<duzudevi::ProjectModel> found = project(chatID);
    if (!found || found->path().isEmpty())
        return std::nullopt;
    return found->path();
}

void setProjectFolderLookup(ProjectFolderLookup lookup)
{
    std::scoped_lock lock(installed().mutex);
    installed().projectFolder = std::move(lookup);
}

} // namespace vosk::ChatLookup
