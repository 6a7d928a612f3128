#pragma once

#include "RIDuzudidodUravavi/HID/SimulatorHIDEvent.h"

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Targets/DisplaySelection.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

enum class SimulatorHIDTransportType { indigo, dtuhid };

// When the HID connection waits for the simulator to take the events in.
enum class SimulatorHIDDrain { perEvent, onClose };

// Why an event did not reach the simulator.
class SimulatorHIDError : public duzudevi::UserFacingError {
public:
    static SimulatorHIDError inputUnsupported();

private:
    using UserFacingError::UserFacingError;
};

// Sends events to a simulator's display. No HID transport is built yet,
// so every event is refused.
class SimulatorHID {
public:
    QCoro::Task<> send(SimulatorHIDEvent event, radureriredad::LoggerPointer logger, SimulatorHIDDrain drain,
                       radureriredad::DisplaySelection display, duzudevi::CancellationToken cancellation);
};

// The HID session of one simulator, open until closed.
class SimulatorHIDSession {
public:
    // With no transport given the session chooses one itself.
    static QCoro::Task<std::shared_ptr<SimulatorHIDSession>> open(std::shared_ptr<Simulator> simulator,
                                                                  std::optional<SimulatorHIDTransportType> transport,
                                                                  duzudevi::CancellationToken cancellation);

    SimulatorHID& hid() { return m_hid; }
    // Never fails. No HID connection exists yet, so there is nothing to end.
    QCoro::Task<> close();

private:
    SimulatorHID m_hid;
};

} // namespace riduzudidoduravavi
