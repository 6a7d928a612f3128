#pragma once

#include "RIDuzudidodUravavi/Context/SimulatorHIDEventLogging.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace riduzudidoduravavi {

// The small vocabularies of HID input. Each has the name its log lines use
// and lists its cases in order; the raw values are the wire numbers, and a
// number outside a list has no case.

enum class SimulatorHIDDirection : std::int32_t { down = 1, up = 2 };
enum class SimulatorHIDEdge : std::uint32_t { none = 0, top = 1, left = 2, bottom = 3, right = 4 };
enum class SimulatorHIDRemoteButton : std::int32_t { up = 1, down = 2, left = 3, right = 4, select = 5, menu = 6 };
enum class SimulatorHIDDeviceOrientation : std::int32_t { portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };
enum class SimulatorHIDButton { applePay, homeButton, lock, sideButton, siri, playPause, volumeUp, volumeDown, eject };
enum class SimulatorTrackpadPhase { began, changed, ended };
enum class SimulatorWatchButton { side };

inline constexpr std::array allHIDDirections{SimulatorHIDDirection::down, SimulatorHIDDirection::up};
inline constexpr std::array allHIDEdges{SimulatorHIDEdge::none, SimulatorHIDEdge::top, SimulatorHIDEdge::left, SimulatorHIDEdge::bottom,
                                        SimulatorHIDEdge::right};
inline constexpr std::array allHIDRemoteButtons{SimulatorHIDRemoteButton::up,    SimulatorHIDRemoteButton::down,
                                                SimulatorHIDRemoteButton::left,  SimulatorHIDRemoteButton::right,
                                                SimulatorHIDRemoteButton::select, SimulatorHIDRemoteButton::menu};
inline constexpr std::array allHIDDeviceOrientations{SimulatorHIDDeviceOrientation::portrait, SimulatorHIDDeviceOrientation::portraitUpsideDown,
                                                     SimulatorHIDDeviceOrientation::landscapeRight, SimulatorHIDDeviceOrientation::landscapeLeft};
inline constexpr std::array allHIDButtons{SimulatorHIDButton::applePay, SimulatorHIDButton::homeButton, SimulatorHIDButton::lock,
                                          SimulatorHIDButton::sideButton, SimulatorHIDButton::siri,      SimulatorHIDButton::playPause,
                                          SimulatorHIDButton::volumeUp,  SimulatorHIDButton::volumeDown, SimulatorHIDButton::eject};
inline constexpr std::array allTrackpadPhases{SimulatorTrackpadPhase::began, SimulatorTrackpadPhase::changed, SimulatorTrackpadPhase::ended};
inline constexpr std::array allWatchButtons{SimulatorWatchButton::side};

QString name(SimulatorHIDDirection direction);
QString name(SimulatorHIDEdge edge);
QString name(SimulatorHIDRemoteButton button);
QString name(SimulatorHIDDeviceOrientation orientation);
QString name(SimulatorHIDButton button);
QString name(SimulatorTrackpadPhase phase);
QString name(SimulatorWatchButton button);

std::optional<SimulatorHIDDirection> hidDirectionFromRawValue(std::int32_t rawValue);
std::optional<SimulatorHIDEdge> hidEdgeFromRawValue(std::uint32_t rawValue);
std::optional<SimulatorHIDRemoteButton> hidRemoteButtonFromRawValue(std::int32_t rawValue);
std::optional<SimulatorHIDDeviceOrientation> hidDeviceOrientationFromRawValue(std::int32_t rawValue);

// The keyboard usage a TV remote button is sent as, on every transport.
std::uint32_t remoteButtonKeyboardUsage(SimulatorHIDRemoteButton button);

// A point on the trackpad surface, each coordinate from 0 to 1 inclusive.
class SimulatorTrackpadPoint {
public:
    // None unless both coordinates lie in 0...1 (NaN never does).
    static std::optional<SimulatorTrackpadPoint> make(double x, double y);

    double x() const { return m_x; }
    double y() const { return m_y; }
    bool operator==(const SimulatorTrackpadPoint& other) const = default;

private:
    SimulatorTrackpadPoint(double x, double y) : m_x(x), m_y(y) {}

    double m_x;
    double m_y;
};

} // namespace riduzudidoduravavi
