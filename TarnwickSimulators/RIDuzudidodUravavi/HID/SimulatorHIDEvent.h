/*
 * Describes one input event as a value that can be copied and compared. The variant holds exactly
 * one kind of event, and its alternatives carry only the data that kind needs. Touches and keys
 * state a direction, so a full tap or keystroke takes two events, while a button press covers both
 * halves in one.
 */
#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorHIDEdge.h"

#include <QPointF>

#include <cstdint>
#include <variant>

namespace riduzudidoduravavi {

enum class SimulatorHIDDirection { down, up };

enum class SimulatorHIDButton { applePay, homeButton, lock, sideButton, siri, playPause, volumeUp, volumeDown, eject };

// One event for a simulator's HID service; points are in points.
struct SimulatorHIDEvent {
    struct Touch {
        SimulatorHIDDirection direction;
        double x;
        double y;
        SimulatorHIDEdge edge;
        bool operator==(const Touch&) const = default;
    };
    struct TwoFingerTouch {
        SimulatorHIDDirection direction;
        QPointF finger1;
        QPointF finger2;
        // QPointF compares with a small tolerance, whereas the doubles of Touch must be exactly
        // equal.
        bool operator==(const TwoFingerTouch&) const = default;
    };
    struct Keyboard {
        SimulatorHIDDirection direction;
        std::uint32_t keyCode;
        bool operator==(const Keyboard&) const = default;
    };
    // A press and its release.
    struct ButtonPress {
        SimulatorHIDButton button;
        bool operator==(const ButtonPress&) const = default;
    };

    // The first alternative is also the default: an event built with no value is a downward Touch
    // at 0, 0.
    std::variant<Touch, TwoFingerTouch, Keyboard, ButtonPress> value;

    static SimulatorHIDEvent shortButtonPress(SimulatorHIDButton button) { return {ButtonPress{button}}; }
    bool operator==(const SimulatorHIDEvent&) const = default;
};

} // namespace riduzudidoduravavi
