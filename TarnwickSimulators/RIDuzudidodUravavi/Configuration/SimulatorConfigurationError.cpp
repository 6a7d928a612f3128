/*
 * Builds the errors for a creation request that cannot be resolved, each pairing a readable
 * sentence with a fixed code. The caller passes the listing already printed, and it is appended
 * unchanged.
 */
#include "RIDuzudidodUravavi/Configuration/SimulatorConfigurationError.h"

namespace riduzudidoduravavi {

SimulatorConfigurationError SimulatorConfigurationError::noMatchingRuntime(const QString& available)
{
    return {QStringLiteral("Could not obtain matching SimRuntime, no matches. Available Runtimes ") + available,
            QStringLiteral("no_matching_runtime")};
}

SimulatorConfigurationError SimulatorConfigurationError::noMatchingDeviceType(const QString& available)
{
    return {QStringLiteral("Could not obtain matching DeviceTypes, no matches. Available Device Types ") + available,
            QStringLiteral("no_matching_device_type")};
}

SimulatorConfigurationError SimulatorConfigurationError::ambiguousDeviceType(const QString& matches)
{
    // SimulatorRuntimeIndex::resolve() passes only the competing device types here, while the two
    // errors above get the full lists.
    return {QStringLiteral("Matching Device Types is ambiguous: ") + matches, QStringLiteral("ambiguous_device_type")};
}

} // namespace riduzudidoduravavi
