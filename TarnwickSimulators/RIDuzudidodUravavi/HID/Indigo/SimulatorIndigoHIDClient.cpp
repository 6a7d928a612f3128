/*
 * Passes messages to the legacy client one by one on a serial queue and tracks how many are still
 * unacknowledged. Public coroutines only wrap their work in jobs for that queue, so the counter,
 * the waiters and the stored failure need no lock. A send raises the counter, and the client's
 * completion is brought back to the queue, where it lowers the counter and at zero releases those
 * waiting in acknowledged().
 */
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDClient.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

#include "RADurerirEdad/Errors/ExceptionGuard.h"

namespace riduzudidoduravavi {

std::shared_ptr<SimulatorIndigoHIDClient> SimulatorIndigoHIDClient::create(std::shared_ptr<coresim::SimDeviceLegacyHIDClient> client)
{
    // The constructor is private, so make_shared cannot reach it. A shared_ptr must own the object
    // before a job is made, since the jobs call shared_from_this().
    return std::shared_ptr<SimulatorIndigoHIDClient>(new SimulatorIndigoHIDClient(std::move(client)));
}

SimulatorIndigoHIDClient::SimulatorIndigoHIDClient(std::shared_ptr<coresim::SimDeviceLegacyHIDClient> client)
    : m_queue(std::make_shared<duzudevi::SerialQueue>(QStringLiteral("Indigo HID client")))
    , m_client(std::move(client))
{
}

// The jobs for the queue are made outside the coroutines: GCC 12 mishandles lambdas that capture a coroutine's locals.
std::function<void()> SimulatorIndigoHIDClient::handOffJob(QByteArray message)
{
    return [self = shared_from_this(), message] { self->handOff(message); };
}

std::function<void()> SimulatorIndigoHIDClient::waitJob(Acknowledgement acknowledgement)
{
    return [self = shared_from_this(), acknowledgement] {
        // Registered before the count is tested, so that a client with nothing outstanding
        // releases this waiter at once; no later delivery might come to do it.
        self->m_acknowledgementWaiters.push_back(acknowledgement);
        if (self->m_pendingAcknowledgements == 0)
            self->releaseWaiters();
    };
}

std::function<void()> SimulatorIndigoHIDClient::disposeJob()
{
    // Dropped on the queue, hence after hand-offs queued earlier; a later one finds no client and
    // throws.
    return [self = shared_from_this()] { self->m_client.reset(); };
}

QCoro::Task<> SimulatorIndigoHIDClient::send(QByteArray message)
{
    const std::function<void()> job = handOffJob(std::move(message));
    co_await m_queue->run(job);
}

void SimulatorIndigoHIDClient::handOff(const QByteArray& message)
{
    if (!m_client)
        throw SimulatorHIDError::clientDisposed();
    // Counted up front and taken back in the catch if the send throws. A count that never came
    // down would keep acknowledged() waiting for good.
    ++m_pendingAcknowledgements;
    const std::weak_ptr<SimulatorIndigoHIDClient> weakSelf = weak_from_this();
    try {
        // Deliveries are counted down on this client's queue, whatever thread reports them.
        radureriredad::guarded([&] {
            // The callback holds this object weakly, so an outstanding delivery does not keep it
            // alive, but holds the queue strongly, so a late report can still be queued.
            m_client->sendWithMessage(message, [weakSelf, queue = m_queue](std::exception_ptr failure) {
                queue->async([weakSelf, failure] {
                    if (const std::shared_ptr<SimulatorIndigoHIDClient> self = weakSelf.lock())
                        self->delivered(failure);
                });
            });
        });
    } catch (...) {
        --m_pendingAcknowledgements;
        throw;
    }
}

void SimulatorIndigoHIDClient::delivered(std::exception_ptr failure)
{
    Q_ASSERT(m_queue->isCurrentThread());
    // Only the first failure is kept; later ones still lower the count but are not reported.
    if (failure && !m_firstDeliveryFailure)
        m_firstDeliveryFailure = std::move(failure);
    if (--m_pendingAcknowledgements == 0)
        releaseWaiters();
}

void SimulatorIndigoHIDClient::releaseWaiters()
{
    // Returns before the failure is taken, so it waits for the next caller. If two sends finish,
    // one of them failed, and nobody is waiting, the next acknowledged() fails and the one after
    // it succeeds.
    if (m_acknowledgementWaiters.empty())
        return;
    // Failure and waiters are both moved out before anyone is notified, so the members are already
    // reset if a notification leads to new work. All waiters of this round get the same result.
    const std::exception_ptr failure = std::exchange(m_firstDeliveryFailure, nullptr);
    const std::vector<Acknowledgement> waiters = std::exchange(m_acknowledgementWaiters, {});
    for (const Acknowledgement& waiter : waiters) {
        if (failure)
            waiter.fail(failure);
        else
            waiter.happen();
    }
}

QCoro::Task<> SimulatorIndigoHIDClient::acknowledged()
{
    const Acknowledgement acknowledgement;
    const std::function<void()> job = waitJob(acknowledgement);
    // This await only registers the waiter; the next one lasts until the count reaches zero.
    co_await m_queue->run(job);
    co_await acknowledgement.waitIgnoringCancellation();
}

QCoro::Task<> SimulatorIndigoHIDClient::dispose()
{
    const std::function<void()> job = disposeJob();
    co_await m_queue->run(job);
}

} // namespace riduzudidoduravavi
