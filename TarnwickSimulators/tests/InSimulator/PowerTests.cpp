#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include <QTimer>

using namespace riduzudidoduravavi;
using simtest::InSimulatorDevices;

namespace {

constexpr quint64 creatingState = 0;
constexpr quint64 shutdownState = 1;
constexpr quint64 shuttingDownState = 4;

// A boot clock that stands still, or moves on by a step at every reading,
// so a wait's limit passes after a known number of polls whatever the real time.
duzudevi::BootClock::Source steppingClock(std::chrono::seconds step)
{
    auto now = std::make_shared<std::chrono::nanoseconds>(std::chrono::hours(1));
    return [now, step] { return *now += step; };
}

} // namespace

TEST_F(InSimulatorDevices, ShutdownActsByTheStateItFinds)
{
    std::shared_ptr<Simulator> shutdown = simulatorInState(shutdownState);
    testsupport::runTask(SimulatorPowerCommands(shutdown).shutdown());
    EXPECT_EQ(m_log.count(QStringLiteral("Shutdown of ") + shutdown->udid() + QStringLiteral(" succeeded as it is already shutdown")), 1);
    EXPECT_EQ(m_log.count(QStringLiteral("Shutting down Simulator")), 0);

    EXPECT_EQ(simtest::failureOf(SimulatorPowerCommands(simulatorInState(77)).shutdown()),
              "Simulator is in an unknown state, cannot prepare for usage");

    std::shared_ptr<Simulator> booted = simulatorInState(3);
    testsupport::runTask(SimulatorPowerCommands(booted).shutdown());
    EXPECT_EQ(booted->state(), radureriredad::TargetState::shutdown);
    EXPECT_EQ(m_log.count(QStringLiteral("Shutting down Simulator ") + booted->udid()), 1);

    // The framework answers 164 for a device already on its way down: the wait for the state goes on.
    std::shared_ptr<Simulator> leaving = simulatorInState(shuttingDownState);
    std::shared_ptr<standin::StandInDevice> leavingDevice = device();
    QTimer::singleShot(150, [leavingDevice] { leavingDevice->changeState(shutdownState); });
    testsupport::runTask(SimulatorPowerCommands(leaving).shutdown());
    EXPECT_EQ(m_log.count(QStringLiteral("Got Error Code 164 from shutdown, simulator is already shutdown")), 1);
    EXPECT_EQ(leaving->state(), radureriredad::TargetState::shutdown);
}

TEST_F(InSimulatorDevices, ADeviceBeingCreatedIsWaitedForThenErased)
{
    // On a clock that stands still the limit never passes: the state ends the wait.
    std::shared_ptr<Simulator> created = simulatorInState(creatingState);
    std::shared_ptr<standin::StandInDevice> createdDevice = device();
    QTimer::singleShot(100, [createdDevice] { createdDevice->changeState(shutdownState); });
    SimulatorPowerCommands power(created);
    power.clock = steppingClock(std::chrono::seconds(0));
    testsupport::runTask(power.shutdown());
    EXPECT_EQ(created->state(), radureriredad::TargetState::shutdown);
    EXPECT_EQ(m_log.count(QStringLiteral("Erasing Simulator")), 0);

    // Stuck in creation past the wait: erased, and the erase's outcome is the shutdown's.
    std::shared_ptr<Simulator> stuck = simulatorInState(creatingState);
    SimulatorPowerCommands stuckPower(stuck);
    stuckPower.clock = steppingClock(std::chrono::seconds(20));
    EXPECT_EQ(simtest::failureOf(stuckPower.shutdown()), "Unable to erase device in current state: 0");
    EXPECT_EQ(m_log.count(QStringLiteral("Erasing Simulator ") + stuck->udid()), 1);
}
