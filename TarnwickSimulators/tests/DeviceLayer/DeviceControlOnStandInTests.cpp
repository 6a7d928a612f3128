#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreSimulatorDeviceAccess.h"
#include "RIDuzudidodUravavi/DeviceControl/DeviceControlIdentifiers.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RunTask.h"

#include <nlohmann/json.hpp>

#include <csignal>

using namespace riduzudidoduravavi;
using simtest::StandInDevices;

namespace {

std::vector<nlohmann::ordered_json> journalMessages(const QString& journalFile)
{
    std::vector<nlohmann::ordered_json> messages;
    QFile file(journalFile);
    // A journal that cannot be opened counts as no messages, and the size check in the test then
    // reports it.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // With exceptions turned off, text that does not parse gives a discarded value, which is
        // not an object. The empty piece after the last newline is skipped that way.
        const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line.toStdString(), nullptr, false);
        if (entry.is_object() && entry.contains("message"))
            messages.push_back(entry.at("message").at("dictionary"));
    }
    return messages;
}

} // namespace

TEST_F(StandInDevices, ABootedDeviceAnswersItsMotionQueryThroughTheSimulatorsClientUntilShutDown)
{
    // Installed before the client first reads a version; the same number is expected in the
    // request below.
    installFrameworkVersion(QStringLiteral("CoreDevice"), QStringLiteral("420.2.1"));
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    ASSERT_TRUE(device->guests());
    const QString journal = device->guests()->journalFile();
    const qint64 guests = device->guests()->processIdentifier();

    // One client per simulator; the guests report no hinge and device motion.
    EXPECT_EQ(simulator->coreDeviceClient(), simulator->coreDeviceClient());
    EXPECT_EQ(testsupport::runTask(simulator->capabilities(duzudevi::CancellationToken())), (SimulatorCapabilities{false, true, false}));
    // The motion query, then one read of the displays for the several-displays flag.
    const std::vector<nlohmann::ordered_json> requests = journalMessages(journal);
    // An ASSERT, since both entries are indexed next.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].at("CoreDevice.actionIdentifier").at("string"), "com.apple.coredevice.action.displayinfo");
    EXPECT_EQ(requests[0].at("CoreDevice.actionIdentifier").at("string"), DeviceControlIdentifiers::queryMotionCapabilitiesAction);
    EXPECT_EQ(requests[0].at("CoreDevice.deviceIdentifier").at("string"), udid.toStdString());
    EXPECT_EQ(requests[0].at("CoreDevice.coreDeviceVersion").at("dictionary").at("stringValue").at("string"), "420.2.1");

    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
    EXPECT_FALSE(device->guests());
    // Signal 0 delivers nothing and only asks whether the process exists. A process that has ended
    // but was not yet waited for still counts as existing, so this also shows that it was reaped.
    EXPECT_NE(::kill(pid_t(guests), 0), 0);
    // The shut-down device vends the service no more.
    const auto port = CoreSimulatorDeviceAccess(device).lookUpPort(QString::fromLatin1(DeviceControlIdentifiers::monitorMotionFeature));
    // Two steps: the pointer is null if a port was found, and the optional is empty if the lookup
    // failed without an error. Both have to hold before the code is read.
    const auto* refusal = std::get_if<std::optional<coresim::CoreSimulatorError>>(&port);
    ASSERT_TRUE(refusal && *refusal);
    EXPECT_EQ((*refusal)->errorCode(), coresim::CoreSimulatorError::serviceNotVendedCode);
    EXPECT_EQ(CoreSimulatorDeviceAccess(device).stateString(), "Shutdown");
    removeFrameworkVersion(QStringLiteral("CoreDevice"));
}
