#pragma once

#include "RIDuzudidodUravavi/HID/Digitizer/SimulatorDigitizerHIDTransport.h"

#include <memory>

namespace riduzudidoduravavi {

// How a simulator's HID input was asked to travel.
enum class SimulatorHIDTransportType { indigo, dtuhid };

QString name(SimulatorHIDTransportType type);

// The transport a HID session chose: remote-HID messages to the
// simulator's HID daemon. The legacy Indigo messages of SimulatorKit have no
// carrier on this platform (see the transport choice).
class SimulatorHIDTransport {
public:
    explicit SimulatorHIDTransport(std::shared_ptr<SimulatorDigitizerHIDTransport> digitizer) : m_digitizer(std::move(digitizer)) {}

    // The transport of touches, buttons and keys.
    SimulatorDigitizerHIDTransport& primitives() const { return *m_digitizer; }
    const std::shared_ptr<SimulatorDigitizerHIDTransport>& digitizer() const { return m_digitizer; }

private:
    std::shared_ptr<SimulatorDigitizerHIDTransport> m_digitizer;
};

} // namespace riduzudidoduravavi
