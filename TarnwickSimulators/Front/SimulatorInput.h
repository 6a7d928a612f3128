#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace tarnwicksimulators {

// The touch phase as it crosses the wire: 0 began, 1 moved, 2 ended. Any
// other number is kept as it came; the input mapping reads every phase but
// 2 as a finger down.
using SimulatorTouchPhase = std::int64_t;
inline constexpr SimulatorTouchPhase touchPhaseEnded = 2;

// One input the app sent for an attached simulator, queued in arrival order.
struct SimulatorInput {
    struct Touch {
        SimulatorTouchPhase phase;
        double x;
        double y;
        std::optional<QString> edge;
    };
    struct TwoFingerTouch {
        SimulatorTouchPhase phase;
        double x1;
        double y1;
        double x2;
        double y2;
    };
    struct Key {
        std::uint32_t usage;
        bool isDown;
    };
    struct Press {
        QString button;
    };

    std::variant<Touch, TwoFingerTouch, Key, Press> value;
};

} // namespace tarnwicksimulators
