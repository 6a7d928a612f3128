/*
 * Holds the set of running thread ids and signals only real changes to it: marking an id twice or
 * finishing an unknown one emits nothing.
 */
#include "SubAgents/AgentRunsStore.h"

#include "SubAgents/AgentRunSteps.h"

namespace vosk {

AgentRunsStore::AgentRunsStore(AgentRunSteps& steps, QObject* parent)
    : QObject(parent)
    , m_steps(steps)
{
}

AgentRunsStore& AgentRunsStore::shared()
{
    static AgentRunsStore store(AgentRunSteps::shared());
    return store;
}

void AgentRunsStore::markRunning(const QString& runThreadID)
{
    if (m_running.contains(runThreadID))
        return;
    m_running.insert(runThreadID);
    emit runningChanged(m_running);
}

void AgentRunsStore::markFinished(const QString& runThreadID)
{
    if (m_running.remove(runThreadID))
        emit runningChanged(m_running);
    // Done even when the id wasn't in the set, and after listeners have heard of the change.
    m_steps.clearStep(runThreadID);
}

} // namespace vosk
