#pragma once

#include "Core/Simulators/SimulatorSessionStore.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

namespace vosk {

// Where the chat's remote simulator stands.
enum class SimulatorPhase { idle, creating, resuming, streaming, paused, stopped, error };

// One chat's remote simulator and the screens that show the chat, shared by
// every window of the chat: the workspaces count themselves here, and the
// agent asks here for a run to be shown. No remote simulator service runs
// on this computer yet, so nothing moves the phase but its own calls. Main
// thread only.
class SimulatorManager final : public QObject {
    Q_OBJECT

public:
    explicit SimulatorManager(QObject* parent = nullptr);

    SimulatorPhase phase() const { return m_phase; }
    void setPhase(SimulatorPhase phase);
    // Ends the stream and the instance state: the phase goes back to idle.
    void endSession();
    // Stops a running or starting simulator.
    void stop();

    // The workspaces that show the chat, and those that show its simulator.
    int chatScreenCount() const { return m_chatScreenCount; }
    void addChatScreens(int change);
    int simulatorScreenCount() const { return m_simulatorScreenCount; }
    void addSimulatorScreens(int change);

    // A run the chat's workspace is to start, once; its taker clears it.
    const std::optional<SimulatorSessionStore::SimulatorRunTarget>& openRequest() const { return m_openRequest; }
    void setOpenRequest(std::optional<SimulatorSessionStore::SimulatorRunTarget> request);

    // The last picture taken of the chat's simulator.
    const std::optional<QImage>& lastSnapshot() const { return m_lastSnapshot; }
    void setLastSnapshot(QImage snapshot);

signals:
    void phaseChanged();
    void openRequestChanged();
    void lastSnapshotChanged();

private:
    SimulatorPhase m_phase = SimulatorPhase::idle;
    int m_chatScreenCount = 0;
    int m_simulatorScreenCount = 0;
    std::optional<SimulatorSessionStore::SimulatorRunTarget> m_openRequest;
    std::optional<QImage> m_lastSnapshot;
};

} // namespace vosk
