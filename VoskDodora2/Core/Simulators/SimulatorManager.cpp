#include "Core/Simulators/SimulatorManager.h"

namespace vosk {

SimulatorManager::SimulatorManager(QObject* parent)
    : QObject(parent)
{
}

void SimulatorManager::setPhase(SimulatorPhase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void SimulatorManager::endSession()
{
    setPhase(SimulatorPhase::idle);
}

void SimulatorManager::stop()
{
    setPhase(SimulatorPhase::stopped);
}

void SimulatorManager::addChatScreens(int change)
{
    m_chatScreenCount = std::max(0, m_chatScreenCount + change);
}

void SimulatorManager::addSimulatorScreens(int change)
{
    m_simulatorScreenCount = std::max(0, m_simulatorScreenCount + change);
}

void SimulatorManager::setOpenRequest(std::optional<SimulatorSessionStore::SimulatorRunTarget> request)
{
    const bool wasSet = m_openRequest.has_value();
    m_openRequest = std::move(request);
    if (wasSet || m_openRequest)
        emit openRequestChanged();
}

void SimulatorManager::setLastSnapshot(QImage snapshot)
{
    m_lastSnapshot = std::move(snapshot);
    emit lastSnapshotChanged();
}

} // namespace vosk
