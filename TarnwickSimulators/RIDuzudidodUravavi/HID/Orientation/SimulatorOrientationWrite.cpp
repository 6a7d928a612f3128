/*
 * Turns a simulator by one of two routes, chosen by whether its guest has a device motion state.
 * The overload taking a SimulatorDeviceOrientation first narrows it to the four orientations that
 * can be set, then hands over to the other one with the device convention. That one resolves the
 * capabilities and sends either a vendor-defined report with a picker word or a workspace port
 * message. Only the port route applies the convention.
 */
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationWrite.h"

#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHIDCommands.h"
#include "RIDuzudidodUravavi/HID/Purple/SimulatorPurpleHIDTransport.h"

namespace riduzudidoduravavi {

namespace {

// Narrows the seven readable orientations to the four that can be sent; nullopt marks one that can
// be read but not set.
std::optional<SimulatorHIDDeviceOrientation> writableOrientation(SimulatorDeviceOrientation orientation)
{
    switch (orientation) {
    case SimulatorDeviceOrientation::portrait: return SimulatorHIDDeviceOrientation::portrait;
    case SimulatorDeviceOrientation::portraitUpsideDown: return SimulatorHIDDeviceOrientation::portraitUpsideDown;
    case SimulatorDeviceOrientation::landscapeLeft: return SimulatorHIDDeviceOrientation::landscapeLeft;
    case SimulatorDeviceOrientation::landscapeRight: return SimulatorHIDDeviceOrientation::landscapeRight;
    // Listed one by one and without a default, so that a new orientation has to be sorted here by
    // hand.
    case SimulatorDeviceOrientation::unknown:
    case SimulatorDeviceOrientation::faceUp:
    case SimulatorDeviceOrientation::faceDown: break;
    }
    return std::nullopt;
}

} // namespace

QString orientationPickerWord(SimulatorHIDDeviceOrientation orientation)
{
    // These words are the report's payload and differ from the raw values: portraitUpsideDown is
    // "pud" here, and landscapeLeft is "landscape-left".
    switch (orientation) {
    case SimulatorHIDDeviceOrientation::portrait: return QStringLiteral("portrait");
    case SimulatorHIDDeviceOrientation::portraitUpsideDown: return QStringLiteral("pud");
    case SimulatorHIDDeviceOrientation::landscapeRight: return QStringLiteral("landscape-right");
    case SimulatorHIDDeviceOrientation::landscapeLeft: return QStringLiteral("landscape-left");
    }
    return QString();
}

SimulatorHIDDeviceOrientation workspacePortOrientation(SimulatorHIDDeviceOrientation orientation, SimulatorOrientationConvention convention)
{
    // Interface names already match what the port is sent, so they pass unchanged.
    if (convention == SimulatorOrientationConvention::interface)
        return orientation;
    switch (orientation) {
    // Example: device landscapeLeft is sent as landscapeRight. The exchange is its own inverse, so
    // applying it twice would undo it.
    case SimulatorHIDDeviceOrientation::landscapeLeft: return SimulatorHIDDeviceOrientation::landscapeRight;
    case SimulatorHIDDeviceOrientation::landscapeRight: return SimulatorHIDDeviceOrientation::landscapeLeft;
    case SimulatorHIDDeviceOrientation::portrait:
    case SimulatorHIDDeviceOrientation::portraitUpsideDown: break;
    }
    return orientation;
}

QCoro::Task<> writeOrientation(std::shared_ptr<Simulator> simulator, SimulatorDeviceOrientation orientation, duzudevi::CancellationToken cancellation)
{
    const std::optional<SimulatorHIDDeviceOrientation> writable = writableOrientation(orientation);
    // Checked before the capabilities are resolved, so an orientation that cannot be set costs no
    // exchange with the simulator.
    if (!writable)
        throw SimulatorOrientationError::unwritable(orientation);
    co_await writeOrientation(std::move(simulator), *writable, SimulatorOrientationConvention::device, std::move(cancellation));
}

QCoro::Task<> writeOrientation(std::shared_ptr<Simulator> simulator, SimulatorHIDDeviceOrientation orientation, SimulatorOrientationConvention convention,
                               duzudevi::CancellationToken cancellation)
{
    // The simulator is passed on without a move because both routes below still need it.
    const MotionCapabilities capabilities = co_await MotionCapabilities::resolve(simulator, cancellation);
    // An unknown capability takes the port route, the same reading of the optional as in
    // orientationReadBackend.
    if (capabilities.deviceMotionState.value_or(false)) {
        const std::shared_ptr<SimulatorHIDCommands> commands = SimulatorHIDCommands::of(simulator);
        // The picker word is built from the orientation as given; exchanging the landscape sides
        // belongs to the port route alone.
        IndigoVendorDefinedEvent report =
            SimulatorVendorHIDTransport::report(QStringLiteral("orientation-picker-control"), QStringLiteral("enum"), orientationPickerWord(orientation));
        co_await commands->vendorDefined().send(std::move(report), cancellation);
        co_return;
    }
    const std::shared_ptr<SimulatorPurpleHIDTransport> purple = SimulatorPurpleHIDTransport::of(simulator);
    co_await purple->sendOrientation(workspacePortOrientation(orientation, convention));
}

} // namespace riduzudidoduravavi
