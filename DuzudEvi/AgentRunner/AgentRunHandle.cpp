#include "AgentRunner/AgentRunHandle.h"

#include "AgentLoop/AgentLoop.h"

namespace duzudevi {

void AgentRunHandle::cancel(ResumableChatPauseReason reason, const QString& message)
{
    std::optional<CancellationToken> task;
    QPointer<AgentLoop> loop;
    {
        std::scoped_lock lock(m_lock);
        m_isCancelRequested = true;
        m_cancellationReason = reason;
        m_cancellationMessage = message;
        task = std::exchange(m_processingTask, std::nullopt);
        loop = std::exchange(m_requestLoopManager, nullptr);
    }
    if (task)
        task->cancel();
    if (loop)
        loop->cancel(reason, message);
}

void AgentRunHandle::setProcessingTask(CancellationToken task)
{
    bool cancelNow = false;
    {
        std::scoped_lock lock(m_lock);
        m_processingTask = task;
        cancelNow = m_isCancelRequested;
    }
    if (cancelNow)
        task.cancel();
}

void AgentRunHandle::setRequestLoop(AgentLoop* loop)
{
    bool cancelNow = false;
    ResumableChatPauseReason reason;
    QString message;
    {
        std::scoped_lock lock(m_lock);
        m_requestLoopManager = loop;
        cancelNow = m_isCancelRequested;
        reason = m_cancellationReason;
        message = m_cancellationMessage;
    }
    if (cancelNow && loop)
        loop->cancel(reason, message);
}

bool AgentRunHandle::isCancelRequested() const
{
    std::scoped_lock lock(m_lock);
    return m_isCancelRequested;
}

} // namespace duzudevi
