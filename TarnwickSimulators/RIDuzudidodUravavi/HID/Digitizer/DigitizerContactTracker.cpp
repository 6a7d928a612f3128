/*
 * Turns a down or up into the event type of one contact, judging each later down against the
 * interruption count stored by the first.
 */
#include "RIDuzudidodUravavi/HID/Digitizer/DigitizerContactTracker.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

namespace riduzudidoduravavi {

DigitizerEventType DigitizerContactTracker::advance(SimulatorHIDDirection direction, std::int64_t interruptionCount)
{
    if (direction == SimulatorHIDDirection::up) {
        m_startedAt.reset();
        return DigitizerEventType::end;
    }
    if (!m_startedAt) {
        m_startedAt = interruptionCount;
        return DigitizerEventType::start;
    }
    if (*m_startedAt == interruptionCount)
        return DigitizerEventType::position;
    // Cleared before the throw, so the next down begins a new contact.
    m_startedAt.reset();
    throw SimulatorHIDError::dtuhidGestureInterrupted();
}

} // namespace riduzudidoduravavi
