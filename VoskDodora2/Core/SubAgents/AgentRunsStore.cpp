/*
 * Tracks the running runs and their in-flight tool calls in two independent containers, and passes
 * the text of the current call on to the steps object. Ending a run fully takes both markFinished
 * and removeToolsInFlight, since neither touches the other's container.
 */
#include "Core/SubAgents/AgentRunsStore.h"

#include "Core/SubAgents/AgentRunSteps.h"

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
    // A repeated call for a run already in the set emits nothing.
    if (m_running.contains(runThreadID))
        return;
    m_running.insert(runThreadID);
    emit runningChanged(m_running);
}

void AgentRunsStore::markFinished(const QString& runThreadID)
{
    if (m_running.remove(runThreadID))
        emit runningChanged(m_running);
    // Runs even when the run was not in the set, so a leftover step is cleared too.
    m_steps.clearStep(runThreadID);
}

std::vector<duzudevi::AgentToolStatusLine> AgentRunsStore::toolsInFlight(const QString& runThreadID) const
{
    return m_toolsInFlight.value(runThreadID);
}

void AgentRunsStore::toolsStarted(const QString& runThreadID, const std::vector<duzudevi::AgentToolStatusLine>& lines)
{
    if (lines.empty())
        return;
    std::vector<duzudevi::AgentToolStatusLine>& inFlight = m_toolsInFlight[runThreadID];
    inFlight.insert(inFlight.end(), lines.begin(), lines.end());
    m_steps.showStep(lines.back().text, runThreadID);
}

void AgentRunsStore::toolsCompleted(const QString& runThreadID, const std::vector<duzudevi::AgentToolStatusLine>& lines)
{
    if (lines.empty())
        return;
    QSet<QString> completed;
    for (const duzudevi::AgentToolStatusLine& line : lines)
        completed.insert(line.toolID);
    std::vector<duzudevi::AgentToolStatusLine>& inFlight = m_toolsInFlight[runThreadID];
    std::erase_if(inFlight, [&](const duzudevi::AgentToolStatusLine& line) { return completed.contains(line.toolID); });
    // With A then B in flight, completing B shows A's running text; completing A as well shows its
    // finished text.
    m_steps.showStep(inFlight.empty() ? lines.back().text : inFlight.back().text, runThreadID);
}

} // namespace vosk
