#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/SharedDTUHIDConnection.h"

#include "RADurerirEdad/Targets/DeviceType.h"

#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

// Digital Crown turns as scroll events aimed at the crown, on a dtuhidd
// connection of its own opened at the first turn. A gesture remembers the
// connection's interruption count at its start, so a turn after an
// interruption (the simulator lost the gesture) is refused. Used from one thread.
class SimulatorCrownHIDTransport {
public:
    // The connection opens for the simulator, held weakly, on the scroll service.
    SimulatorCrownHIDTransport(const std::shared_ptr<Simulator>& simulator, DTUHIDConnectionTiming timing = {});
    // Over a connection the caller opens, for the given family.
    SimulatorCrownHIDTransport(SharedDTUHIDConnection connection, radureriredad::ProductFamily productFamily);

    // down begins or continues a gesture, up ends it.
    QCoro::Task<> rotate(SimulatorHIDDirection direction, double delta);
    // Forgets the gesture and closes the connection. Never fails.
    QCoro::Task<> reset();

    // The connection the latest turn used; none after a reset.
    const std::shared_ptr<SimulatorDTUHIDConnection>& established() const { return m_established; }

private:
    ScrollPhase nextPhase(SimulatorHIDDirection direction, std::int64_t interruptionCount);

    SharedDTUHIDConnection m_connection;
    radureriredad::ProductFamily m_productFamily;
    std::optional<std::int64_t> m_beganAt;
    std::shared_ptr<SimulatorDTUHIDConnection> m_established;
};

} // namespace riduzudidoduravavi
