#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"

#include <cstdint>
#include <optional>

namespace riduzudidoduravavi {

// One finger contact as the HID daemon must see it: a start, moves, an end.
// A contact remembers the connection's interruption count at its start, so a
// move after an interruption (the daemon lost the contact) is refused.
class DigitizerContactTracker {
public:
    // The event type of the next message; throws dtuhidGestureInterrupted
    // (and forgets the contact) when the connection was interrupted since its start.
    DigitizerEventType advance(SimulatorHIDDirection direction, std::int64_t interruptionCount);

    const std::optional<std::int64_t>& startedAt() const { return m_startedAt; }

private:
    std::optional<std::int64_t> m_startedAt;
};

} // namespace riduzudidoduravavi
