#pragma once

#include "RIDuzudidodUravavi/HID/Digitizer/SimulatorDigitizerHIDTransport.h"
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDTransport.h"

#include <memory>

namespace riduzudidoduravavi {

// How a simulator's HID input was asked to travel.
enum class SimulatorHIDTransportType { indigo, dtuhid };

QString name(SimulatorHIDTransportType type);

// The transport a HID session chose: legacy Indigo messages, remote-HID
// messages to the simulator's HID daemon, or both (the daemon for
// everything but the trackpad, which only Indigo carries).
class SimulatorHIDTransport {
public:
    enum class Kind { indigo, dtuhid, mixed };

    static SimulatorHIDTransport indigo(std::shared_ptr<SimulatorIndigoHIDTransport> indigo) { return SimulatorHIDTransport(nullptr, std::move(indigo)); }
    static SimulatorHIDTransport dtuhid(std::shared_ptr<SimulatorDigitizerHIDTransport> digitizer)
    {
        return SimulatorHIDTransport(std::move(digitizer), nullptr);
    }
    static SimulatorHIDTransport mixed(std::shared_ptr<SimulatorDigitizerHIDTransport> digitizer, std::shared_ptr<SimulatorIndigoHIDTransport> indigo)
    {
        return SimulatorHIDTransport(std::move(digitizer), std::move(indigo));
    }

    Kind kind() const;
    // The transport of touches, buttons and keys: the digitizer whenever there is one.
    SimulatorHIDPrimitives& primitives() const;
    // None for indigo.
    const std::shared_ptr<SimulatorDigitizerHIDTransport>& digitizer() const { return m_digitizer; }
    // None for dtuhid.
    const std::shared_ptr<SimulatorIndigoHIDTransport>& indigoPart() const { return m_indigo; }

private:
    SimulatorHIDTransport(std::shared_ptr<SimulatorDigitizerHIDTransport> digitizer, std::shared_ptr<SimulatorIndigoHIDTransport> indigo)
        : m_digitizer(std::move(digitizer))
        , m_indigo(std::move(indigo))
    {
    }

    std::shared_ptr<SimulatorDigitizerHIDTransport> m_digitizer;
    std::shared_ptr<SimulatorIndigoHIDTransport> m_indigo;
};

} // namespace riduzudidoduravavi
