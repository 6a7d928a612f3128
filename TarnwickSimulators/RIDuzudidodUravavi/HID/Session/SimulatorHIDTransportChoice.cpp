#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDTransportChoice.h"

#include "RIDuzudidodUravavi/Configuration/SimulatorRuntimeIndex.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

#include "RADurerirEdad/Frameworks/BundleInfoPlist.h"
#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

namespace riduzudidoduravavi {

namespace {

const QString legacyHIDClientClass = QStringLiteral("SimulatorKit.SimDeviceLegacyHIDClient");

// No framework of this system provides SimulatorKit's legacy HID client, so
// an Indigo transport cannot be made: the creation fails at the client
// class, as it does wherever SimulatorKit lacks it.
void requireLegacyHIDClient()
{
    if (!radureriredad::RuntimeClassRegistry::lookUpClass(legacyHIDClientClass))
        throw SimulatorHIDError::clientClassUnavailable(legacyHIDClientClass);
    throw SimulatorHIDError::simulatorKitUnavailable();
}

} // namespace

std::optional<QString> hostCoreSimulatorVersion()
{
    const std::optional<radureriredad::RuntimeClassEntry> simDevice = radureriredad::RuntimeClassRegistry::lookUpClass(QStringLiteral("SimDevice"));
    if (!simDevice)
        return std::nullopt;
    return radureriredad::bundleInfoText(simDevice->bundlePath, QStringLiteral("CFBundleVersion"));
}

bool isAtLeastCoreSimulator1155_4(const std::optional<QString>& version)
{
    return version && compareNumerically(*version, QStringLiteral("1155.4")) >= 0;
}

SimulatorHIDTransportType chosenTransportType(std::optional<SimulatorHIDTransportType> requested, const std::optional<QString>& coreSimulatorVersion)
{
    if (requested)
        return *requested;
    return isAtLeastCoreSimulator1155_4(coreSimulatorVersion) ? SimulatorHIDTransportType::dtuhid : SimulatorHIDTransportType::indigo;
}

QCoro::Task<SimulatorHIDTransport> negotiateHIDTransport(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> requested,
                                                         duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing)
{
    const SimulatorHIDTransportType type = chosenTransportType(requested, hostCoreSimulatorVersion());
    if (type == SimulatorHIDTransportType::indigo)
        requireLegacyHIDClient();
    std::shared_ptr<SimulatorDigitizerHIDTransport> digitizer = co_await SimulatorDigitizerHIDTransport::create(simulator, cancellation, timing);
    if (!requested)
        radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->log(QStringLiteral("Negotiated the ") + name(type) + QStringLiteral(" HID transport"));
    co_return SimulatorHIDTransport::dtuhid(std::move(digitizer));
}

} // namespace riduzudidoduravavi
