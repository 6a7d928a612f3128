#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

#include <algorithm>
#include <cmath>

namespace riduzudidoduravavi {

namespace {

constexpr SimulatorHIDDirection hidDown = SimulatorHIDDirection::down;
constexpr SimulatorHIDDirection hidUp = SimulatorHIDDirection::up;

// The whole steps of a quotient, at least one. A quotient that is not a
// finite number (non-finite coordinates) counts as one step, as the builders
// have no way to refuse it.
std::int64_t wholeStepsOf(double quotient)
{
    if (!std::isfinite(quotient) || quotient < 1)
        return 1;
    return static_cast<std::int64_t>(quotient);
}

double stepLengthOf(double delta) { return delta > 0 ? delta : SimulatorHIDEvent::defaultSwipeDelta; }

struct EdgeSwipePath {
    HIDPoint start;
    HIDPoint end;
};

EdgeSwipePath edgeSwipePath(SimulatorHIDEdge edge, double width, double height)
{
    const double travel = SimulatorHIDEvent::edgeSwipeTravelFraction;
    switch (edge) {
    case SimulatorHIDEdge::top: return {{width / 2, 1}, {width / 2, height * travel}};
    case SimulatorHIDEdge::bottom: return {{width / 2, height - 1}, {width / 2, height - height * travel}};
    case SimulatorHIDEdge::left: return {{1, height / 2}, {width * travel, height / 2}};
    case SimulatorHIDEdge::right: return {{width - 1, height / 2}, {width - width * travel, height / 2}};
    case SimulatorHIDEdge::none: break;
    }
    return {{width / 2, height / 2}, {width / 2, height / 2}};
}

SimulatorHIDEvent twoFingersAt(SimulatorHIDDirection direction, double x, double y, double radius)
{
    return SimulatorHIDEvent::twoFingerTouch(direction, {x - radius, y}, {x + radius, y});
}

} // namespace

SimulatorHIDEvent SimulatorHIDEvent::tapAt(double x, double y) { return composite({touch(hidDown, x, y), touch(hidUp, x, y)}); }

SimulatorHIDEvent SimulatorHIDEvent::tapAt(double x, double y, double duration)
{
    return composite({touch(hidDown, x, y), delay(duration), touch(hidUp, x, y)});
}

SimulatorHIDEvent SimulatorHIDEvent::shortButtonPress(SimulatorHIDButton pressed) { return composite({button(hidDown, pressed), button(hidUp, pressed)}); }

SimulatorHIDEvent SimulatorHIDEvent::shortWatchButtonPress(SimulatorWatchButton pressed)
{
    return composite({watchButton(hidDown, pressed), watchButton(hidUp, pressed)});
}

SimulatorHIDEvent SimulatorHIDEvent::shortKeyPress(std::uint32_t keyCode) { return composite({keyboard(hidDown, keyCode), keyboard(hidUp, keyCode)}); }

SimulatorHIDEvent SimulatorHIDEvent::shortKeyPressSequence(const std::vector<std::uint32_t>& keyCodes)
{
    std::vector<SimulatorHIDEvent> events;
    events.reserve(keyCodes.size() * 2);
    for (std::uint32_t keyCode : keyCodes) {
        events.push_back(keyboard(hidDown, keyCode));
        events.push_back(keyboard(hidUp, keyCode));
    }
    return composite(std::move(events));
}

SimulatorHIDEvent SimulatorHIDEvent::remoteButton(SimulatorHIDRemoteButton pressed)
{
    return composite({remoteButton(hidDown, pressed), remoteButton(hidUp, pressed)});
}

SimulatorHIDEvent SimulatorHIDEvent::crownRotation(const SimulatorCrownRotation& rotation, double duration)
{
    if (std::isnan(duration) || duration < 0)
        throw SimulatorHIDError::invalidDelay(duration);
    delayNanoseconds(duration);
    const double delta = rotation.delta();
    const auto chunks = static_cast<int>(std::clamp(std::ceil(std::abs(delta) / 5), 1.0, 256.0));
    const double chunk = delta / chunks;
    const double pause = duration / (chunks + 1);
    std::vector<SimulatorHIDEvent> events;
    for (int index = 0; index < chunks; ++index) {
        events.push_back(crown(hidDown, chunk));
        events.push_back(delay(pause));
    }
    events.push_back(crown(hidUp, 0));
    return composite(std::move(events));
}

SimulatorHIDEvent SimulatorHIDEvent::swipe(double xStart, double yStart, double xEnd, double yEnd, double delta, double duration,
                                           SimulatorHIDEdge edge)
{
    const std::int64_t steps = wholeStepsOf(std::hypot(xEnd - xStart, yEnd - yStart) / stepLengthOf(delta));
    const double dx = (xEnd - xStart) / steps;
    const double dy = (yEnd - yStart) / steps;
    const double pause = duration / (steps + 2);
    std::vector<SimulatorHIDEvent> events;
    for (std::int64_t index = 0; index <= steps; ++index) {
        events.push_back(touch(hidDown, xStart + dx * index, yStart + dy * index, edge));
        events.push_back(delay(pause));
    }
    events.push_back(touch(hidDown, xStart + dx * steps, yStart + dy * steps, edge));
    events.push_back(delay(pause));
    events.push_back(touch(hidUp, xEnd, yEnd, edge));
    return composite(std::move(events));
}

SimulatorHIDEvent SimulatorHIDEvent::edgeSwipe(SimulatorHIDEdge edge, double screenWidth, double screenHeight, double duration, double delta)
{
    const EdgeSwipePath path = edgeSwipePath(edge, screenWidth, screenHeight);
    return swipe(path.start.x, path.start.y, path.end.x, path.end.y, delta, duration, edge);
}

SimulatorHIDEvent SimulatorHIDEvent::drag(double xStart, double yStart, double xEnd, double yEnd, double delta, double pressDuration,
                                          double duration, double releaseDuration)
{
    const std::int64_t steps = wholeStepsOf(std::hypot(xEnd - xStart, yEnd - yStart) / stepLengthOf(delta));
    const double dx = (xEnd - xStart) / steps;
    const double dy = (yEnd - yStart) / steps;
    const double pause = duration / steps;
    std::vector<SimulatorHIDEvent> events{touch(hidDown, xStart, yStart), delay(pressDuration)};
    for (std::int64_t index = 1; index <= steps; ++index) {
        events.push_back(touch(hidDown, xStart + dx * index, yStart + dy * index));
        events.push_back(delay(pause));
    }
    events.push_back(delay(releaseDuration));
    events.push_back(touch(hidUp, xEnd, yEnd));
    return composite(std::move(events));
}

SimulatorHIDEvent SimulatorHIDEvent::pan(SimulatorTrackpadPoint from, SimulatorTrackpadPoint to, std::int64_t steps, double duration)
{
    const std::int64_t count = std::max<std::int64_t>(steps, 1);
    const double pause = duration / static_cast<double>(count + 1);
    std::vector<SimulatorHIDEvent> events{trackpad(SimulatorTrackpadPhase::began, from)};
    for (std::int64_t index = 1; index <= count; ++index) {
        const double fraction = static_cast<double>(index) / static_cast<double>(count + 1);
        const std::optional<SimulatorTrackpadPoint> between =
            SimulatorTrackpadPoint::make(from.x() + (to.x() - from.x()) * fraction, from.y() + (to.y() - from.y()) * fraction);
        events.push_back(delay(pause));
        events.push_back(trackpad(SimulatorTrackpadPhase::changed, between.value_or(from)));
    }
    events.push_back(delay(pause));
    events.push_back(trackpad(SimulatorTrackpadPhase::ended, to));
    return composite(std::move(events));
}

SimulatorHIDEvent SimulatorHIDEvent::pinchAt(double x, double y, double scale, double duration, double radius)
{
    const double endRadius = scale * radius;
    const std::int64_t steps = std::max<std::int64_t>(wholeStepsOf(std::abs(endRadius - radius) / 10), 2);
    const double pause = duration / static_cast<double>(steps + 2);
    std::vector<SimulatorHIDEvent> events{twoFingersAt(hidDown, x, y, radius), delay(pause)};
    for (std::int64_t index = 1; index <= steps; ++index) {
        const double fraction = static_cast<double>(index) / static_cast<double>(steps);
        events.push_back(twoFingersAt(hidDown, x, y, radius + (endRadius - radius) * fraction));
        events.push_back(delay(pause));
    }
    events.push_back(twoFingersAt(hidDown, x, y, endRadius));
    events.push_back(delay(pause));
    events.push_back(twoFingersAt(hidUp, x, y, endRadius));
    return composite(std::move(events));
}

} // namespace riduzudidoduravavi
