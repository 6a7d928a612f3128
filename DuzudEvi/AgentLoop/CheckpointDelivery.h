#pragma once

#include "Conversation/AgentLoopCheckpoint.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QFuture>
#include <exception>
#include <functional>
#include <memory>

namespace duzudevi {

// Hands a run's checkpoints to its caller one at a time, in the order they
// were made, so a later checkpoint is never overwritten by an earlier one
// that was still on its way. Used on one thread. The deliveries under way
// hold only the queue's shared part, so they may outlive this object.
class CheckpointDelivery {
public:
    using Receiver = std::function<QCoro::Task<>(AgentLoopCheckpoint checkpoint)>;
    using FailureHandler = std::function<void(std::exception_ptr error)>;

    // Without a receiver every checkpoint counts as taken at once. A
    // receiver that throws is reported to the failure handler.
    CheckpointDelivery(Receiver receiver, FailureHandler onFailure);

    // Queues the checkpoint behind those posted before. `taken` is settled
    // once the receiver has taken it, or fails with what the receiver threw.
    void post(AgentLoopCheckpoint checkpoint, std::shared_ptr<FirstOutcome<void>> taken);
    QFuture<void> post(AgentLoopCheckpoint checkpoint);
    // Finishes once every checkpoint posted so far was handed over (it fails
    // like the last one did).
    QFuture<void> lastDelivery() const { return m_lastDelivery; }
    // Checkpoints not handed over yet are dropped; one being taken goes on.
    void dropPending();

private:
    struct Queue;

    static QCoro::Task<> deliverAfter(QFuture<void> previous, std::shared_ptr<Queue> queue,
                                      AgentLoopCheckpoint checkpoint, std::shared_ptr<FirstOutcome<void>> taken);

    std::shared_ptr<Queue> m_queue;
    QFuture<void> m_lastDelivery;
};

} // namespace duzudevi
