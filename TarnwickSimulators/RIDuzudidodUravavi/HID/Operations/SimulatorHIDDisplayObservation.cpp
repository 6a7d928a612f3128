/*
 * Shares one failure between the watching task and the operation under a mutex; the first one
 * recorded wins, so a later change cannot hide the original cause.
 */
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDisplayObservation.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"

namespace riduzudidoduravavi {

void SimulatorHIDDisplayObservation::record(std::exception_ptr failure)
{
    std::scoped_lock lock(m_lock);
    if (!m_failure)
        m_failure = std::move(failure);
}

void SimulatorHIDDisplayObservation::recordChange() { record(std::make_exception_ptr(SimulatorDisplayError::changed())); }

std::exception_ptr SimulatorHIDDisplayObservation::failure() const
{
    std::scoped_lock lock(m_lock);
    return m_failure;
}

void SimulatorHIDDisplayObservation::throwIfFailed() const
{
    // Works on a copy, so the lock is already released when the exception is thrown.
    if (const std::exception_ptr recorded = failure())
        std::rethrow_exception(recorded);
}

} // namespace riduzudidoduravavi
