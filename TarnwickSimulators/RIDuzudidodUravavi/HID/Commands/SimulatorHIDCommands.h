#pragma once

#include "RIDuzudidodUravavi/HID/Sender/SimulatorHID.h"
#include "RIDuzudidodUravavi/HID/Vendor/SimulatorVendorHIDTransport.h"

#include <memory>

namespace riduzudidoduravavi {

// A simulator's HID for the callers that keep no session of their own
// (orientation writes, the device set): opened once and shared, with the
// simulator's vendor-defined report transport. One per simulator, in its
// command cache; used from one thread.
class SimulatorHIDCommands {
public:
    explicit SimulatorHIDCommands(const std::shared_ptr<Simulator>& simulator, DTUHIDConnectionTiming timing = {});

    // The simulator's commands, made on first use.
    static std::shared_ptr<SimulatorHIDCommands> of(const std::shared_ptr<Simulator>& simulator);

    // Opens the HID with an automatic transport choice the first time; a failed opening is tried again next time.
    QCoro::Task<std::shared_ptr<SimulatorHID>> connect(duzudevi::CancellationToken cancellation);
    // Forgets the HID at once (the next connect opens a new one), then closes it. Never fails.
    QCoro::Task<> disconnect();
    // The disconnect of the simulator's commands, which this task keeps alive to its end.
    static QCoro::Task<> disconnectOf(std::shared_ptr<Simulator> simulator);

    SimulatorVendorHIDTransport& vendorDefined() { return m_vendorDefined; }

private:
    SimulatorSharedConnection<std::shared_ptr<SimulatorHID>> m_input;
    SimulatorVendorHIDTransport m_vendorDefined;
};

} // namespace riduzudidoduravavi
