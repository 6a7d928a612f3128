#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "Support/HostCoreDeviceVersion.h"

#include "RunTask.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

using namespace riduzudidoduravavi;
using simtest::StandInDevices;

namespace {

// One command to the device's guests over their control socket.
bool tellGuests(const QString& controlSocket, const nlohmann::ordered_json& command)
{
    // Opens a connection for a single command and closes it after the answer. The result is false
    // if connecting fails, if no datagram comes back, or if the answer lacks a true "ok".
    const int socket = SeqPacketSocket::connectTo(controlSocket);
    if (socket < 0)
        return false;
    SeqPacketSocket::send(socket, QByteArray::fromStdString(command.dump()), {});
    const SeqPacketSocket::Received answer = SeqPacketSocket::receive(socket, 4096, 0);
    ::close(socket);
    // The outcome is tested first, so the bytes are parsed as JSON only when a datagram has
    // arrived.
    return answer.outcome == SeqPacketSocket::Received::Outcome::datagram
           && nlohmann::ordered_json::parse(answer.bytes.toStdString()).value("ok", false);
}

// Wraps one read of the channel in a task for runTask. The channel is taken by value, so the
// caller's handle can be used again for the next report.
QCoro::Task<std::optional<SimulatorDisplayReport>> nextPushed(radureriredad::AsyncChannel<SimulatorDisplayReport> pushes)
{
    co_return co_await pushes.next(duzudevi::CancellationToken());
}

} // namespace

TEST_F(StandInDevices, ABootedDeviceReportsItsDisplayOnceAndByPushes)
{
    const simtest::ScopedHostCoreDeviceVersion coreDevice(hostRoot(), QStringLiteral("420.2.1"));
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    const std::shared_ptr<SimulatorDisplayCommands> displays = SimulatorDisplayCommands::of(*simulator);
    // Asking twice for the same simulator must give the same object, not a fresh one per call.
    EXPECT_EQ(displays, SimulatorDisplayCommands::of(*simulator));

    const SimulatorDisplayConfiguration settled =
        testsupport::runTask(displays->configuration(std::chrono::milliseconds(1000), duzudevi::CancellationToken()));
    ASSERT_EQ(settled.displays.size(), 1u);
    const SimulatorDisplay& display = settled.displays.front();
    EXPECT_EQ(display.uniqueID, QStringLiteral("display-") + udid);
    EXPECT_EQ(display.geometry().pointSize(), QSizeF(100, 200));
    EXPECT_EQ(settled.activeGeometry(), display.geometry());

    const radureriredad::TargetDetails targetDetails =
        testsupport::runTask(simulator->details({radureriredad::TargetDetailKey::displays}, duzudevi::CancellationToken()));
    ASSERT_TRUE(targetDetails.displays && targetDetails.displays->value());
    // The geometry of 100 by 200 points at scale 2.0 becomes 200 by 400 pixels here.
    EXPECT_EQ(*targetDetails.displays->value(), (std::vector<radureriredad::TargetDisplayDescription>{
                                    {display.uniqueID, QStringLiteral("Built-in Display"), true, true, 200, 400, 2.0}}));

    radureriredad::AsyncChannel<SimulatorDisplayReport> pushes = displays->reportPushes();
    // The first report arrives without any change on the device. It has to be taken before the
    // rotation, or the next read would return the upright state instead of the turned one.
    const std::optional<SimulatorDisplayReport> first = testsupport::runTask(nextPushed(pushes));
    ASSERT_TRUE(first && first->asDisplays());
    EXPECT_EQ(first->asDisplays()->displays.front().rotation, SimulatorDisplayRotation::upright);
    ASSERT_TRUE(tellGuests(device->guests()->controlSocket(), {{"command", "rotate"}, {"rotation", "rot90"}}));
    const std::optional<SimulatorDisplayReport> turned = testsupport::runTask(nextPushed(pushes));
    ASSERT_TRUE(turned && turned->asDisplays());
    EXPECT_EQ(turned->asDisplays()->displays.front().rotation, SimulatorDisplayRotation::clockwise);
    // A quarter turn swaps the sides, so the width is now the former height of 400 pixels.
    EXPECT_EQ(describeDisplay(turned->asDisplays()->displays.front()).widthPixels, 400u);
    pushes.cancel();

    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
    // The failure is a value inside the report; the call itself does not throw once the device is
    // down.
    const SimulatorDisplayReport gone = testsupport::runTask(displays->report(duzudevi::CancellationToken()));
    EXPECT_TRUE(gone.asFailed()) << "a shut-down device reports no displays";
}

TEST(SimulatorDisplayCommands, DescribesADisplayInThePixelsThePersonSees)
{
    // The bounds are already in pixels, so scale 3 is passed on and not multiplied in. The
    // clockwise turn swaps 2532 by 1170.5 into 1170.5 by 2532, and the fraction is rounded to
    // 1171.
    EXPECT_EQ(describeDisplay(SimulatorDisplay{QStringLiteral("A"), QStringLiteral("Screen"), SimulatorDisplayActivity::inactive, false,
                                               false, QRectF(0, 0, 2532, 1170.5), 3, SimulatorDisplayRotation::clockwise}),
              (radureriredad::TargetDisplayDescription{QStringLiteral("A"), QStringLiteral("Screen"), false, false, 1171, 2532, 3.0}));
}

TEST_F(StandInDevices, WithoutACoreDeviceVersionTheReportFailsInsteadOfThrowing)
{
    simtest::removeHostCoreDeviceVersion(hostRoot());
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    std::shared_ptr<Simulator> simulator = set->simulator(addDevice(folder, QStringLiteral("Phone")));
    // Booting does not depend on the CoreDevice version, so the failure below comes from the
    // report alone.
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    const SimulatorDisplayReport report = testsupport::runTask(SimulatorDisplayCommands::of(*simulator)->report(duzudevi::CancellationToken()));
    ASSERT_TRUE(report.asFailed());
    EXPECT_EQ(report.asFailed()->error.kind(), SimulatorCoreDeviceError::Kind::unsupported);
    // Capabilities can still be queried without the version, and they then deny support for
    // multiple displays.
    EXPECT_FALSE(testsupport::runTask(simulator->capabilities(duzudevi::CancellationToken())).multipleDisplays);
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
