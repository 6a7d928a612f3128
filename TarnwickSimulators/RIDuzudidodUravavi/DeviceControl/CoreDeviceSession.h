#pragma once

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceExchange.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"

#include <memory>

namespace riduzudidoduravavi {

// Exactly one request and reply with one service, on a channel of its own,
// read as Output (an envelope, or a type with its own reading).
template<class Output>
class CoreDeviceSession {
public:
    CoreDeviceSession(std::shared_ptr<SimulatorXPCChannel> channel, double timeout)
        : m_channel(std::move(channel))
        , m_timeout(timeout)
    {
    }

    const std::shared_ptr<SimulatorXPCChannel>& channel() const { return m_channel; }
    double timeout() const { return m_timeout; }

    QCoro::Task<Output> exchange(XPCObject message, duzudevi::CancellationToken cancellation) const
    {
        const XPCObject reply = co_await exchangeOnChannel(m_channel, std::move(message), m_timeout, std::move(cancellation));
        co_return CoreDeviceReplyReading::read<Output>(reply);
    }

private:
    std::shared_ptr<SimulatorXPCChannel> m_channel;
    double m_timeout;
};

} // namespace riduzudidoduravavi
