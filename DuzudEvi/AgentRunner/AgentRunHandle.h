#pragma once

#include "Conversation/ResumableChatPauseReason.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"

#include <QString>
#include <mutex>
#include <optional>

namespace duzudevi {

class AgentLoop;

// What the caller of one agent request holds to stop it. The request's task
// and its loop register here as they come into being; a stop that arrives
// before either is applied to each as soon as it registers. Safe from any
// thread; nothing is called out while the lock is held, and the loop is
// reached only through its cross-thread handle.
class AgentRunHandle {
public:
    void cancel(ResumableChatPauseReason reason, const QString& message);
    // The cancellation of the task that prepares and starts the request.
    void setProcessingTask(CancellationToken task);
    // From now on a stop reaches the loop's running request. On the loop's thread.
    void setRequestLoop(AgentLoop* loop);

    bool isCancelRequested() const;

private:
    mutable std::mutex m_lock;
    std::optional<CancellationToken> m_processingTask;
    CrossThreadHandle<AgentLoop> m_requestLoop;
    bool m_isCancelRequested = false;
    ResumableChatPauseReason m_cancellationReason = ResumableChatPauseReason::manuallyPaused;
    QString m_cancellationMessage;
};

} // namespace duzudevi
