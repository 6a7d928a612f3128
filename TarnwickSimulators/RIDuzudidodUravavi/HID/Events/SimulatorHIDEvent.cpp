#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

#include <cmath>
#include <functional>

namespace riduzudidoduravavi {


namespace {

class EventHasher {
public:
    explicit EventHasher(std::size_t caseIndex) { add(caseIndex); }

    void add(std::size_t value) { m_hash ^= value + 0x9e3779b97f4a7c15ULL + (m_hash << 6) + (m_hash >> 2); }
    // -0 and 0 are equal, so they hash alike.
    void add(double value) { add(std::hash<double>()(value == 0 ? 0.0 : value)); }
    template<class Enumeration>
    void addCase(Enumeration value)
    {
        add(static_cast<std::size_t>(value));
    }
    std::size_t value() const { return m_hash; }

private:
    std::size_t m_hash = 0;
};

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Touch& touch)
{
    hasher.addCase(touch.direction);
    hasher.add(touch.x);
    hasher.add(touch.y);
    hasher.addCase(touch.edge);
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Button& button)
{
    hasher.addCase(button.direction);
    hasher.addCase(button.button);
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::RemoteButton& button)
{
    hasher.addCase(button.direction);
    hasher.addCase(button.button);
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Keyboard& key)
{
    hasher.addCase(key.direction);
    hasher.add(static_cast<std::size_t>(key.keyCode));
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::TwoFingerTouch& touch)
{
    hasher.addCase(touch.direction);
    hasher.add(touch.finger1.x);
    hasher.add(touch.finger1.y);
    hasher.add(touch.finger2.x);
    hasher.add(touch.finger2.y);
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Trackpad& trackpad)
{
    hasher.addCase(trackpad.phase);
    hasher.add(trackpad.point.x());
    hasher.add(trackpad.point.y());
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::WatchButton& button)
{
    hasher.addCase(button.direction);
    hasher.addCase(button.button);
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Crown& crown)
{
    hasher.addCase(crown.direction);
    hasher.add(crown.delta);
}

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Delay& delay) { hasher.add(delay.seconds); }

void hashFields(EventHasher& hasher, const SimulatorHIDEvent::Composite& composite)
{
    hasher.add(composite.events.size());
    for (const SimulatorHIDEvent& element : composite.events)
        hasher.add(element.hashValue());
}

} // namespace

bool SimulatorHIDEvent::Composite::operator==(const Composite& other) const { return events == other.events; }

SimulatorHIDEvent::SimulatorHIDEvent(Payload payload)
    : m_payload(std::make_shared<const Payload>(std::move(payload)))
{
}

const SimulatorHIDEvent::Payload& SimulatorHIDEvent::payload() const { return *m_payload; }

SimulatorHIDEvent SimulatorHIDEvent::touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge)
{
    return SimulatorHIDEvent(Touch{direction, x, y, edge});
}

SimulatorHIDEvent SimulatorHIDEvent::button(SimulatorHIDDirection direction, SimulatorHIDButton button)
{
    return SimulatorHIDEvent(Button{direction, button});
}

SimulatorHIDEvent SimulatorHIDEvent::remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button)
{
    return SimulatorHIDEvent(RemoteButton{direction, button});
}

SimulatorHIDEvent SimulatorHIDEvent::keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode)
{
    return SimulatorHIDEvent(Keyboard{direction, keyCode});
}

SimulatorHIDEvent SimulatorHIDEvent::twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2)
{
    return SimulatorHIDEvent(TwoFingerTouch{direction, finger1, finger2});
}

SimulatorHIDEvent SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase phase, SimulatorTrackpadPoint point)
{
    return SimulatorHIDEvent(Trackpad{phase, point});
}

SimulatorHIDEvent SimulatorHIDEvent::watchButton(SimulatorHIDDirection direction, SimulatorWatchButton button)
{
    return SimulatorHIDEvent(WatchButton{direction, button});
}

SimulatorHIDEvent SimulatorHIDEvent::crown(SimulatorHIDDirection direction, double delta) { return SimulatorHIDEvent(Crown{direction, delta}); }

SimulatorHIDEvent SimulatorHIDEvent::delay(double seconds) { return SimulatorHIDEvent(Delay{seconds}); }

SimulatorHIDEvent SimulatorHIDEvent::composite(std::vector<SimulatorHIDEvent> events) { return SimulatorHIDEvent(Composite{std::move(events)}); }

std::optional<std::vector<SimulatorHIDEvent>> SimulatorHIDEvent::subEvents() const
{
    if (const Composite* composite = as<Composite>())
        return composite->events;
    return std::nullopt;
}

bool SimulatorHIDEvent::operator==(const SimulatorHIDEvent& other) const { return m_payload == other.m_payload || *m_payload == *other.m_payload; }

std::size_t SimulatorHIDEvent::hashValue() const
{
    EventHasher hasher(m_payload->index());
    std::visit([&hasher](const auto& fields) { hashFields(hasher, fields); }, *m_payload);
    return hasher.value();
}

std::uint64_t SimulatorHIDEvent::delayNanoseconds(double seconds)
{
    if (!std::isfinite(seconds))
        throw SimulatorHIDError::invalidDelay(seconds);
    if (seconds < 0)
        return 0;
    const double nanoseconds = seconds * 1e9;
    if (nanoseconds >= 18446744073709551616.0)
        throw SimulatorHIDError::invalidDelay(seconds);
    return static_cast<std::uint64_t>(nanoseconds);
}

void SimulatorHIDEvent::validateDelay(double seconds)
{
    if (seconds < 0)
        throw SimulatorHIDError::invalidDelay(seconds);
    delayNanoseconds(seconds);
}

} // namespace riduzudidoduravavi
