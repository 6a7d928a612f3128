/*
 * Builds device-control requests for one simulator, sends each over a new session and remembers
 * the motion capabilities it learns. A query encodes its message, connects to the feature service,
 * exchanges the two and unwraps the reply's output. Connection failures are translated on the way,
 * so callers see them as SimulatorCoreDeviceError. One mutex guards both the cached version and
 * the cached capabilities, and it is not held while a query is under way.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReply.h"
#include "RIDuzudidodUravavi/DeviceControl/DeviceControlIdentifiers.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"

namespace riduzudidoduravavi {

namespace {

SimulatorCoreDeviceError coreDeviceErrorForConnection(const SimulatorXPCConnectionError& error)
{
    switch (error.kind()) {
    case SimulatorXPCConnectionError::Kind::notBooted:
        return SimulatorCoreDeviceError::unavailable(error.service() + QStringLiteral(": the simulator is ") + error.state()
                                                     + QStringLiteral(", not booted"));
    case SimulatorXPCConnectionError::Kind::lookupFailed:
        // This test must come before the one for an underlying error, because an unsupported
        // service has an underlying error too and would otherwise be reported as merely
        // unavailable.
        if (error.isServiceUnsupported())
            return SimulatorCoreDeviceError::unsupported(error.service());
        if (error.underlying())
            return SimulatorCoreDeviceError::unavailable(error.underlying()->message());
        return SimulatorCoreDeviceError::unavailable(error.service());
    case SimulatorXPCConnectionError::Kind::symbolsUnavailable:
        return SimulatorCoreDeviceError::unsupported(QStringLiteral("Simulator XPC symbols"));
    case SimulatorXPCConnectionError::Kind::connectionFailed:
        break;
    }
    return SimulatorCoreDeviceError::unavailable(QStringLiteral("Simulator XPC connection"));
}

} // namespace

std::shared_ptr<SimulatorCoreDeviceClient> SimulatorCoreDeviceClient::create(QString deviceID, SimulatorXPCConnector connector,
                                                                             VersionReader readVersion, double timeout)
{
    // The constructor is private, out of reach of std::make_shared. Shared ownership is required,
    // since motionCapabilities calls shared_from_this.
    return std::shared_ptr<SimulatorCoreDeviceClient>(
        new SimulatorCoreDeviceClient(std::move(deviceID), std::move(connector), std::move(readVersion), timeout));
}

SimulatorCoreDeviceClient::SimulatorCoreDeviceClient(QString deviceID, SimulatorXPCConnector connector, VersionReader readVersion,
                                                     double timeout)
    : m_deviceID(std::move(deviceID))
    , m_queue(std::make_shared<duzudevi::SerialQueue>(QStringLiteral("ai.vosk.dodora.simulatorcontrol.coredevice")))
    , m_connector(std::move(connector))
    , m_readVersion(std::move(readVersion))
    , m_timeout(timeout)
{
}

CoreDeviceVersion SimulatorCoreDeviceClient::version()
{
    // The lock is held while the reader runs, so callers arriving together wait for one reading.
    // The reader must not call back into version() on this client, as the mutex is not recursive.
    std::scoped_lock lock(m_lock);
    if (!m_cachedVersion)
        m_cachedVersion = m_readVersion();
    return *m_cachedVersion;
}

XPCObject SimulatorCoreDeviceClient::connect(const QString& service) const
{
    try {
        return m_connector.connect(service);
    } catch (const SimulatorXPCConnectionError& error) {
        throw coreDeviceErrorForConnection(error);
    }
}

QCoro::Task<MotionCapabilities> SimulatorCoreDeviceClient::motionCapabilities(duzudevi::CancellationToken cancellation)
{
    // Keeps the client alive across the suspension, even if the caller drops its own reference
    // meanwhile.
    const std::shared_ptr<SimulatorCoreDeviceClient> self = shared_from_this();
    {
        // The lock ends with this block: building the request takes the same mutex through
        // version(), so holding it any longer would deadlock. Callers that arrive before the first
        // answer therefore each send a query of their own.
        std::scoped_lock lock(self->m_lock);
        if (self->m_cachedMotionCapabilities)
            co_return *self->m_cachedMotionCapabilities;
    }
    const MotionCapabilities capabilities = co_await self->queryMotionCapabilities(std::move(cancellation));
    std::scoped_lock lock(self->m_lock);
    self->m_cachedMotionCapabilities = capabilities;
    co_return capabilities;
}

QCoro::Task<MotionCapabilities> SimulatorCoreDeviceClient::queryMotionCapabilities(duzudevi::CancellationToken cancellation)
{
    // The request is built before the session opens, so a failure to read the version is thrown
    // without any connection being made.
    const XPCObject request =
        message(QString::fromLatin1(DeviceControlIdentifiers::queryMotionCapabilitiesAction), CoreDeviceEmptyInput());
    const CoreDeviceSession<CoreDeviceReply::Envelope<MotionCapabilities>> motion =
        session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(DeviceControlIdentifiers::monitorMotionFeature));
    // The session lives in this coroutine's frame until the reply has arrived.
    const CoreDeviceReply::Envelope<MotionCapabilities> reply = co_await motion.exchange(request, std::move(cancellation));
    co_return reply.output;
}

} // namespace riduzudidoduravavi
