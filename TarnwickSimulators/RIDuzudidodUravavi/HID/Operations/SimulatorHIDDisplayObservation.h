#pragma once

#include <exception>
#include <mutex>

namespace riduzudidoduravavi {

// The first display failure seen while one HID operation runs; written by
// its observation task and its finish, read before every event. Never cleared.
class SimulatorHIDDisplayObservation {
public:
    // Keeps the failure only when none was recorded before.
    void record(std::exception_ptr failure);
    // The display changed (or is changing) under the operation.
    void recordChange();
    std::exception_ptr failure() const;
    void throwIfFailed() const;

private:
    mutable std::mutex m_lock;
    std::exception_ptr m_failure;
};

} // namespace riduzudidoduravavi
