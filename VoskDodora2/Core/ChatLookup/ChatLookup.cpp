/*
 * Answers where a chat may work by joining the chat store's record of a thread with the projects
 * manager's knowledge of its project. The manager has to be set first; until then a scope starts
 * from an empty base and no project is found. An installed folder lookup takes precedence over the
 * manager, but only for the project folder, not for the scope or the project. The manager is
 * reached on the main thread alone, while the lookup sits behind its own mutex.
 */
#include "Core/ChatLookup/ChatLookup.h"

#include "Configuration/Vidiv.h"
#include "Foundation/MainThread.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <QDir>
#include <QPointer>

#include <mutex>

namespace vosk::ChatLookup {

namespace {

using duzudevi::ProjectModel;

// The chat store and the projects manager live on the GUI thread: a tool
// call on a tool batch's thread hops there before it asks.
void assertOnMainThread()
{
    Q_ASSERT(duzudevi::isOnMainThread());
}

QPointer<duzudevi::ProjectsManager>& heldManager()
{
    // The weak pointer turns null when the manager is destroyed, so later calls see no manager
    // instead of a dangling one.
    static QPointer<duzudevi::ProjectsManager> manager;
    return manager;
}

struct InstalledFolderLookup {
    std::mutex mutex;
    ProjectFolderLookup lookup;
};

InstalledFolderLookup& installedFolderLookup()
{
    static InstalledFolderLookup installed;
    return installed;
}

} // namespace

std::optional<QString> folderOf(const duzudevi::ProjectModel& project)
{
    // An empty path is turned into an absent one, so callers need to test only for absence.
    if (project.path().isEmpty())
        return std::nullopt;
    return project.path();
}

void setProjectsManager(duzudevi::ProjectsManager* manager)
{
    assertOnMainThread();
    heldManager() = manager;
}

duzudevi::ProjectsManager* projectsManager()
{
    assertOnMainThread();
    return heldManager().data();
}

duzudevi::AgentScope scope(const QString& threadID)
{
    assertOnMainThread();
    duzudevi::AgentScope base;
    if (duzudevi::ProjectsManager* manager = projectsManager()) {
        const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(threadID);
        // An unknown thread is treated like a chat without a project: the manager is asked for the
        // scope of no project.
        base = manager->scope(thread ? thread->projectID : std::nullopt);
    }
    std::optional<QString> scratchpad;
    if (const std::optional<QString> folder = chatFolder(threadID))
        scratchpad = duzudevi::Paths::appending(*folder, QStringLiteral("scratchpad"));
    // The base scope is rebuilt rather than changed, because the scratchpad goes in through the
    // constructor.
    duzudevi::AgentScope scope(base.root(), base.usedFolders(), scratchpad, base.reachesEverywhere());
    // The folder resolutions are no constructor argument; without this line the rebuilt scope
    // would lose those of the base.
    scope.setFolderResolutions(base.folderResolutions());
    return scope;
}

std::optional<QString> chatFolder(const QString& threadID)
{
    assertOnMainThread();
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(threadID);
    // A run "r1" whose parent is thread "c1" gets the folder of "c1"; a thread unknown to the
    // store keeps its own id.
    const QString id = thread && thread->parent ? thread->parent->threadID : threadID;
    const std::optional<QString> chats = duzudevi::Vidiv::chatsDirectory();
    // Creates the common chats folder if needed, and succeeds when it already exists. The chat's
    // own folder is only named here, not created.
    if (!chats || !QDir().mkpath(*chats))
        return std::nullopt;
    return duzudevi::Paths::appending(*chats, id);
}

std::shared_ptr<ProjectModel> project(const QString& threadID)
{
    assertOnMainThread();
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(threadID);
    duzudevi::ProjectsManager* manager = projectsManager();
    if (!thread || !thread->projectID || !manager)
        return nullptr;
    return manager->project(*thread->projectID);
}

std::optional<QString> projectFolder(const QString& threadID)
{
    ProjectFolderLookup lookup;
    {
        // The lookup is copied under the lock and called after its release, so a lookup that
        // installs another one does not deadlock on this mutex.
        const std::scoped_lock guard(installedFolderLookup().mutex);
        lookup = installedFolderLookup().lookup;
    }
    if (lookup)
        return lookup(threadID);
    const std::shared_ptr<ProjectModel> found = project(threadID);
    if (!found)
        return std::nullopt;
    return folderOf(*found);
}

void setProjectFolderLookup(ProjectFolderLookup lookup)
{
    const std::scoped_lock guard(installedFolderLookup().mutex);
    installedFolderLookup().lookup = std::move(lookup);
}

} // namespace vosk::ChatLookup
