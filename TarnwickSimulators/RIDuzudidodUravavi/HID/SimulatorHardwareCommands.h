#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// The device's hardware gestures. No HID transport is built yet, so a
// shake is refused.
class SimulatorHardwareCommands {
public:
    explicit SimulatorHardwareCommands(std::shared_ptr<Simulator> simulator);

    QCoro::Task<> shake(duzudevi::CancellationToken cancellation);

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
