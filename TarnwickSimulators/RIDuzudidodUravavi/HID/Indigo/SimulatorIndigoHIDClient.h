#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceLegacyHIDClient.h"

#include "RADurerirEdad/Async/AsyncEvent.h"

#include "Foundation/SerialQueue.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace riduzudidoduravavi {

// Hands Indigo messages to SimulatorKit's legacy client from a queue of its
// own and counts the deliveries still to be acknowledged, so a burst goes
// out back to back and is confirmed once at the end. Its state is touched
// only on its queue, where the client also reports deliveries.
class SimulatorIndigoHIDClient : public std::enable_shared_from_this<SimulatorIndigoHIDClient> {
public:
    static std::shared_ptr<SimulatorIndigoHIDClient> create(std::shared_ptr<coresim::SimDeviceLegacyHIDClient> client);

    // Returns once the client took the message; clientDisposed after the close.
    QCoro::Task<> send(QByteArray message);
    // Returns once nothing handed over is unacknowledged; fails with the
    // first delivery failure since the last time one was reported.
    QCoro::Task<> acknowledged();
    // Drops the legacy client (the session's close); deliveries in flight still count down.
    QCoro::Task<> dispose();

private:
    using Acknowledgement = radureriredad::AsyncEvent<radureriredad::Happened>;

    explicit SimulatorIndigoHIDClient(std::shared_ptr<coresim::SimDeviceLegacyHIDClient> client);

    std::function<void()> handOffJob(QByteArray message);
    std::function<void()> waitJob(Acknowledgement acknowledgement);
    std::function<void()> disposeJob();
    void handOff(const QByteArray& message);
    void delivered(std::exception_ptr failure);
    void releaseWaiters();

    const std::shared_ptr<duzudevi::SerialQueue> m_queue;
    std::shared_ptr<coresim::SimDeviceLegacyHIDClient> m_client;
    std::int64_t m_pendingAcknowledgements = 0;
    std::exception_ptr m_firstDeliveryFailure;
    std::vector<Acknowledgement> m_acknowledgementWaiters;
};

} // namespace riduzudidoduravavi
