#pragma once

#include "Conversation/ResumableChatPauseReason.h"
#include "Errors/VidivError.h"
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
    // Calling it again replaces reason and message and stops again.
    void cancel(ResumableChatPauseReason reason, const QString& message);
    // The cancellation of the task that prepares and starts the request.
    void setProcessingTask(CancellationToken task);
    void clearProcessingTask();
    // From now on a stop reaches the loop's running request. On the loop's
    // thread, once the loop has taken the request.
    void setRequestLoop(AgentLoop* loop);
    void clearRequestLoop();

    bool isCancelRequested() const;
    // The pause a stopped request reports: the last stop's reason and
    // message, or the initial ones when it was stopped some other way.
    VidivError pause() const;
    bool holdsTaskOrLoop() const;

private:
    mutable std::mutex m_lock;
    std::optional<CancellationToken> m_processingTask;
    CrossThreadHandle<AgentLoop> m_requestLoop;
    bool m_isCancelRequested = false;
    ResumableChatPauseReason m_cancellationReason = ResumableChatPauseReason::requestCancelled;
    QString m_cancellationMessage = QStringLiteral("Paused. Reopen the app to resume.");
};

} // namespace duzudevi
