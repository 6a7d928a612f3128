#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

namespace vosk {

class LocalSimulatorSessions;
class WorkspaceState;

// Asks before the chat's simulator is erased, while the workspace's state
// says so and the chat has a simulator to erase. "Erase" erases it when
// the chat still has one; either button takes the question back from the
// state. Main thread only.
class SimulatorEraseConfirmation final : public QObject {
    Q_OBJECT

public:
    // The question opens over the anchor's window.
    SimulatorEraseConfirmation(WorkspaceState& state, LocalSimulatorSessions& sessions, QWidget* anchor,
                               QObject* parent = nullptr);

    // The question while it shows.
    QMessageBox* box() const { return m_box; }

private:
    void follow();
    void answered(bool erase);

    WorkspaceState& m_state;
    LocalSimulatorSessions& m_sessions;
    QPointer<QWidget> m_anchor;
    QPointer<QMessageBox> m_box;
};

} // namespace vosk
