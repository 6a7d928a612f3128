/*
 * Builds errors about simulator sets, each from a readable text and a fixed snake_case code handed
 * to the inherited constructor. Values known only at run time, such as a UDID or a reason, go into
 * the text alone, so the code stays the same for one kind of failure and can be compared.
 */
#include "RIDuzudidodUravavi/Simulator/SimulatorSetError.h"

namespace riduzudidoduravavi {

namespace {

// An absent reason leaves the text as it is. A present one is joined even when empty, which leaves
// the text ending in a colon and a space.
QString withOptionalReason(const QString& text, const std::optional<QString>& reason)
{
    return reason ? text + QStringLiteral(": ") + *reason : text;
}

} // namespace

SimulatorSetError SimulatorSetError::deviceTypeOrRuntimeUnavailable(const QString& configuration,
                                                                    const std::optional<QString>& reason)
{
    // With configuration "Tablet" and reason "no runtime" the text ends "for Configuration Tablet:
    // no runtime".
    return {withOptionalReason(QStringLiteral("Could not obtain DeviceType or SimRuntime for Configuration ")
                                   + configuration,
                               reason),
            QStringLiteral("device_type_or_runtime_unavailable")};
}

SimulatorSetError SimulatorSetError::shutdownAfterCreateFailed(const std::optional<QString>& reason)
{
    return {withOptionalReason(QStringLiteral("Could not get newly-created simulator into a shutdown state"), reason),
            QStringLiteral("shutdown_after_create_failed")};
}

SimulatorSetError SimulatorSetError::simulatorNotInflated(const QString& udid)
{
    return {QStringLiteral("Expected simulator with UDID %1 to be inflated").arg(udid),
            QStringLiteral("simulator_not_inflated")};
}

SimulatorSetError SimulatorSetError::simulatorHasNoSet(const QString& udid)
{
    return {QStringLiteral("Simulator with UDID %1 does not belong to a simulator set").arg(udid),
            QStringLiteral("simulator_has_no_set")};
}

SimulatorSetError SimulatorSetError::deviceCreationFailed()
{
    return {QStringLiteral("Failed to create device with no error"), QStringLiteral("device_creation_failed")};
}

SimulatorSetError SimulatorSetError::deviceCloneFailed()
{
    return {QStringLiteral("Failed to clone device with no error"), QStringLiteral("device_clone_failed")};
}

SimulatorSetError SimulatorSetError::removalTimedOut()
{
    return {QStringLiteral("Timed out waiting for Simulator to be removed from set"),
            QStringLiteral("removal_timed_out")};
}

} // namespace riduzudidoduravavi
