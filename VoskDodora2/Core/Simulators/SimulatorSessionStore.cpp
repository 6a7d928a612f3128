/*
 * Keeps a table of one manager per chat and decides when each is made, asked to open the app,
 * stopped or taken out. The free functions at the end forward to one shared Store, whose managers
 * come from applicationManager, which reads the factory and run services as they stand at that
 * moment. The setters therefore have to run before a chat's manager is made if it is to use them.
 * A chat that starts a turn has its manager stopped but kept in the table; a forgotten chat's
 * manager moves to a second list that still owns it.
 */
#include "Core/Simulators/SimulatorSessionStore.h"

#include "Core/Application/AppState.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Simulators/SimulatorRunServices.h"
#include "Core/Simulators/SimulatorStreamClient.h"
#include "Core/Simulators/UnavailableStreamClient.h"
#include "Foundation/MainThread.h"
#include "Foundation/TaskLauncher.h"
#include "Storage/ChatStore.h"

#include <QCoreApplication>

namespace vosk::SimulatorSessionStore {

namespace {

struct ManagerMaking {
    SimulatorStreamClientFactory* factory = nullptr;
    SimulatorRunServices services;
};

// A local static is built on first use, so the setters can run before the store exists.
ManagerMaking& managerMaking()
{
    static ManagerMaking making;
    return making;
}

std::unique_ptr<SimulatorManager> applicationManager()
{
    const ManagerMaking& making = managerMaking();
    std::unique_ptr<SimulatorStreamClient> client = making.factory ? making.factory->makeClient() : nullptr;
    // Covers both a missing factory and one that returns null, so the manager is handed a client
    // in either case.
    if (!client)
        client = std::make_unique<UnavailableStreamClient>();
    return std::make_unique<SimulatorManager>(std::move(client), making.services);
}

QStringList chatsInStoredProject(const QString& projectID)
{
    QStringList ids;
    for (const duzudevi::ChatThread& thread : duzudevi::ChatStore::shared().threadsInProject(projectID))
        ids.append(thread.id);
    return ids;
}

void releaseProjectBuildMachine(const QString& projectFolder)
{
    // The lambda holds its own copy of the folder, because the caller's reference may be gone when
    // the task runs.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("release_build_machine"),
                         [projectFolder] { return ProjectBuildMachines::remove(projectFolder); });
}

} // namespace

Store::Services Store::Services::application()
{
    // Filled by position: the order has to match the fields of Services.
    return {&RunningChats::shared(), &AppState::shared(), chatsInStoredProject, releaseProjectBuildMachine,
            applicationManager};
}

Store::Store(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // The signal tells only of later changes, so the chats already running are taken in directly.
    // No manager exists yet at that point, so the direct call just records them.
    connect(m_services.runningChats, &RunningChats::runningChatIDsChanged, this, &Store::stopManagersOfStartedChats);
    stopManagersOfStartedChats(m_services.runningChats->runningChatIDs());
}

Store::~Store() = default;

// A chat whose agent begins a turn may rebuild: its remote run stops, and
// the screen keeps showing the same, now idle, manager.
void Store::stopManagersOfStartedChats(const QSet<QString>& running)
{
    // With A recorded and A and B now running, only B's manager is stopped; A is still in the turn
    // it was stopped for.
    for (const QString& chatID : running) {
        if (m_runningChats.contains(chatID))
            continue;
        if (SimulatorManager* found = existingManager(chatID))
            found->stop();
    }
    // Replaced, not merged: a chat that finished drops out, so its next turn counts as a start
    // again.
    m_runningChats = running;
}

bool Store::openSimulator(const SimulatorRunTarget& target, const QString& chatThreadID)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    if (!m_services.appState->isActive())
        return false;
    // Looks up without making, so a request for a chat that has no manager leaves none behind.
    SimulatorManager* found = existingManager(chatThreadID);
    if (!found || found->chatScreenCount() < 1)
        return false;
    found->setOpenRequest(target);
    return true;
}

void Store::stopProjectSimulators(const QString& projectID, const std::optional<QString>& projectFolder)
{
    // Only chats that the service still lists are forgotten, so call this while the project's
    // chats can still be listed.
    for (const QString& chatID : m_services.chatsOfProject(projectID))
        forget(chatID);
    if (projectFolder)
        m_services.releaseBuildMachine(*projectFolder);
}

void Store::stopChatSimulator(const QString& threadID)
{
    forget(threadID);
}

// Out of the table first, so that nothing the stop sets off finds it there.
void Store::forget(const QString& chatID)
{
    const auto found = m_managers.find(chatID);
    if (found == m_managers.end())
        return;
    std::unique_ptr<SimulatorManager> forgotten = std::move(found->second);
    m_managers.erase(found);
    forgotten->stop();
    m_forgotten.push_back(std::move(forgotten));
}

SimulatorManager& Store::manager(const QString& chatID)
{
    // The lookup inserts an empty entry for a new chat, and a forgotten chat gets a fresh manager
    // here. References into a std::map stay valid when other entries are added.
    std::unique_ptr<SimulatorManager>& entry = m_managers[chatID];
    if (!entry)
        entry = m_services.makeManager();
    return *entry;
}

SimulatorManager* Store::existingManager(const QString& chatID) const
{
    const auto found = m_managers.find(chatID);
    return found == m_managers.end() ? nullptr : found->second.get();
}

Store& shared()
{
    // Never deleted, so no manager is torn down during static destruction, after the application
    // object has gone.
    static Store* store = new Store(Store::Services::application());
    return *store;
}

void setStreamClientFactory(SimulatorStreamClientFactory* factory)
{
    managerMaking().factory = factory;
}

void setRunServices(SimulatorRunServices services)
{
    managerMaking().services = std::move(services);
}

bool openSimulator(const SimulatorRunTarget& target, const QString& chatThreadID)
{
    return shared().openSimulator(target, chatThreadID);
}

void stopChatSimulator(const QString& threadID)
{
    shared().stopChatSimulator(threadID);
}

void stopProjectSimulators(const QString& projectID, const std::optional<QString>& projectFolder)
{
    shared().stopProjectSimulators(projectID, projectFolder);
}

SimulatorManager& manager(const QString& chatID)
{
    return shared().manager(chatID);
}

} // namespace vosk::SimulatorSessionStore
