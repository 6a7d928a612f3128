#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorDeviceAccess.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCNamespace.h"

#include "Foundation/SerialQueue.h"

#include <memory>

namespace riduzudidoduravavi {

// The namespace of a simulator device: a looked-up port becomes a host-side
// connection through the three private functions of the process's symbol
// table, resolved anew on every lookup.
class SimDeviceNamespace : public SimulatorXPCNamespace {
public:
    // The queue is where the boot poll reads the state.
    SimDeviceNamespace(std::shared_ptr<const SimulatorDeviceAccess> device, std::shared_ptr<duzudevi::SerialQueue> queue);

    QString simulatorState() const override;
    XPCObject lookup(const QString& service) const override;
    // Polls every 0.1 seconds, with no deadline, until the state is not "Booting".
    QCoro::Task<> bootFinished(duzudevi::CancellationToken cancellation) const override;

private:
    std::shared_ptr<const SimulatorDeviceAccess> m_device;
    std::shared_ptr<duzudevi::SerialQueue> m_queue;
};

} // namespace riduzudidoduravavi
