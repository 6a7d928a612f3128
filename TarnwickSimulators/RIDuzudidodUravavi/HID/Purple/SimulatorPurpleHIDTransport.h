#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"

#include "Foundation/SerialQueue.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Sends the workspace port's messages of one simulator, one at a time from
// a queue of its own. On this platform the port is the socket the device's
// bootstrap folder names "PurpleWorkspacePort"; a message that cannot be
// handed over within 2 seconds has timed out, as a full port's send does.
class SimulatorPurpleHIDTransport {
public:
    static constexpr int sendTimeoutMilliseconds = 2000;

    // Holds the simulator weakly: the transport lives in its command cache.
    explicit SimulatorPurpleHIDTransport(const std::shared_ptr<Simulator>& simulator);

    // The simulator's transport, made on first use and kept in its command cache.
    static std::shared_ptr<SimulatorPurpleHIDTransport> of(const std::shared_ptr<Simulator>& simulator);

    QCoro::Task<> sendOrientation(SimulatorHIDDeviceOrientation orientation);
    QCoro::Task<> sendLock();

private:
    QCoro::Task<> queueMessage(QByteArray message);
    std::function<void()> sendJob(QByteArray message) const;
    // On the send queue: looks the port up afresh and hands the message over.
    void sendMessage(const QByteArray& message, int timeoutMilliseconds) const;

    const std::weak_ptr<Simulator> m_simulator;
    const std::shared_ptr<duzudevi::SerialQueue> m_sendQueue;
};

} // namespace riduzudidoduravavi
