#include "Core/WorkRemoval/WorkRemoval.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Configuration/Vidiv.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/BackgroundWork.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/SiteTakedowns.h"
#include "Foundation/MainThread.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/RunConfiguration/AssetNamespace.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Shell/ShellSessions.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Storage/ChatStore.h"
#include "Core/Workspace/ThreadScreens.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace vosk::WorkRemoval {

namespace {

using ChatLookup::folderOf;
using duzudevi::ProjectModel;

// What removal stops lives on the GUI thread.
void assertOnMainThread()
{
    Q_ASSERT(duzudevi::isOnMainThread());
}

// The namespaces the iOS runs clear folders by; one that cannot name a
// single folder is left out, so a hand-edited file never reaches a path.
QStringList assetNamespaces(const QString& projectFolder)
{
    QStringList namespaces;
    for (const auto& [key, repository] : RunConfigurationStore::load(projectFolder).repositories) {
        if (const std::optional<QString> component = AssetNamespace::pathComponent(repository.assetNamespace))
            namespaces.append(*component);
    }
    return namespaces;
}

void logError(const QString& message, const QString& action, const QString& projectID)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
                                   {{QStringLiteral("action"), action}, {QStringLiteral("project_id"), projectID}});
}

// The app's own project folders are the ones deleting reaches; the trash
// keeps them. Gives the folders that went there.
QStringList moveToTrash(const QStringList& folders)
{
    QStringList trashed;
    for (const QString& folder : folders) {
        if (QFile::moveToTrash(folder))
            trashed.append(folder);
    }
    return trashed;
}

} // namespace

void removeProject(std::shared_ptr<ProjectModel> project)
{
    assertOnMainThread();
    const std::optional<QString> folder = folderOf(*project);
    SimulatorSessionStore::stopProjectSimulators(project->id(), folder);
    if (folder) {
        LocalRuns::shared().stopRunsInside(*folder);
        LocalIOSRuns::stopRunsInside(*folder, assetNamespaces(*folder));
    }
    for (const duzudevi::ChatThread& chat : duzudevi::ChatStore::shared().threadsInProject(project->id()))
        ShellSessions::endChatProcesses(chat.id);
    if (duzudevi::ProjectsManager* manager = ChatLookup::projectsManager())
        manager->removeProject(std::move(project));
}

void deleteChat(const QString& threadID)
{
    assertOnMainThread();
    BrowserSessions::shared().endSession(threadID);
    SimulatorSessionStore::stopChatSimulator(threadID);
    ShellSessions::endChatProcesses(threadID);
    LocalIOSRuns::forgetChat(threadID);
    ThreadScreens::remove(threadID);
    UnreadChatsStore::shared().markRead(threadID);
    ChatModelPicks::shared().removePick(threadID);
    duzudevi::ChatStore::shared().deleteThread(threadID);
}

namespace {

// The sites the projects published are to go offline with the account: their
// server projects are read before the projects and their state folders go.
void queueSiteTakedowns(const duzudevi::ProjectsManager::ProjectList& projects)
{
    QList<SiteTakedown> takedowns;
    for (const std::shared_ptr<ProjectModel>& project : projects) {
        if (const std::optional<QString> folder = folderOf(*project))
            takedowns.append(PublishProjectStore::projectIDs(*folder));
    }
    if (!takedowns.isEmpty())
        SiteTakedowns::shared().enqueue(takedowns);
}

} // namespace

QCoro::Task<> eraseAllWork()
{
    assertOnMainThread();
    // The chats of deleted projects go with their projects, not through
    // deleteChat: their workspace layouts are forgotten by id at the end.
    QStringList chatIDs;
    for (const duzudevi::ChatThread& chat : duzudevi::ChatStore::shared().chatThreads())
        chatIDs.append(chat.id);
    // A copy: a paused turn leaves the running set at once.
    const QSet<QString> running = RunningChats::shared().runningChatIDs();
    for (const QString& threadID : running)
        RunningChats::shared().pauseTurn(threadID, QStringLiteral("Paused."));

    const QPointer<duzudevi::ProjectsManager> manager = ChatLookup::projectsManager();
    const duzudevi::ProjectsManager::ProjectList projects = manager ? manager->projects()
                                                                    : duzudevi::ProjectsManager::ProjectList{};
    queueSiteTakedowns(projects);
    QStringList ownFolders;
    for (const std::shared_ptr<ProjectModel>& project : projects) {
        const std::optional<QString> folder = folderOf(*project);
        SimulatorSessionStore::stopProjectSimulators(project->id(), folder);
        if (folder && !manager->projectsAnywhere() && QFileInfo::exists(*folder))
            ownFolders.append(*folder);
    }
    std::function<QStringList()> trashing = [ownFolders] { return moveToTrash(ownFolders); };
    const QStringList trashed = co_await duzudevi::runInBackground(std::move(trashing));

    if (manager) {
        for (const std::shared_ptr<ProjectModel>& project : projects) {
            const std::optional<QString> folder = folderOf(*project);
            if (folder && ownFolders.contains(*folder) && !trashed.contains(*folder)) {
                // Deleting would remove the folder for good: it stays, off the list.
                logError(QStringLiteral("A project folder could not be moved to the trash"),
                         QStringLiteral("erase_project_folder"), project->id());
                manager->removeProject(project);
                continue;
            }
            manager->deleteProject(project);
        }
    }
    for (const duzudevi::ChatThread& chat : duzudevi::ChatStore::shared().chatThreads())
        deleteChat(chat.id);
    for (const QString& chatID : std::as_const(chatIDs))
        ThreadScreens::remove(chatID);
    // Every page goes, those of the deleted projects' chats and the one
    // shared by calls without a chat included.
    for (const QString& chatKey : BrowserSessions::shared().chatKeys())
        BrowserSessions::shared().endSession(chatKey);
}

} // namespace vosk::WorkRemoval
