/*
 * Chains checkpoint deliveries through futures, so that each starts only after the one before it
 * has settled. Posting puts the new checkpoint's future in m_lastDelivery and starts a coroutine
 * that awaits the future it replaced, calls the receiver, then settles or fails its own outcome,
 * which releases the next delivery. A failure is logged and reported but does not stop the chain.
 */
#include "AgentLoop/CheckpointDelivery.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"

#include <QCoroFuture>

namespace duzudevi {

struct CheckpointDelivery::Queue {
    Receiver receiver;
    FailureHandler onFailure;
    bool dropping = false;
};

namespace {

QString descriptionOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return UserFacingError::descriptionOf(failure);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// Arguments by value: the frame owns them, the receiver too, across suspensions.
QCoro::Task<> CheckpointDelivery::deliverAfter(QFuture<void> previous, std::shared_ptr<Queue> queue,
                                               AgentLoopCheckpoint checkpoint, std::shared_ptr<FirstOutcome<void>> taken)
{
    try {
        co_await previous;
    } catch (...) {
        // That failure was reported when it happened; this checkpoint still goes.
    }
    // Tested after the wait, so that dropPending also reaches checkpoints already queued. A
    // dropped one is settled as taken; otherwise whoever awaits it, the next delivery included,
    // would wait forever.
    if (queue->dropping || !queue->receiver) {
        taken->settle();
        co_return;
    }
    const Receiver receiver = queue->receiver;
    std::exception_ptr failure;
    try {
        co_await receiver(std::move(checkpoint));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        taken->settle();
        co_return;
    }
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Checkpoint delivery failed"),
                         {{QStringLiteral("action"), QStringLiteral("deliver_checkpoint")},
                          {QStringLiteral("error"), descriptionOf(failure)}});
    taken->fail(failure);
    if (queue->onFailure)
        queue->onFailure(failure);
}

CheckpointDelivery::CheckpointDelivery(Receiver receiver, FailureHandler onFailure)
    : m_queue(std::make_shared<Queue>(Queue{std::move(receiver), std::move(onFailure)}))
{
}

void CheckpointDelivery::post(AgentLoopCheckpoint checkpoint, std::shared_ptr<FirstOutcome<void>> taken)
{
    // With A posted and then B, B's previous is A's future and m_lastDelivery becomes B's. The
    // coroutine starts at once and runs on although its task object is discarded.
    QFuture<void> previous = std::exchange(m_lastDelivery, taken->future());
    deliverAfter(std::move(previous), m_queue, std::move(checkpoint), std::move(taken));
}

QFuture<void> CheckpointDelivery::post(AgentLoopCheckpoint checkpoint)
{
    auto taken = std::make_shared<FirstOutcome<void>>();
    // Fetched first, because the call below moves the pointer away.
    QFuture<void> future = taken->future();
    post(std::move(checkpoint), std::move(taken));
    return future;
}

void CheckpointDelivery::dropPending()
{
    m_queue->dropping = true;
}

} // namespace duzudevi
