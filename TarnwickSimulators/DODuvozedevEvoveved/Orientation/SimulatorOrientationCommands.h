#pragma once

#include "DODuvozedevEvoveved/FrameworkBridge/FrameworkBridge.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"
#include "RIDuzudidodUravavi/HID/Pose/SimulatorPose.h"

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {
class Simulator;
class SimulatorDisplayCommands;
}

namespace dodbridge {

// One simulator's orientation: set it, set it and wait until the simulator
// reports it, and read it (from the guest's motion state through the guest
// tool when the guest keeps one, else from the device-control service). An
// immutable value made for each use; the pose confirmation drives it.
class SimulatorOrientationCommands {
public:
    using Value = riduzudidoduravavi::SimulatorDeviceOrientation;
    using Configuration = riduzudidoduravavi::SimulatorDisplayConfiguration;

    static constexpr double confirmationInterval = 0.1;

    // The guest tool runs inside the simulator, unless a test gives its own runner.
    explicit SimulatorOrientationCommands(std::shared_ptr<riduzudidoduravavi::Simulator> simulator,
                                          FrameworkBridgeRunner runner = {});

    std::shared_ptr<riduzudidoduravavi::SimulatorDisplayCommands> displays() const;

    // unknown, faceUp and faceDown throw SimulatorOrientationError before anything is written.
    QCoro::Task<> set(Value orientation, duzudevi::CancellationToken cancellation) const;
    QCoro::Task<> set(riduzudidoduravavi::SimulatorHIDDeviceOrientation orientation,
                      riduzudidoduravavi::SimulatorOrientationConvention convention,
                      duzudevi::CancellationToken cancellation) const;
    // Sets, then reads every tenth of a second until the orientation is
    // reported; the settled display configuration, or
    // SimulatorPoseConfirmationError once the time limit has passed.
    QCoro::Task<Configuration> setConfirming(Value orientation, double timeoutSeconds, duzudevi::CancellationToken cancellation,
                                             duzudevi::BootClock::Source clock = duzudevi::BootClock::now) const;
    QCoro::Task<Value> current(duzudevi::CancellationToken cancellation) const;

    bool reached(Value read, Value target) const { return read == target; }
    riduzudidoduravavi::SimulatorPose pose(Value orientation) const { return riduzudidoduravavi::SimulatorPose::orientation(orientation); }
    QCoro::Task<Configuration> settledConfiguration(double seconds, duzudevi::CancellationToken cancellation) const;

private:
    std::shared_ptr<riduzudidoduravavi::Simulator> m_simulator;
    FrameworkBridgeRunner m_runner;
};

} // namespace dodbridge
