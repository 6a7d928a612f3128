/*
 * Lets a stop and the registration of a task or loop happen in either order on different threads.
 * Each side updates the shared fields in one locked step and acts after unlocking, so whichever
 * comes second sees the other and carries out the stop.
 */
#include "AgentRunner/AgentRunHandle.h"

#include "AgentLoop/AgentLoop.h"

namespace duzudevi {

namespace {

void stopLoop(const CrossThreadHandle<AgentLoop>& loop, ResumableChatPauseReason reason, const QString& message)
{
    // The lambda holds its own copies of reason and message, because it may run after this call
    // has returned.
    loop.invoke([reason, message](AgentLoop& target) { target.cancel(reason, message); });
}

} // namespace

void AgentRunHandle::cancel(ResumableChatPauseReason reason, const QString& message)
{
    std::optional<CancellationToken> task;
    CrossThreadHandle<AgentLoop> loop;
    {
        std::scoped_lock lock(m_lock);
        m_isCancelRequested = true;
        m_cancellationReason = reason;
        m_cancellationMessage = message;
        // Taking both out under the lock leaves the fields empty, and the calls below run without
        // it, so code they trigger may use this handle without deadlock.
        task = std::exchange(m_processingTask, std::nullopt);
        loop = std::exchange(m_requestLoop, CrossThreadHandle<AgentLoop>());
    }
    if (task)
        task->cancel();
    stopLoop(loop, reason, message);
}

void AgentRunHandle::setProcessingTask(CancellationToken task)
{
    bool cancelNow = false;
    {
        std::scoped_lock lock(m_lock);
        m_processingTask = task;
        // Must be read in the same locked step as the store; a stop falling between two separate
        // steps could be missed.
        cancelNow = m_isCancelRequested;
    }
    if (cancelNow)
        task.cancel();
}

void AgentRunHandle::setRequestLoop(AgentLoop* loop)
{
    const CrossThreadHandle<AgentLoop> handle = loop ? loop->handle() : CrossThreadHandle<AgentLoop>();
    bool cancelNow = false;
    ResumableChatPauseReason reason;
    QString message;
    {
        std::scoped_lock lock(m_lock);
        m_requestLoop = handle;
        cancelNow = m_isCancelRequested;
        reason = m_cancellationReason;
        message = m_cancellationMessage;
    }
    if (cancelNow)
        stopLoop(handle, reason, message);
}

void AgentRunHandle::clearProcessingTask()
{
    std::scoped_lock lock(m_lock);
    m_processingTask.reset();
}

void AgentRunHandle::clearRequestLoop()
{
    std::scoped_lock lock(m_lock);
    m_requestLoop = CrossThreadHandle<AgentLoop>();
}

// Once set, the flag is not reset by any method, so a handle serves a single request.
bool AgentRunHandle::isCancelRequested() const
{
    std::scoped_lock lock(m_lock);
    return m_isCancelRequested;
}

VidivError AgentRunHandle::pause() const
{
    std::scoped_lock lock(m_lock);
    return VidivError::requestPaused(m_cancellationReason, m_cancellationMessage);
}

bool AgentRunHandle::holdsTaskOrLoop() const
{
    std::scoped_lock lock(m_lock);
    return m_processingTask.has_value() || m_requestLoop.isAlive();
}

} // namespace duzudevi
