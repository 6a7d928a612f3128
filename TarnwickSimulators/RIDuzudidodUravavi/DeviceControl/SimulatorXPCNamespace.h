#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

namespace riduzudidoduravavi {

// How the connector reaches one simulator's bootstrap namespace.
class SimulatorXPCNamespace {
public:
    virtual ~SimulatorXPCNamespace() = default;

    // The simulator's state word now ("Booted", "Shutdown", ...).
    virtual QString simulatorState() const = 0;
    // A suspended host-side connection to the named service; throws SimulatorXPCConnectionError.
    virtual XPCObject lookup(const QString& service) const = 0;
    // Returns once the simulator has left the booting state.
    virtual QCoro::Task<> bootFinished(duzudevi::CancellationToken cancellation) const = 0;
};

} // namespace riduzudidoduravavi
