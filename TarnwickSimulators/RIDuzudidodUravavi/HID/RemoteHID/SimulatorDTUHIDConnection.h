#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCChannel.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnector.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <mutex>

namespace riduzudidoduravavi {

// The waits of opening and draining a dtuhidd connection; tests shorten them.
struct DTUHIDConnectionTiming {
    int attemptLimit = 5;
    double pauseBetweenAttempts = 4.0;
    double probeReplyTimeout = 4.0;
    double pauseAfterProbe = 0.2;
    double drainPause = 0.08;
};

// The host end of one connection to the simulator's HID daemon under one
// feature identifier. It exists only once the daemon answered a liveness
// probe, because a connection to a daemon that is not running takes
// messages and silently drops them. Events are one-way; the counters let a
// caller give the daemon time to consume them and notice interruptions.
class SimulatorDTUHIDConnection : public std::enable_shared_from_this<SimulatorDTUHIDConnection> {
public:
    using Timing = DTUHIDConnectionTiming;

    // Retries an unanswered probe up to the attempt limit, then throws
    // dtuhidUnresponsive; a service the runtime does not vend, a simulator
    // that is not booted or missing XPC functions fail at once.
    static QCoro::Task<std::shared_ptr<SimulatorDTUHIDConnection>> connect(SimulatorXPCConnector connector, QString serviceName,
                                                                           duzudevi::CancellationToken cancellation, Timing timing = {});

    template<class Payload>
    void send(const QString& messageType, const Payload& payload)
    {
        const XPCObject message = XPCEncoder::encode(DTUHIDMessage<Payload>{messageType, false, m_serviceName, payload});
        sendEncoded(message);
    }

    QCoro::Task<> probe(duzudevi::CancellationToken cancellation);
    // Waits the drain pause when something was sent since the last drain.
    QCoro::Task<> drain(duzudevi::CancellationToken cancellation);

    const std::shared_ptr<SimulatorXPCChannel>& channel() const { return m_channel; }
    const QString& serviceName() const { return m_serviceName; }
    std::int64_t interruptionCount() const;
    std::int64_t sentCount() const;

private:
    SimulatorDTUHIDConnection(std::shared_ptr<SimulatorXPCChannel> channel, QString serviceName, Timing timing);

    static QCoro::Task<std::shared_ptr<SimulatorDTUHIDConnection>> attempt(SimulatorXPCConnector connector, QString serviceName, Timing timing,
                                                                           duzudevi::CancellationToken cancellation);
    static QCoro::Task<std::shared_ptr<SimulatorXPCChannel>> openChannel(SimulatorXPCConnector connector, QString serviceName,
                                                                         duzudevi::CancellationToken cancellation);
    void listen();
    void noteInterruption();
    void sendEncoded(const XPCObject& message);

    const std::shared_ptr<SimulatorXPCChannel> m_channel;
    const QString m_serviceName;
    const Timing m_timing;
    mutable std::mutex m_generationsLock;
    std::int64_t m_sent = 0;
    std::int64_t m_drained = 0;
    mutable std::mutex m_interruptionLock;
    std::int64_t m_interruptionCount = 0;
};

} // namespace riduzudidoduravavi
