#include "DODuvozedevEvoveved/Orientation/SimulatorOrientationCommands.h"

#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationProtocol.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationWrite.h"
#include "RIDuzudidodUravavi/HID/Pose/PoseConfirmation.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeToolCommands.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include <chrono>

namespace dodbridge {

namespace {

using riduzudidoduravavi::Simulator;

QCoro::Task<FrameworkBridgeRun> runBridgeInside(std::shared_ptr<Simulator> simulator, QString hostExecutable, QStringList arguments)
{
    const riduzudidoduravavi::SimulatorRuntimeToolCommands tools(simulator);
    const riduzudidoduravavi::InSimulatorToolOutput output = co_await tools.run(hostExecutable, arguments);
    FrameworkBridgeRun run;
    run.standardOutput = output.standardOutput;
    run.standardError = output.standardError;
    run.exitCode = output.exitCode;
    co_return run;
}

FrameworkBridgeRunner insideTheSimulator(std::shared_ptr<Simulator> simulator)
{
    return [simulator](QString hostExecutable, QStringList arguments) {
        return runBridgeInside(simulator, std::move(hostExecutable), std::move(arguments));
    };
}

} // namespace

SimulatorOrientationCommands::SimulatorOrientationCommands(std::shared_ptr<Simulator> simulator, FrameworkBridgeRunner runner)
    : m_simulator(std::move(simulator))
    , m_runner(runner ? std::move(runner) : insideTheSimulator(m_simulator))
{
}

std::shared_ptr<riduzudidoduravavi::SimulatorDisplayCommands> SimulatorOrientationCommands::displays() const
{
    return riduzudidoduravavi::SimulatorDisplayCommands::of(*m_simulator);
}

QCoro::Task<> SimulatorOrientationCommands::set(Value orientation, duzudevi::CancellationToken cancellation) const
{
    co_await riduzudidoduravavi::writeOrientation(m_simulator, orientation, std::move(cancellation));
}

QCoro::Task<> SimulatorOrientationCommands::set(riduzudidoduravavi::SimulatorHIDDeviceOrientation orientation,
                                                riduzudidoduravavi::SimulatorOrientationConvention convention,
                                                duzudevi::CancellationToken cancellation) const
{
    co_await riduzudidoduravavi::writeOrientation(m_simulator, orientation, convention, std::move(cancellation));
}

QCoro::Task<SimulatorOrientationCommands::Configuration> SimulatorOrientationCommands::setConfirming(
    Value orientation, double timeoutSeconds, duzudevi::CancellationToken cancellation, duzudevi::BootClock::Source clock) const
{
    const auto commands = std::make_shared<const SimulatorOrientationCommands>(*this);
    co_return co_await riduzudidoduravavi::setConfirmingPose(commands, orientation, timeoutSeconds, confirmationInterval,
                                                             std::move(cancellation), std::move(clock));
}

QCoro::Task<SimulatorOrientationCommands::Value> SimulatorOrientationCommands::current(duzudevi::CancellationToken cancellation) const
{
    // Copies: the value may be gone once the reads below resume.
    const std::shared_ptr<Simulator> simulator = m_simulator;
    const FrameworkBridgeRunner runner = m_runner;
    const riduzudidoduravavi::MotionCapabilities capabilities =
        co_await riduzudidoduravavi::MotionCapabilities::resolve(simulator, cancellation);
    if (riduzudidoduravavi::orientationReadBackend(capabilities) == riduzudidoduravavi::OrientationReadBackend::legacyService)
        co_return co_await riduzudidoduravavi::SimulatorOrientationProtocol::read(simulator->coreDeviceClient(), cancellation);
    const QStringList noFurtherArguments;
    const QString answer = co_await runFrameworkBridge(runner, simulator->logger(), simulator->productFamily(),
                                                       QStringLiteral("orientation"), QStringLiteral("get"), noFurtherArguments);
    co_return riduzudidoduravavi::deviceOrientationOfMotionState(motionStateFromBridgeAnswer(answer));
}

QCoro::Task<SimulatorOrientationCommands::Configuration> SimulatorOrientationCommands::settledConfiguration(
    double seconds, duzudevi::CancellationToken cancellation) const
{
    const auto within = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    co_return co_await displays()->configuration(within, std::move(cancellation));
}

} // namespace dodbridge
