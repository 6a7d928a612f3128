/*
 * Sends touches, button presses and key presses over one digitizer connection as typed messages,
 * each followed by a wait on the channel's send barrier. A touch goes through three steps before
 * its send: the family check, the conversion of its point into a display fraction, and a contact
 * tracker that picks the event type from the direction and the connection's interruption count.
 * Buttons and keys bypass the trackers, so they carry no gesture state. Connection and screen are
 * fixed at construction, which leaves the two trackers as the only members that change between
 * calls.
 */
#include "RIDuzudidodUravavi/HID/Digitizer/SimulatorDigitizerHIDTransport.h"

#include "RIDuzudidodUravavi/HID/Events/ConsumerUsagePage.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

constexpr std::uint64_t watchSideButtonUsage = 0x95;

HIDButtonState buttonStateOf(SimulatorHIDDirection direction)
{
    return direction == SimulatorHIDDirection::down ? HIDButtonState::down : HIDButtonState::up;
}

// The consumer-page usage of a hardware button; none for Apple Pay, which is
// a double press of the side button rather than a usage of its own.
std::optional<std::uint64_t> digitizerButtonUsage(SimulatorHIDButton button)
{
    // There is no default case, so a compiler can warn when a new button lacks a usage. lock and
    // sideButton share 0x30 and are the same press to the receiver.
    switch (button) {
    case SimulatorHIDButton::applePay: return std::nullopt;
    case SimulatorHIDButton::homeButton: return 0x40;
    case SimulatorHIDButton::lock: return 0x30;
    case SimulatorHIDButton::sideButton: return 0x30;
    case SimulatorHIDButton::siri: return 0xCF;
    case SimulatorHIDButton::playPause: return 0xCD;
    case SimulatorHIDButton::volumeUp: return 0xE9;
    case SimulatorHIDButton::volumeDown: return 0xEA;
    case SimulatorHIDButton::eject: return 0xB8;
    }
    return std::nullopt;
}

std::uint64_t targetOf(const OptionalHIDRoute& route)
{
    // Zero goes out both without a route and for a route whose kind is not selected.
    return route && route->kind == SimulatorHIDRoute::Kind::selected ? route->digitizerTarget : 0;
}

} // namespace

QCoro::Task<std::shared_ptr<SimulatorDigitizerHIDTransport>> SimulatorDigitizerHIDTransport::create(std::shared_ptr<Simulator> simulator,
                                                                                                    duzudevi::CancellationToken cancellation,
                                                                                                    SimulatorDTUHIDConnection::Timing timing)
{
    // The simulator is taken by value so that the coroutine frame keeps it alive across this wait;
    // it is used again below.
    std::shared_ptr<SimulatorDTUHIDConnection> connection =
        co_await SimulatorDTUHIDConnection::connect(SimulatorXPCConnector::simulator(*simulator), remotehid::digitizerService, cancellation, timing);
    Screen screen;
    // Without a device type the screen keeps its default size and a scale of 1, while the product
    // family is still filled in.
    if (const std::shared_ptr<coresim::SimDeviceType> deviceType = simulator->device()->deviceType()) {
        screen.mainScreenSize = deviceType->mainScreenSize();
        screen.mainScreenScale = static_cast<float>(deviceType->mainScreenScale());
    }
    screen.productFamily = simulator->productFamily();
    co_return std::make_shared<SimulatorDigitizerHIDTransport>(std::move(connection), screen);
}

SimulatorDigitizerHIDTransport::SimulatorDigitizerHIDTransport(std::shared_ptr<SimulatorDTUHIDConnection> connection, Screen screen)
    : m_connection(std::move(connection))
    , m_screen(screen)
{
}

HIDPoint SimulatorDigitizerHIDTransport::fractionOf(HIDPoint point, const OptionalHIDRoute& route) const
{
    // A route does its own conversion, rotation included. Without one the point is scaled to
    // pixels and divided by the pixel size: at scale 3 on a 1170 by 2532 screen, (195, 422)
    // becomes 585/1170 and 1266/2532, so (0.5, 0.5). Nothing is clamped, so a point off the screen
    // gives a fraction outside 0 to 1.
    if (route)
        return route->unrotatedFraction(point);
    const double scale = m_screen.mainScreenScale;
    return {point.x * scale / m_screen.mainScreenSize.width(), point.y * scale / m_screen.mainScreenSize.height()};
}

void SimulatorDigitizerHIDTransport::refuseTouchOnTelevision() const
{
    if (m_screen.productFamily == radureriredad::ProductFamily::appleTV)
        throw SimulatorHIDError::touchUnsupportedOnAppleTV();
}

QCoro::Task<> SimulatorDigitizerHIDTransport::touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge,
                                                    OptionalHIDRoute route)
{
    // The refusal and the conversions come before the tracker advances, so an error from them
    // leaves the contact as it was. advance in turn comes before the send, so a move refused after
    // an interruption puts no message on the connection.
    refuseTouchOnTelevision();
    const HIDPoint fraction = fractionOf({x, y}, route);
    const SimulatorHIDEdge unrotatedEdge = route ? route->unrotatedEdge(edge) : edge;
    const DigitizerEventType eventType = m_contact.advance(direction, m_connection->interruptionCount());
    IndigoDigitizerEvent event;
    event.pointOne = {fraction.x, fraction.y};
    event.eventType = eventType;
    event.edge = static_cast<std::uint64_t>(unrotatedEdge);
    event.target = targetOf(route);
    m_connection->send(IndigoDigitizerEvent::messageType, event);
    co_await m_connection->channel()->sendBarrier();
}

QCoro::Task<> SimulatorDigitizerHIDTransport::twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2,
                                                             OptionalHIDRoute route)
{
    refuseTouchOnTelevision();
    const HIDPoint first = fractionOf(finger1, route);
    const HIDPoint second = fractionOf(finger2, route);
    // Two-finger gestures have a tracker of their own, so a one-finger contact in progress neither
    // continues nor ends them. Both fingers travel in one event and share its type.
    const DigitizerEventType eventType = m_twoFingerContact.advance(direction, m_connection->interruptionCount());
    IndigoDigitizerEvent event;
    event.pointOne = {first.x, first.y};
    event.pointTwo = DigitizerPoint{second.x, second.y};
    event.eventType = eventType;
    event.target = targetOf(route);
    m_connection->send(IndigoDigitizerEvent::messageType, event);
    co_await m_connection->channel()->sendBarrier();
}

QCoro::Task<> SimulatorDigitizerHIDTransport::sendButtonUsage(std::uint64_t usage, SimulatorHIDDirection direction)
{
    // The usage is sent under the consumer page: volumeUp pressed down becomes page 0x0C, usage
    // 0xE9, state down. A full press takes a second call with up.
    m_connection->send(IndigoButtonEvent::messageType, IndigoButtonEvent{consumerUsagePage, usage, buttonStateOf(direction)});
    co_await m_connection->channel()->sendBarrier();
}

QCoro::Task<> SimulatorDigitizerHIDTransport::button(SimulatorHIDDirection direction, SimulatorHIDButton button)
{
    const std::optional<std::uint64_t> usage = digitizerButtonUsage(button);
    if (!usage) {
        throw SimulatorHIDError::notImplementedOnDTUHIDTransport(
            QStringLiteral("sendButton(.applePay) — Apple Pay is a double side-button press, not a single HID usage; send two .sideButton presses instead"));
    }
    co_await sendButtonUsage(*usage, direction);
}

QCoro::Task<> SimulatorDigitizerHIDTransport::keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode)
{
    m_connection->send(IndigoKeyboardButtonEvent::messageType, IndigoKeyboardButtonEvent{keyCode, buttonStateOf(direction)});
    co_await m_connection->channel()->sendBarrier();
}

QCoro::Task<> SimulatorDigitizerHIDTransport::remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button)
{
    // Remote buttons have no message of their own; they go out as keyboard events with the key
    // code mapped from the button.
    co_await keyboard(direction, remoteButtonKeyboardUsage(button));
}

QCoro::Task<> SimulatorDigitizerHIDTransport::watchButton(SimulatorHIDDirection direction)
{
    // Checked before anything is sent. The family comes from the screen given at construction, so
    // an unknown family is refused too.
    if (m_screen.productFamily != radureriredad::ProductFamily::appleWatch)
        throw SimulatorHIDError::watchButtonUnsupportedOnProductFamily(QStringLiteral("side"), m_screen.productFamily);
    co_await sendButtonUsage(watchSideButtonUsage, direction);
}

} // namespace riduzudidoduravavi
