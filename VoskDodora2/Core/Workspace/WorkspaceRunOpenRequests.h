#pragma once

#include "Core/RunConfiguration/RepoType.h"
#include "Core/Simulators/SimulatorSessionStore.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vosk {

class BrowserSessions;
class LocalRuns;
class SimulatorManager;

// Takes the requests the run subsystems publish to show a run in a chat,
// for the workspace of that chat: a web run's page and a remote simulator's
// run. The request is cleared before it is acted on, so of two windows of
// the chat exactly one takes it; a request for another chat stays. Main
// thread only.
class WorkspaceRunOpenRequests final : public QObject {
    Q_OBJECT

public:
    struct Services {
        LocalRuns* runs;
        BrowserSessions* browsers;
        SimulatorManager* simulator;

        static Services application(const QString& chatID);
    };

    struct Hooks {
        // Presents the browser for a run of the type.
        std::function<void(RepoType type)> showWebPage;
        // The keyboard goes away before a simulator takes the screen.
        std::function<void()> resignFirstResponder;
        std::function<void(const SimulatorSessionStore::SimulatorRunTarget& target)> startIOSRun;
    };

    WorkspaceRunOpenRequests(QString chatID, Services services, Hooks hooks, QObject* parent = nullptr);

private:
    void takeWebRunRequest();
    void takeSimulatorRequest();

    QString m_chatID;
    Services m_services;
    Hooks m_hooks;
};

} // namespace vosk
