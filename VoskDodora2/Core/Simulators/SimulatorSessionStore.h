#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Storage/AgentScope.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {
class AppState;
class RunningChats;
class SimulatorManager;
class SimulatorStreamClientFactory;
struct SimulatorRunServices;
} // namespace vosk

// The chats' remote simulators: one manager per chat for the life of the
// application. The workspace takes its chat's manager here, the agent's
// open_simulator asks here for the chat's screen to open the app, and the
// managers are stopped when their chat's agent starts a turn, when the chat
// or its project goes, and when all work stops. Main thread only.
namespace vosk::SimulatorSessionStore {

struct SimulatorRunTarget {
    duzudevi::AgentScope scope;
    ScopedRepository repository;

    bool operator==(const SimulatorRunTarget&) const = default;
};

class Store : public QObject {
    Q_OBJECT

public:
    struct Services {
        RunningChats* runningChats = nullptr;
        // Whether a window of the application is in front.
        AppState* appState = nullptr;
        std::function<QStringList(const QString& projectID)> chatsOfProject;
        // Lets the project folder's build machine go; not awaited.
        std::function<void(const QString& projectFolder)> releaseBuildMachine;
        std::function<std::unique_ptr<SimulatorManager>()> makeManager;

        static Services application();
    };

    explicit Store(Services services, QObject* parent = nullptr);
    ~Store() override;

    // True when the chat's screen shows now and takes the request.
    bool openSimulator(const SimulatorRunTarget& target, const QString& chatThreadID);
    void stopProjectSimulators(const QString& projectID, const std::optional<QString>& projectFolder);
    void stopChatSimulator(const QString& threadID);

    // The chat's manager, made on first use.
    SimulatorManager& manager(const QString& chatID);
    SimulatorManager* existingManager(const QString& chatID) const;

private:
    void stopManagersOfStartedChats(const QSet<QString>& running);
    void forget(const QString& chatID);

    Services m_services;
    std::map<QString, std::unique_ptr<SimulatorManager>> m_managers;
    // Forgotten managers, stopped: a screen still closing may hold one.
    std::vector<std::unique_ptr<SimulatorManager>> m_forgotten;
    QSet<QString> m_runningChats;
};

// The application's store, made on first use.
Store& shared();

// The stream clients and run services of managers made from now on; set
// once at launch by the application. Without a factory a manager's client
// says that no stream can be shown here.
void setStreamClientFactory(SimulatorStreamClientFactory* factory);
void setRunServices(SimulatorRunServices services);

// Asks the chat's screen to open the app (main thread); true only when the
// person is in that chat with a window in front.
bool openSimulator(const SimulatorRunTarget& target, const QString& chatThreadID);
void stopChatSimulator(const QString& threadID);
void stopProjectSimulators(const QString& projectID, const std::optional<QString>& projectFolder);

// The chat's manager, made on first use and kept while the app runs, so
// that every screen of the chat finds the same one.
SimulatorManager& manager(const QString& chatID);

} // namespace vosk::SimulatorSessionStore
