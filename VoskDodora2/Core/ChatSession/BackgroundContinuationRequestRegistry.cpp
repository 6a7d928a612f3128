/*
 * Maps run ids to request handles under one mutex, so that starting, finishing and expiring a run
 * may happen on different threads. Whichever of removal and expiry comes first takes the handle
 * out, and the other then finds nothing.
 */
#include "Core/ChatSession/BackgroundContinuationRequestRegistry.h"

#include "AgentRunner/AgentRunHandle.h"

namespace vosk {

BackgroundContinuationRequestRegistry& BackgroundContinuationRequestRegistry::shared()
{
    static BackgroundContinuationRequestRegistry registry;
    return registry;
}

void BackgroundContinuationRequestRegistry::registerHandle(std::shared_ptr<duzudevi::AgentRunHandle> handle,
                                                           const QUuid& runID)
{
    std::scoped_lock lock(m_lock);
    // Registering a run id again replaces its earlier handle, which is not cancelled by that.
    m_handles.insert(runID, std::move(handle));
}

void BackgroundContinuationRequestRegistry::remove(const QUuid& runID)
{
    std::scoped_lock lock(m_lock);
    m_handles.remove(runID);
}

void BackgroundContinuationRequestRegistry::expire(const QUuid& runID)
{
    std::shared_ptr<duzudevi::AgentRunHandle> handle;
    {
        std::scoped_lock lock(m_lock);
        // Taking finds and removes in one step, so two expiries of one run cancel it once; an
        // unknown id yields a null handle.
        handle = m_handles.take(runID);
    }
    if (handle)
        handle->cancel(duzudevi::ResumableChatPauseReason::backgroundTaskExpired, expiryMessage);
}

bool BackgroundContinuationRequestRegistry::contains(const QUuid& runID) const
{
    std::scoped_lock lock(m_lock);
    return m_handles.contains(runID);
}

} // namespace vosk
