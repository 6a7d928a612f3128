#pragma once

#include "Core/Simulators/SimulatorManager.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vosk {

class SimulatorScreenView;

// The chat's remote simulator run in the runtime pane: while it starts, the
// step it is at over a progress bar; while it streams, the stream's host
// view; while paused, the last frame; after a failed start, its sentence.
// A paused run shown again (the view appears, or its window comes back from
// being minimised) resumes. Main thread only.
class RemoteSimulatorView final : public QWidget {
    Q_OBJECT

public:
    explicit RemoteSimulatorView(SimulatorManager& manager, QWidget* parent = nullptr);

    // Whether the pane shows the remote run rather than the local simulator.
    static bool showsRun(SimulatorPhase phase);
    static QString stepText(SimulatorRunStep step);

    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressBar() const { return m_progress; }
    // Made at the first stream; none while no host is installed.
    QWidget* streamHost() const { return m_host; }
    SimulatorScreenView* pausedScreen() const { return m_paused; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void showStatus(const QString& text, bool withProgress);
    void showStream(bool shown);
    void resumeIfPaused();

    QPointer<SimulatorManager> m_manager;
    QLabel* m_status;
    QProgressBar* m_progress;
    SimulatorScreenView* m_paused;
    QPointer<QWidget> m_host;
};

} // namespace vosk
