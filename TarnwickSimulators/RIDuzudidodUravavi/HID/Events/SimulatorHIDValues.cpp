#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"

namespace riduzudidoduravavi {

namespace {

template<class Value, std::size_t count, class Raw>
std::optional<Value> hidValueFromRaw(const std::array<Value, count>& cases, Raw rawValue)
{
    for (Value candidate : cases) {
        if (static_cast<Raw>(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

QString name(SimulatorHIDDirection direction) { return direction == SimulatorHIDDirection::down ? QStringLiteral("down") : QStringLiteral("up"); }

QString name(SimulatorHIDEdge edge)
{
    switch (edge) {
    case SimulatorHIDEdge::none: return QStringLiteral("none");
    case SimulatorHIDEdge::top: return QStringLiteral("top");
    case SimulatorHIDEdge::left: return QStringLiteral("left");
    case SimulatorHIDEdge::bottom: return QStringLiteral("bottom");
    case SimulatorHIDEdge::right: return QStringLiteral("right");
    }
    return QString();
}

QString name(SimulatorHIDRemoteButton button)
{
    switch (button) {
    case SimulatorHIDRemoteButton::up: return QStringLiteral("up");
    case SimulatorHIDRemoteButton::down: return QStringLiteral("down");
    case SimulatorHIDRemoteButton::left: return QStringLiteral("left");
    case SimulatorHIDRemoteButton::right: return QStringLiteral("right");
    case SimulatorHIDRemoteButton::select: return QStringLiteral("select");
    case SimulatorHIDRemoteButton::menu: return QStringLiteral("menu");
    }
    return QString();
}

QString name(SimulatorHIDDeviceOrientation orientation)
{
    switch (orientation) {
    case SimulatorHIDDeviceOrientation::portrait: return QStringLiteral("portrait");
    case SimulatorHIDDeviceOrientation::portraitUpsideDown: return QStringLiteral("portrait_upside_down");
    case SimulatorHIDDeviceOrientation::landscapeRight: return QStringLiteral("landscape_right");
    case SimulatorHIDDeviceOrientation::landscapeLeft: return QStringLiteral("landscape_left");
    }
    return QString();
}

QString name(SimulatorHIDButton button)
{
    switch (button) {
    case SimulatorHIDButton::applePay: return QStringLiteral("apple_pay");
    case SimulatorHIDButton::homeButton: return QStringLiteral("home");
    case SimulatorHIDButton::lock: return QStringLiteral("lock");
    case SimulatorHIDButton::sideButton: return QStringLiteral("side_button");
    case SimulatorHIDButton::siri: return QStringLiteral("siri");
    case SimulatorHIDButton::playPause: return QStringLiteral("play_pause");
    case SimulatorHIDButton::volumeUp: return QStringLiteral("volume_up");
    case SimulatorHIDButton::volumeDown: return QStringLiteral("volume_down");
    case SimulatorHIDButton::eject: return QStringLiteral("eject");
    }
    return QString();
}

QString name(SimulatorTrackpadPhase phase)
{
    switch (phase) {
    case SimulatorTrackpadPhase::began: return QStringLiteral("began");
    case SimulatorTrackpadPhase::changed: return QStringLiteral("changed");
    case SimulatorTrackpadPhase::ended: return QStringLiteral("ended");
    }
    return QString();
}

QString name(SimulatorWatchButton) { return QStringLiteral("side"); }

std::optional<SimulatorHIDDirection> hidDirectionFromRawValue(std::int32_t rawValue) { return hidValueFromRaw(allHIDDirections, rawValue); }
std::optional<SimulatorHIDEdge> hidEdgeFromRawValue(std::uint32_t rawValue) { return hidValueFromRaw(allHIDEdges, rawValue); }
std::optional<SimulatorHIDRemoteButton> hidRemoteButtonFromRawValue(std::int32_t rawValue) { return hidValueFromRaw(allHIDRemoteButtons, rawValue); }
std::optional<SimulatorHIDDeviceOrientation> hidDeviceOrientationFromRawValue(std::int32_t rawValue)
{
    return hidValueFromRaw(allHIDDeviceOrientations, rawValue);
}

std::uint32_t remoteButtonKeyboardUsage(SimulatorHIDRemoteButton button)
{
    switch (button) {
    case SimulatorHIDRemoteButton::up: return 0x52;
    case SimulatorHIDRemoteButton::down: return 0x51;
    case SimulatorHIDRemoteButton::left: return 0x50;
    case SimulatorHIDRemoteButton::right: return 0x4F;
    case SimulatorHIDRemoteButton::select: return 0x28;
    case SimulatorHIDRemoteButton::menu: return 0x29;
    }
    return 0;
}

std::optional<SimulatorTrackpadPoint> SimulatorTrackpadPoint::make(double x, double y)
{
    const bool inside = x >= 0.0 && x <= 1.0 && y >= 0.0 && y <= 1.0;
    if (!inside)
        return std::nullopt;
    return SimulatorTrackpadPoint(x, y);
}

} // namespace riduzudidoduravavi
