#include "AgentLoop/CheckpointDelivery.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"

#include <QCoroFuture>
#include <QPromise>
#include <memory>

namespace duzudevi {

namespace {

// Arguments by value: the frame owns them across suspensions.
QCoro::Task<> deliverAfter(QFuture<void> previous, CheckpointDelivery::Receiver receiver,
                           AgentLoopCheckpoint checkpoint, std::shared_ptr<QPromise<void>> delivered)
{
    if (previous.isValid() && !previous.isFinished())
        co_await previous;
    try {
        co_await receiver(std::move(checkpoint));
    } catch (const std::exception& error) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Checkpoint delivery failed"),
                             {{QStringLiteral("action"), QStringLiteral("deliver_checkpoint")},
                              {QStringLiteral("error"), UserFacingError::descriptionOf(error)}});
    }
    delivered->finish();
}

} // namespace

QFuture<void> CheckpointDelivery::post(Receiver receiver, AgentLoopCheckpoint checkpoint)
{
    auto delivered = std::make_shared<QPromise<void>>();
    delivered->start();
    QFuture<void> previous = m_lastDelivery;
    m_lastDelivery = delivered->future();
    deliverAfter(std::move(previous), std::move(receiver), std::move(checkpoint), delivered);
    return m_lastDelivery;
}

} // namespace duzudevi
