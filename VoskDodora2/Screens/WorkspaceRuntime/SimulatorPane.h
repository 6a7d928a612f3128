#pragma once

#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"

#include <QPointer>
#include <QWidget>

namespace vosk {

class AccessRequestStore;
class LocalSimulatorSessions;
class LocalSimulatorStartingColumn;
class RemoteSimulatorView;
class SimulatorAnnotationOverlay;
class SimulatorManager;
class LocalSimulatorColumn;
class WorkspaceState;

// The simulator in the runtime pane: until the chat's simulator is
// attached, the starting placeholder of the device its run uses; then the
// simulator's column, its live screen with the drawing surface and the
// capture flash. While the chat has a remote run, that run in place of
// both. Follows the workspace's state and the chat's run. Main thread only.
class SimulatorPane final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        LocalSimulatorSessions* sessions = nullptr;
        AccessRequestStore* accessRequests = nullptr;
        // Where the screen's touches and keys go.
        LocalSimulatorStage::Services stage;
        // The chat's remote run; none shows the local simulator only.
        SimulatorManager* manager = nullptr;

        static Services application(const QString& chatID);
    };

    SimulatorPane(WorkspaceState& state, Services services, QWidget* parent = nullptr);

    // Each while it shows, else none.
    LocalSimulatorStartingColumn* startingColumn() const;
    LocalSimulatorColumn* column() const;
    SimulatorAnnotationOverlay* annotationOverlay() const;
    RemoteSimulatorView* remoteView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void followClosing();
    void showStarting();
    void showScreen();
    void showRemoteRun();

    WorkspaceState& m_state;
    Services m_services;
    QPointer<LocalSimulatorStartingColumn> m_starting;
    QPointer<LocalSimulatorColumn> m_column;
    QPointer<RemoteSimulatorView> m_remote;
};

} // namespace vosk
