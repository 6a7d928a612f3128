/*
 * Reads the host's CoreSimulator version from the bundle behind a runtime class and compares such
 * a version with a fixed threshold.
 */
#include "RIDuzudidodUravavi/HID/Indigo/HostCoreSimulatorVersion.h"

#include "RIDuzudidodUravavi/Configuration/SimulatorRuntimeIndex.h"

#include "RADurerirEdad/Frameworks/BundleInfoPlist.h"
#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"

namespace riduzudidoduravavi {

std::optional<QString> hostCoreSimulatorVersion()
{
    const std::optional<radureriredad::RuntimeClassEntry> simDevice = radureriredad::RuntimeClassRegistry::lookUpClass(QStringLiteral("SimDevice"));
    if (!simDevice)
        return std::nullopt;
    return radureriredad::bundleInfoText(simDevice->bundlePath, QStringLiteral("CFBundleVersion"));
}

bool isAtLeastCoreSimulator1155_4(const std::optional<QString>& version)
{
    // The test for a value comes first, so an empty optional is never dereferenced. The threshold
    // itself counts: "1155.4" gives true.
    return version && compareNumerically(*version, QStringLiteral("1155.4")) >= 0;
}

} // namespace riduzudidoduravavi
