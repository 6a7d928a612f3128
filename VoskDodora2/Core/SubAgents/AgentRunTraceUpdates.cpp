/*
 * Keeps a rising change counter per run thread id and signals each rise with its new value.
 */
#include "Core/SubAgents/AgentRunTraceUpdates.h"

namespace vosk {

AgentRunTraceUpdates& AgentRunTraceUpdates::shared()
{
    static AgentRunTraceUpdates updates;
    return updates;
}

void AgentRunTraceUpdates::bump(const QString& runThreadID)
{
    const qint64 revision = ++m_revisions[runThreadID];
    emit revisionChanged(runThreadID, revision);
}

} // namespace vosk
