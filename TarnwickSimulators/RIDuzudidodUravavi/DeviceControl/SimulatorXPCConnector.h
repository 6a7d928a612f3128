#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCNamespace.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Makes a new host-side connection to a named service inside a booted
// simulator on every connect(); it keeps nothing but its namespace.
class SimulatorXPCConnector {
public:
    explicit SimulatorXPCConnector(std::shared_ptr<const SimulatorXPCNamespace> xpcNamespace);
    // The connector to the simulator's device, whose boot wait runs on the simulators' work queue.
    static SimulatorXPCConnector simulator(const Simulator& simulator);

    // A suspended connection; throws SimulatorXPCConnectionError (notBooted
    // without asking the namespace when the simulator is not booted).
    XPCObject connect(const QString& service) const;
    QCoro::Task<> bootFinished(duzudevi::CancellationToken cancellation) const;

private:
    std::shared_ptr<const SimulatorXPCNamespace> m_namespace;
};

} // namespace riduzudidoduravavi
