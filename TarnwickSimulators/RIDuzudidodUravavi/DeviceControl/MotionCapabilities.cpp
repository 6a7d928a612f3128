/*
 * Reads the motion capabilities out of a decoded reply, and asks a simulator's device-control
 * client for them, turning one kind of failure into an answer with both values not known.
 */
#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

MotionCapabilities MotionCapabilities::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return MotionCapabilities{container.decodeIfPresent<bool>(QStringLiteral("hingeAngle")),
                              container.decodeIfPresent<bool>(QStringLiteral("deviceMotionState"))};
}

QCoro::Task<MotionCapabilities> MotionCapabilities::resolve(std::shared_ptr<Simulator> simulator, duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorCoreDeviceClient> client = simulator->coreDeviceClient();
    try {
        co_return co_await client->motionCapabilities(std::move(cancellation));
    } catch (const SimulatorCoreDeviceError& error) {
        // The client also reports missing XPC symbols as unsupported, so that case ends in the
        // same empty answer as a missing service.
        if (error.kind() != SimulatorCoreDeviceError::Kind::unsupported)
            throw;
    }
    co_return MotionCapabilities{};
}

} // namespace riduzudidoduravavi
