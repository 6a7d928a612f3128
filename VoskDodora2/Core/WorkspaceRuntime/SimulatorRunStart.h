#pragma once

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceAnalytics.h"

#include <QObject>

#include <functional>

namespace vosk {

class LocalSimulatorSessions;
class WorkspaceState;

// The workspace's start of an iOS run for its chat: the simulator column
// opens at once over the run's starting placeholder while the run builds,
// and the Run bar carries its progress and failures. Main thread only.
class SimulatorRunStart final : public QObject {
    Q_OBJECT

public:
    using StartRun = std::function<QCoro::Task<LocalIOSRuns::Outcome>(ScopedRepository repository, QString chatID)>;

    struct Services {
        LocalSimulatorSessions* sessions = nullptr;
        // The person's start: it reports what did not come up on the Run bar.
        StartRun startRun;
        WorkspaceCapture capture;
        // Beside the chat the simulator takes the side column: the changes,
        // roadmap and linked columns close.
        std::function<void()> closeOtherColumns;

        // The application's: LocalIOSRuns and its sessions.
        static Services application(WorkspaceCapture capture, std::function<void()> closeOtherColumns);
    };

    SimulatorRunStart(WorkspaceState& state, Services services, QObject* parent = nullptr);

    void start(const SimulatorSessionStore::SimulatorRunTarget& target);
    // Shows the target's simulator in the runtime pane.
    void showColumn(const SimulatorSessionStore::SimulatorRunTarget& target);

private:
    QCoro::Task<> run(SimulatorSessionStore::SimulatorRunTarget target);

    WorkspaceState& m_state;
    Services m_services;
};

} // namespace vosk
