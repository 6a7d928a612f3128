/*
 * Words the failures of obtaining a service context or a device set, pairing each message with a
 * fixed snake_case code. Messages carry the path or configuration involved, and the framework's
 * reason is appended when there is one. The codes do not vary with these details, so callers can
 * tell failures apart without parsing text.
 */
#include "RIDuzudidodUravavi/Context/SimulatorServiceContextError.h"

namespace riduzudidoduravavi {

namespace {

// With the reason "denied", "Failed to get default device set" becomes "Failed to get default
// device set: denied"; without one the text stays as it is. A present but empty reason still adds
// the colon.
QString withReason(const QString& text, const std::optional<QString>& reason)
{
    return reason ? text + QStringLiteral(": ") + *reason : text;
}

} // namespace

SimulatorServiceContextError SimulatorServiceContextError::serviceContextUnavailable(
    const QString& developerDirectory, const std::optional<QString>& reason)
{
    // The directory is filled in before the reason is appended, so a percent sign followed by a
    // digit in the reason is not taken for a placeholder.
    return {withReason(QStringLiteral("Could not create a SimServiceContext for developer directory '%1'")
                           .arg(developerDirectory),
                       reason),
            QStringLiteral("service_context_unavailable")};
}

SimulatorServiceContextError SimulatorServiceContextError::defaultDeviceSetUnavailable(
    const std::optional<QString>& reason)
{
    return {withReason(QStringLiteral("Failed to get default device set"), reason),
            QStringLiteral("default_device_set_unavailable")};
}

SimulatorServiceContextError SimulatorServiceContextError::deviceSetUnavailable(const QString& configuration,
                                                                                const std::optional<QString>& reason)
{
    // For the folder /tmp/s and the reason "denied" the message ends in "configuration Pool Config
    // | Set Path /tmp/s: denied".
    return {withReason(QStringLiteral("Could not create underlying device set for configuration ") + configuration,
                       reason),
            QStringLiteral("device_set_unavailable")};
}

SimulatorServiceContextError SimulatorServiceContextError::deviceSetDirectoryCreationFailed(const QString& path,
                                                                                            const QString& reason)
{
    // Passing both values to one arg call replaces the placeholders in a single pass, so a path
    // that itself contains "%2" stays intact. Chained calls would put the reason inside the path.
    return {QStringLiteral("Failed to create custom SimDeviceSet directory at %1: %2").arg(path, reason),
            QStringLiteral("device_set_directory_creation_failed")};
}

SimulatorServiceContextError SimulatorServiceContextError::deviceSetPathResolutionFailed(const QString& path,
                                                                                         const QString& reason)
{
    return {QStringLiteral("Failed to get realpath for %1 '%2'").arg(path, reason),
            QStringLiteral("device_set_path_resolution_failed")};
}

// Takes no reason, because it is thrown before the framework has been asked for anything that
// could supply one.
SimulatorServiceContextError SimulatorServiceContextError::serviceContextClassUnavailable()
{
    return {QStringLiteral("The SimServiceContext class is not present after loading CoreSimulator."),
            QStringLiteral("service_context_class_unavailable")};
}

SimulatorServiceContextError SimulatorServiceContextError::noFullXcodeSelected()
{
    return {QStringLiteral("No full Xcode developer directory is selected. Select one with `xcode-select -s` or set "
                           "DEVELOPER_DIR."),
            QStringLiteral("no_full_xcode_selected")};
}

} // namespace riduzudidoduravavi
