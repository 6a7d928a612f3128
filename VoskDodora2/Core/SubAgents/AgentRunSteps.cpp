/*
 * Keeps a map from run thread id to the line shown for that run and sends the whole map to
 * listeners when an entry is set or removed.
 */
#include "Core/SubAgents/AgentRunSteps.h"

namespace vosk {

AgentRunSteps& AgentRunSteps::shared()
{
    static AgentRunSteps steps;
    return steps;
}

std::optional<QString> AgentRunSteps::currentStep(const QString& runThreadID) const
{
    const auto found = m_currentSteps.constFind(runThreadID);
    if (found == m_currentSteps.constEnd())
        return std::nullopt;
    return *found;
}

void AgentRunSteps::setStep(const QString& text, const QString& runThreadID)
{
    m_currentSteps.insert(runThreadID, text);
    emit currentStepsChanged(m_currentSteps);
}

void AgentRunSteps::showStep(const QString& text, const QString& runThreadID)
{
    // A missing entry equals no text, not even an empty one, so a run's first step is announced.
    if (currentStep(runThreadID) == text)
        return;
    setStep(text, runThreadID);
}

void AgentRunSteps::clearStep(const QString& runThreadID)
{
    if (m_currentSteps.remove(runThreadID))
        emit currentStepsChanged(m_currentSteps);
}

} // namespace vosk
