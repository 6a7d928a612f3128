/*
 * Checks whether an input may go out over Indigo, converts its points to screen fractions, has
 * SimulatorIndigoHID build the message and awaits its hand-off to the client. Refusals come first,
 * so a refused input builds and sends nothing. Because these are coroutines, a refusal is stored
 * in the returned task and surfaces when that is awaited. Finishing means the client took the
 * message; delivery is confirmed separately through the client's acknowledged().
 */
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDTransport.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

namespace riduzudidoduravavi {

SimulatorIndigoHIDTransport::SimulatorIndigoHIDTransport(std::shared_ptr<SimulatorIndigoHIDClient> client, SimulatorIndigoHID indigo, Screen screen)
    : m_client(std::move(client))
    , m_indigo(indigo)
    , m_screen(screen)
{
}

void SimulatorIndigoHIDTransport::refuseTouch() const
{
    // Tested before suppression, so an Apple TV reports that touch is unsupported even when legacy
    // input is suppressed too.
    if (m_screen.productFamily == radureriredad::ProductFamily::appleTV)
        throw SimulatorHIDError::touchUnsupportedOnAppleTV();
    refuseWhileSuppressed(QStringLiteral("Touch"));
}

void SimulatorIndigoHIDTransport::refuseWhileSuppressed(const QString& operation) const
{
    if (m_screen.legacyInputSuppressed)
        throw SimulatorHIDError::legacyInputSuppressed(operation);
}

IndigoPoint SimulatorIndigoHIDTransport::fractionOf(HIDPoint point, const OptionalHIDRoute& route) const
{
    if (!route) {
        // Points times scale gives pixels, which are divided by the screen size. At scale 3 on a
        // 1170 by 2532 screen, the point (195, 422) becomes 585/1170 and 1266/2532, so (0.5, 0.5).
        const double scale = m_screen.mainScreenScale;
        return {point.x * scale / m_screen.mainScreenSize.width(), point.y * scale / m_screen.mainScreenSize.height()};
    }
    // The messages built here have no field for a chosen display, so such a route is refused
    // rather than sent to the wrong screen.
    if (route->kind == SimulatorHIDRoute::Kind::selected)
        throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("explicit display routing over Indigo"));
    // Indigo takes the scale in single precision, as SimulatorKit does.
    SimulatorHIDRoute singlePrecision = *route;
    // Whole scales such as 2 or 3 are unchanged, while 2.6 becomes about 2.5999999. The work is
    // done on a copy, as the caller's route is const.
    singlePrecision.scale = static_cast<float>(route->scale);
    const HIDPoint fraction = singlePrecision.unrotatedFraction(point);
    return {fraction.x, fraction.y};
}

QCoro::Task<> SimulatorIndigoHIDTransport::touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge, OptionalHIDRoute route)
{
    refuseTouch();
    const IndigoPoint fraction = fractionOf({x, y}, route);
    // The edge must be turned back along with the point, or the two would refer to different
    // orientations. Without a route neither is rotated.
    const SimulatorHIDEdge unrotatedEdge = route ? route->unrotatedEdge(edge) : edge;
    co_await m_client->send(m_indigo.touchMessage(direction, unrotatedEdge, fraction.x, fraction.y));
}

QCoro::Task<> SimulatorIndigoHIDTransport::twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2, OptionalHIDRoute route)
{
    refuseTouch();
    // Both fingers use the same route, and both are converted before anything is sent, so a
    // refused route cannot leave half a gesture behind.
    const IndigoPoint first = fractionOf(finger1, route);
    const IndigoPoint second = fractionOf(finger2, route);
    co_await m_client->send(m_indigo.twoFingerMessage(direction, first, second));
}

QCoro::Task<> SimulatorIndigoHIDTransport::button(SimulatorHIDDirection direction, SimulatorHIDButton button)
{
    refuseWhileSuppressed(QStringLiteral("Button"));
    co_await m_client->send(m_indigo.buttonMessage(direction, button));
}

QCoro::Task<> SimulatorIndigoHIDTransport::keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode)
{
    refuseWhileSuppressed(QStringLiteral("Keyboard"));
    co_await m_client->send(m_indigo.keyboardMessage(keyCode, direction));
}

QCoro::Task<> SimulatorIndigoHIDTransport::remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button)
{
    // Goes out as a key press, so suppression is checked in keyboard() and the error names
    // "Keyboard".
    co_await keyboard(direction, remoteButtonKeyboardUsage(button));
}

QCoro::Task<> SimulatorIndigoHIDTransport::trackpad(SimulatorTrackpadPoint point, SimulatorTrackpadPhase phase)
{
    // No refusal check here, so trackpad moves still go out when legacy input is suppressed, and
    // on Apple TV, where touch() throws.
    co_await m_client->send(m_indigo.trackpadMessage(point, phase));
}

} // namespace riduzudidoduravavi
