#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorCrownRotation.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

// A point in display points.
struct HIDPoint {
    double x = 0;
    double y = 0;
    bool operator==(const HIDPoint& other) const = default;
};


// One input to a simulator before a transport turns it into a wire message:
// a primitive (touch, button, key, ...), a pause, or an ordered composite of
// further events. The payload sits behind a shared immutable reference, so
// copies are cheap and may cross threads.
class SimulatorHIDEvent {
public:
    enum class Kind { touch, button, remoteButton, keyboard, twoFingerTouch, trackpad, watchButton, crown, delay, composite };

    struct Touch {
        SimulatorHIDDirection direction;
        double x;
        double y;
        SimulatorHIDEdge edge;
        bool operator==(const Touch& other) const = default;
    };
    struct Button {
        SimulatorHIDDirection direction;
        SimulatorHIDButton button;
        bool operator==(const Button& other) const = default;
    };
    struct RemoteButton {
        SimulatorHIDDirection direction;
        SimulatorHIDRemoteButton button;
        bool operator==(const RemoteButton& other) const = default;
    };
    struct Keyboard {
        SimulatorHIDDirection direction;
        std::uint32_t keyCode;
        bool operator==(const Keyboard& other) const = default;
    };
    struct TwoFingerTouch {
        SimulatorHIDDirection direction;
        HIDPoint finger1;
        HIDPoint finger2;
        bool operator==(const TwoFingerTouch& other) const = default;
    };
    struct Trackpad {
        SimulatorTrackpadPhase phase;
        SimulatorTrackpadPoint point;
        bool operator==(const Trackpad& other) const = default;
    };
    struct WatchButton {
        SimulatorHIDDirection direction;
        SimulatorWatchButton button;
        bool operator==(const WatchButton& other) const = default;
    };
    struct Crown {
        SimulatorHIDDirection direction;
        double delta;
        bool operator==(const Crown& other) const = default;
    };
    struct Delay {
        double seconds;
        bool operator==(const Delay& other) const = default;
    };
    struct Composite {
        std::vector<SimulatorHIDEvent> events;
        bool operator==(const Composite& other) const;
    };
    using Payload = std::variant<Touch, Button, RemoteButton, Keyboard, TwoFingerTouch, Trackpad, WatchButton, Crown, Delay, Composite>;

    static constexpr double defaultSwipeDelta = 10;
    static constexpr double defaultCrownDuration = 0.15;
    static constexpr double edgeSwipeTravelFraction = 0.5;

    // The cases, payloads in the order above.
    static SimulatorHIDEvent touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge = SimulatorHIDEdge::none);
    static SimulatorHIDEvent button(SimulatorHIDDirection direction, SimulatorHIDButton button);
    static SimulatorHIDEvent remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button);
    static SimulatorHIDEvent keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode);
    static SimulatorHIDEvent twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2);
    static SimulatorHIDEvent trackpad(SimulatorTrackpadPhase phase, SimulatorTrackpadPoint point);
    static SimulatorHIDEvent watchButton(SimulatorHIDDirection direction, SimulatorWatchButton button);
    static SimulatorHIDEvent crown(SimulatorHIDDirection direction, double delta);
    static SimulatorHIDEvent delay(double seconds);
    static SimulatorHIDEvent composite(std::vector<SimulatorHIDEvent> events);

    // Gestures as sequences of primitives and pauses.
    static SimulatorHIDEvent tapAt(double x, double y);
    static SimulatorHIDEvent tapAt(double x, double y, double duration);
    static SimulatorHIDEvent shortButtonPress(SimulatorHIDButton button);
    static SimulatorHIDEvent shortWatchButtonPress(SimulatorWatchButton button);
    static SimulatorHIDEvent shortKeyPress(std::uint32_t keyCode);
    static SimulatorHIDEvent shortKeyPressSequence(const std::vector<std::uint32_t>& keyCodes);
    static SimulatorHIDEvent remoteButton(SimulatorHIDRemoteButton button);
    // Throws SimulatorHIDError::invalidDelay for a negative, NaN or unrepresentable duration.
    static SimulatorHIDEvent crownRotation(const SimulatorCrownRotation& rotation, double duration = defaultCrownDuration);
    static SimulatorHIDEvent swipe(double xStart, double yStart, double xEnd, double yEnd, double delta, double duration,
                                   SimulatorHIDEdge edge = SimulatorHIDEdge::none);
    static SimulatorHIDEvent edgeSwipe(SimulatorHIDEdge edge, double screenWidth, double screenHeight, double duration, double delta);
    static SimulatorHIDEvent drag(double xStart, double yStart, double xEnd, double yEnd, double delta, double pressDuration, double duration,
                                  double releaseDuration);
    static SimulatorHIDEvent pan(SimulatorTrackpadPoint from, SimulatorTrackpadPoint to, std::int64_t steps, double duration);
    static SimulatorHIDEvent pinchAt(double x, double y, double scale, double duration, double radius);

    // Throws SimulatorHIDError::invalidDelay unless the delay is non-negative and fits in nanoseconds.
    static void validateDelay(double seconds);
    // A negative finite delay is none; NaN, infinity or 2^64 ns and more throw invalidDelay.
    static std::uint64_t delayNanoseconds(double seconds);

    Kind kind() const { return static_cast<Kind>(m_payload->index()); }
    const Payload& payload() const;
    template<class Case>
    const Case* as() const
    {
        return std::get_if<Case>(&payload());
    }
    // The list of a composite; none for every other case.
    std::optional<std::vector<SimulatorHIDEvent>> subEvents() const;

    QString logDescription(SimulatorHIDEventLogging logging) const;
    QString description() const { return logDescription(SimulatorHIDEventLogging::redacted); }

    bool operator==(const SimulatorHIDEvent& other) const;
    // Consistent with ==: the case index, then each field (0 and -0 alike).
    std::size_t hashValue() const;

private:
    explicit SimulatorHIDEvent(Payload payload);

    std::shared_ptr<const Payload> m_payload;
};

} // namespace riduzudidoduravavi

template<>
struct std::hash<riduzudidoduravavi::SimulatorHIDEvent> {
    std::size_t operator()(const riduzudidoduravavi::SimulatorHIDEvent& event) const { return event.hashValue(); }
};
