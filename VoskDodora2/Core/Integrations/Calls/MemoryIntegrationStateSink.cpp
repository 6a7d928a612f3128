/*
 * Holds the last state set for each integration ID, with one mutex around every read and write of
 * the hash.
 */
#include "Core/Integrations/Calls/MemoryIntegrationStateSink.h"

namespace vosk {

std::optional<duzudevi::IntegrationState> MemoryIntegrationStateSink::state(const QString& integrationID) const
{
    const std::scoped_lock guard(m_lock);
    const auto found = m_states.constFind(integrationID);
    if (found == m_states.constEnd())
        return std::nullopt;
    return *found;
}

void MemoryIntegrationStateSink::setState(const QString& integrationID, std::optional<duzudevi::IntegrationState> state)
{
    const std::scoped_lock guard(m_lock);
    // Setting nullopt removes the entry, so state() then answers as for an ID never set.
    if (state)
        m_states.insert(integrationID, *state);
    else
        m_states.remove(integrationID);
}

} // namespace vosk
