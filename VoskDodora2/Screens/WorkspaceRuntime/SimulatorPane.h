#pragma once

#include <QPointer>
#include <QWidget>

namespace vosk {

class AccessRequestStore;
class LocalSimulatorSessions;
class LocalSimulatorStartingColumn;
class RemoteSimulatorView;
class SimulatorAnnotationOverlay;
class SimulatorManager;
class SimulatorScreenView;
class WorkspaceState;

// The simulator in the runtime pane: until the chat's simulator is
// attached, the starting placeholder of the device its run uses; then the
// simulator's screen, with the drawing surface over it while the person
// annotates and the capture flash. While the chat has a remote run, that
// run in place of both. Follows the workspace's state and the
// chat's run. Main thread only.
class SimulatorPane final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        LocalSimulatorSessions* sessions = nullptr;
        SimulatorManager* manager = nullptr;
        AccessRequestStore* accessRequests = nullptr;

        static Services application(const QString& chatID);
    };

    SimulatorPane(WorkspaceState& state, Services services, QWidget* parent = nullptr);

    // Each while it shows, else none.
    LocalSimulatorStartingColumn* startingColumn() const;
    SimulatorScreenView* screenView() const;
    SimulatorAnnotationOverlay* annotationOverlay() const;
    RemoteSimulatorView* remoteView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void showStarting();
    void showScreen();
    void showRemoteRun();
    void placeOverlay();

    WorkspaceState& m_state;
    Services m_services;
    QPointer<LocalSimulatorStartingColumn> m_starting;
    QPointer<SimulatorScreenView> m_screen;
    QPointer<SimulatorAnnotationOverlay> m_overlay;
    QPointer<RemoteSimulatorView> m_remote;
};

} // namespace vosk
