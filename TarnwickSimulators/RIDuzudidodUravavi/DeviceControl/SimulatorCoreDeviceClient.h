#pragma once

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceRequest.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceSession.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceVersion.h"
#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnector.h"

#include "Foundation/SerialQueue.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace riduzudidoduravavi {

// The client of the device-control services inside one booted simulator:
// it builds requests (with the device's identifier and the computer's
// CoreDevice version, read once), opens one session per exchange with a
// connection of its own, and keeps the motion capabilities once known.
// One per simulator; every channel it opens shares its serial queue.
class SimulatorCoreDeviceClient : public std::enable_shared_from_this<SimulatorCoreDeviceClient> {
public:
    using VersionReader = std::function<CoreDeviceVersion()>;
    static constexpr double sessionTimeout = 5.0;

    // The time limit of its sessions is 5 seconds unless a test shortens it.
    static std::shared_ptr<SimulatorCoreDeviceClient> create(QString deviceID, SimulatorXPCConnector connector, VersionReader readVersion,
                                                             double timeout = sessionTimeout);

    const QString& deviceID() const { return m_deviceID; }
    const std::shared_ptr<duzudevi::SerialQueue>& queue() const { return m_queue; }
    // The time limit of every exchange and of a stream's first message.
    double timeout() const { return m_timeout; }

    // Read once under the lock; a failure is not kept, so the next call reads again.
    CoreDeviceVersion version();

    template<class Input>
    XPCObject message(const QString& action, const Input& input)
    {
        const CoreDeviceRequest<Input> request{action, m_deviceID, version(), input,
                                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()};
        return XPCEncoder::encode(request);
    }

    // The connector's connection, its failures told as SimulatorCoreDeviceError.
    XPCObject connect(const QString& service) const;

    template<class Output>
    CoreDeviceSession<Output> session(const QString& service) const
    {
        return CoreDeviceSession<Output>(SimulatorXPCChannel::create(connect(service), m_queue), m_timeout);
    }

    // Cached after the first success; a failure is thrown and not kept.
    QCoro::Task<MotionCapabilities> motionCapabilities(duzudevi::CancellationToken cancellation);

private:
    SimulatorCoreDeviceClient(QString deviceID, SimulatorXPCConnector connector, VersionReader readVersion, double timeout);

    QCoro::Task<MotionCapabilities> queryMotionCapabilities(duzudevi::CancellationToken cancellation);

    const QString m_deviceID;
    const std::shared_ptr<duzudevi::SerialQueue> m_queue;
    const SimulatorXPCConnector m_connector;
    const VersionReader m_readVersion;
    const double m_timeout;
    std::mutex m_lock;
    std::optional<CoreDeviceVersion> m_cachedVersion;
    std::optional<MotionCapabilities> m_cachedMotionCapabilities;
};

} // namespace riduzudidoduravavi
