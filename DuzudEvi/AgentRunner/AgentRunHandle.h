#pragma once

#include "Conversation/ResumableChatPauseReason.h"
#include "Foundation/CancellationToken.h"

#include <QPointer>
#include <QString>
#include <mutex>
#include <optional>

namespace duzudevi {

class AgentLoop;

// What the caller of one agent request holds to stop it. The request's task
// and its loop register here as they come into being; a stop that arrives
// before either is applied to each as soon as it registers. Safe from any
// thread; nothing is called out while the lock is held.
class AgentRunHandle {
public:
    void cancel(ResumableChatPauseReason reason, const QString& message);
    // The cancellation of the task that prepares and starts the request.
    void setProcessingTask(CancellationToken task);
    void setRequestLoop(AgentLoop* loop);

    bool isCancelRequested() const;

private:
    mutable std::mutex m_lock;
    std::optional<CancellationToken> m_processingTask;
    QPointer<AgentLoop> m_requestLoopManager;
    bool m_isCancelRequested = false;
    ResumableChatPauseReason m_cancellationReason = ResumableChatPauseReason::manuallyPaused;
    QString m_cancellationMessage;
};

} // namespace duzudevi
