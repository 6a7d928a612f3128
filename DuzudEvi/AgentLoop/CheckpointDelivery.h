#pragma once

#include "Conversation/AgentLoopCheckpoint.h"

#include <QCoroTask>
#include <QFuture>
#include <functional>

namespace duzudevi {

// Hands a request's checkpoints to its caller one at a time, in the order
// they were made, so a later checkpoint is never overwritten by an earlier
// one that was still on its way. Used on one thread.
class CheckpointDelivery {
public:
    using Receiver = std::function<QCoro::Task<>(AgentLoopCheckpoint checkpoint)>;

    // Queues the checkpoint behind those posted before; the future finishes
    // once the receiver has taken it. A receiver that throws is logged.
    QFuture<void> post(Receiver receiver, AgentLoopCheckpoint checkpoint);

private:
    QFuture<void> m_lastDelivery;
};

} // namespace duzudevi
