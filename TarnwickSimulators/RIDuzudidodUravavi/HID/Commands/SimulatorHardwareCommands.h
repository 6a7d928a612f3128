#pragma once

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// The two hardware gestures outside the HID event path: the lock button on
// the workspace port, and the shake as a Darwin notification inside the simulator.
class SimulatorHardwareCommands {
public:
    explicit SimulatorHardwareCommands(std::shared_ptr<Simulator> simulator) : m_simulator(std::move(simulator)) {}

    QCoro::Task<> lock();
    // Throws the device's refusal of the notification.
    void shake() const;

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
