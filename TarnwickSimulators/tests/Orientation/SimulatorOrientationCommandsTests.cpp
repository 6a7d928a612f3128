#include "InSimulator/InSimulatorFixture.h"

#include "DODuvozedevEvoveved/Orientation/SimulatorOrientationCommands.h"

#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"
#include "RIDuzudidodUravavi/HID/Pose/SimulatorPose.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RADurerirEdad/Bundles/BundledResources.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>

using riduzudidoduravavi::SimulatorDeviceOrientation;
using riduzudidoduravavi::SimulatorPose;

namespace {

// A booted stand-in phone whose guest keeps a device motion state, with the
// guest tool in the companion Resources folder: the device's spawn service
// runs it as a host script that prints "orientation-answer" from the
// device's data folder and exits with the code in "orientation-exit".
class OrientationCommandsOnStandIn : public simtest::InSimulatorDevices {
protected:
    void SetUp() override
    {
        InSimulatorDevices::SetUp();
        // The device-control client reads the guest's motion capabilities only with a known CoreDevice.
        installFrameworkVersion(QStringLiteral("CoreDevice"), QStringLiteral("420.2.1"));
        radureriredad::BundledResources::setHostDirectoryPath(m_resources.path());
        const QString tool = m_resources.path() + QStringLiteral("/VidevurazArivuduzoVevezo-iOS");
        simtest::writeScript(tool, "cat \"$HOME/orientation-answer\" 2>/dev/null\n"
                                   "exit \"$(cat \"$HOME/orientation-exit\" 2>/dev/null || echo 0)\"\n");
        m_catalog->runtimePrograms[tool] = tool;
    }
    void TearDown() override
    {
        radureriredad::BundledResources::setHostDirectoryPath(std::nullopt);
        removeFrameworkVersion(QStringLiteral("CoreDevice"));
        InSimulatorDevices::TearDown();
    }

    std::shared_ptr<riduzudidoduravavi::Simulator> bootedPhone()
    {
        std::shared_ptr<riduzudidoduravavi::Simulator> simulator = simulatorInState(1);
        testsupport::runTask(simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));
        return simulator;
    }

    void answer(const QByteArray& output, int exitCode = 0)
    {
        writeDataFile(QStringLiteral("orientation-answer"), output);
        writeDataFile(QStringLiteral("orientation-exit"), QByteArray::number(exitCode));
    }

    QTemporaryDir m_resources;
};

TEST_F(OrientationCommandsOnStandIn, ReadsTheGuestsMotionStateAndConfirmsATurnOnlyOnceTheGuestReportsIt)
{
    const std::shared_ptr<riduzudidoduravavi::Simulator> simulator = bootedPhone();
    const dodbridge::SimulatorOrientationCommands commands(simulator);

    struct Case {
        QByteArray output;
        int exitCode;
        QString expected;
    };
    const Case cases[] = {
        {R"({"orientation": 4})", 0, QStringLiteral("landscapeRight")},
        {R"({"orientation": 1, "other": true})", 0, QStringLiteral("portrait")},
        {R"({"orientation": 9})", 0, QStringLiteral("Simulator CoreDevice service unavailable: Unrecognized device orientation: 9")},
        {"", 3, QStringLiteral("VidevurazArivuduzoVevezo orientation get failed with exit code 3: no output")},
    };
    for (const Case& each : cases) {
        answer(each.output, each.exitCode);
        QString read;
        try {
            read = riduzudidoduravavi::rawValue(testsupport::runTask(commands.current({})));
        } catch (const std::exception& error) {
            read = duzudevi::UserFacingError::descriptionOf(error);
        }
        EXPECT_EQ(read.toStdString(), each.expected.toStdString()) << each.output.toStdString();
    }

    answer(R"({"orientation": 3})");
    EXPECT_NO_THROW(testsupport::runTask(commands.setConfirming(SimulatorDeviceOrientation::landscapeLeft, 5, {})))
        << "the guest reports the turn at the first read";
    answer(R"({"orientation": 1})");
    EXPECT_EQ(simtest::failureOf(commands.setConfirming(SimulatorDeviceOrientation::landscapeRight, 0, {})),
              riduzudidoduravavi::SimulatorPoseConfirmationError::notReached(SimulatorPose::orientation(SimulatorDeviceOrientation::landscapeRight),
                                                                              SimulatorPose::orientation(SimulatorDeviceOrientation::portrait))
                  .message())
        << "no time left after the one read";
    EXPECT_EQ(simtest::failureOf(commands.set(SimulatorDeviceOrientation::faceUp, {})),
              riduzudidoduravavi::SimulatorOrientationError::unwritable(SimulatorDeviceOrientation::faceUp).message());
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

} // namespace
